#include "ui/animation.h"
#include "ui/draw_context.h"
#include "ui/recording_context.h"
#include "ui/view.h"
#include "ui/view_renderer.h"
#include "ui/view_style.h"

namespace ui {

namespace {

AffineTransform PlacementOf(const PresentationValues& pv) {
    Point mid = pv.bounds.Center();
    return AffineTransform::Translation(-mid.x, -mid.y)
        .Concat(pv.transform)
        .Concat(AffineTransform::Translation(pv.center.x, pv.center.y));
}

}  // namespace

void ViewRenderer::Prepare(View& view, const AffineTransform& toRoot, Region& dirty) {
    if (view.m_hidden || view.m_alpha <= 0) return;
    if (view.m_needsDisplay || !view.m_content) {
        const bool whole = view.m_displayWhole;
        const Rect before = view.OwnArea();
        view.drawnContent();
        if (whole && !dirty.IsAll()) {
            Rect area = before.Union(view.OwnArea());
            if (view.m_clipsToBounds) area = area.Intersection(view.m_bounds);
            dirty.Add(toRoot.ApplyToRect(area));
        }
    }
    for (const auto& child : view.m_subviews)
        Prepare(*child, child->transformToSuperview().Concat(toRoot), dirty);
}

const std::shared_ptr<const LayerPicture>& ViewRenderer::Layer(View& view) {
    if (view.m_layer && view.m_layerValid) return view.m_layer;
    RecordingContext rec;
    {
        ScopedCurrentContext current(&rec);
        rec.SaveGState();
        if (view.m_clipsToBounds) ClipToViewShape(view, view.m_bounds, rec);
        DrawViewBackground(view, view.m_bounds, rec);
        const auto& content = view.drawnContent();
        if (!content.empty()) rec.Replay(content);
        auto children = view.m_subviews;
        for (auto& child : children) Render(*child, rec, nullptr);
        view.drawOverSubviews();
        DrawViewBorder(view, view.m_bounds, rec);
        rec.RestoreGState();
    }
    auto picture = std::make_shared<LayerPicture>();
    picture->calls = rec.TakeCalls();
    bool unbounded = false;
    picture->area = InkBounds(picture->calls, &unbounded);
    if (unbounded) {
        // Something paints all it may: the picture keeps the view's bounds.
        picture->area = view.m_bounds;
        RecordingContext clipped;
        clipped.ClipToRect(view.m_bounds);
        clipped.Replay(picture->calls);
        picture->calls = clipped.TakeCalls();
    }
    ++view.m_layerRenderCount;
    view.m_layer = std::move(picture);
    view.m_layerValid = true;
    return view.m_layer;
}

void ViewRenderer::Render(View& view, DrawContext& ctx, const Rect* cull) {
    PresentationValues pv = animation::Presentation(view);
    if (view.m_hidden || pv.alpha <= 0) return;
    const AffineTransform placement = PlacementOf(pv);
    const bool cached = view.m_cachesContents;
    bool ownMeets = true;
    if (cull) {
        // Views outside the part being painted are not asked to draw; a
        // clipping view outside it hides its subviews there too.
        const AffineTransform toDevice = placement.Concat(ctx.CTM());
        Rect own =
            cached ? (view.m_layer && view.m_layerValid ? view.m_layer->area : view.PaintedArea())
                   : view.OwnArea();
        if (view.m_clipsToBounds) own = own.Intersection(pv.bounds);
        ownMeets = cull->Intersects(toDevice.ApplyToRect(own));
        if (!ownMeets) {
            if (cached || view.m_subviews.empty()) return;
            if (view.m_clipsToBounds && !cull->Intersects(toDevice.ApplyToRect(pv.bounds))) return;
        }
    }
    ctx.SaveGState();
    ctx.ConcatCTM(placement);
    ctx.SetAlpha(ctx.State().alpha * pv.alpha);
    // The shadow lies outside the clip; a cached view's picture holds the
    // rest of its style.
    if (ownMeets) DrawViewShadow(view, pv.bounds, ctx);
    // A rounded view with nothing in it has nothing to cut: its background
    // is filled in its shape already, and a rounded clip is costly.
    const bool nothingToClip = !cached && view.m_cornerRadius > 0 && view.m_subviews.empty() &&
                               view.drawnContent().empty();
    if (view.m_clipsToBounds && !nothingToClip) ClipToViewShape(view, pv.bounds, ctx);
    if (cached) {
        ctx.DrawLayer(Layer(view));
        ctx.RestoreGState();
        return;
    }
    if (ownMeets) {
        DrawViewBackground(view, pv.bounds, ctx);
        const auto& content = view.drawnContent();
        if (!content.empty()) ctx.Replay(content);
    }
    // A subview may leave the tree while it draws; keep the list stable.
    auto children = view.m_subviews;
    for (auto& child : children) Render(*child, ctx, cull);
    if (ownMeets) {
        view.drawOverSubviews();
        DrawViewBorder(view, pv.bounds, ctx);
    }
    ctx.RestoreGState();
}

}  // namespace ui
