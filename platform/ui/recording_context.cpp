#include "ui/recording_context.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string_view>

namespace ui {

namespace {

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return buf;
}

// Appends pieces to a text.
void Append(std::string& out, std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) out.append(piece);
}

std::string PathText(const Path& path) {
    std::string out;
    for (const PathElement& e : path.elements()) {
        if (!out.empty()) out += ' ';
        switch (e.kind) {
            case PathElement::Kind::kMove:
                Append(out, {"M", ToString(e.points[0])});
                break;
            case PathElement::Kind::kLine:
                Append(out, {"L", ToString(e.points[0])});
                break;
            case PathElement::Kind::kQuad:
                Append(out, {"Q", ToString(e.points[1])});
                break;
            case PathElement::Kind::kCubic:
                Append(out, {"C", ToString(e.points[2])});
                break;
            case PathElement::Kind::kClose:
                out += "Z";
                break;
        }
    }
    return out;
}

const char* KindName(DrawCall::Kind kind) {
    switch (kind) {
        case DrawCall::Kind::kFillPath:
            return "fill";
        case DrawCall::Kind::kStrokePath:
            return "stroke";
        case DrawCall::Kind::kFillRect:
            return "fillrect";
        case DrawCall::Kind::kClearRect:
            return "clearrect";
        case DrawCall::Kind::kGradient:
            return "gradient";
        case DrawCall::Kind::kImage:
            return "image";
        case DrawCall::Kind::kText:
            return "text";
        case DrawCall::Kind::kLayer:
            return "layer";
        case DrawCall::Kind::kRadialGradient:
            return "radial";
        case DrawCall::Kind::kShadow:
            return "shadow";
    }
    return "?";
}

}  // namespace

std::string DrawCall::Describe() const {
    std::string out = KindName(kind);
    const GraphicsState& s = state;
    switch (kind) {
        case Kind::kFillPath:
            Append(out, {" ", PathText(path), " color=", ToString(s.fillColor)});
            if (rule == FillRule::kEvenOdd) out += " evenodd";
            break;
        case Kind::kStrokePath: {
            Append(out, {" ", PathText(path), " color=", ToString(s.strokeColor),
                         " width=", Num(s.lineWidth)});
            if (!s.dashLengths.empty()) {
                out += " dash=";
                for (size_t i = 0; i < s.dashLengths.size(); ++i)
                    Append(out, {i ? "," : "", Num(s.dashLengths[i])});
                Append(out, {"/", Num(s.dashPhase)});
            }
            break;
        }
        case Kind::kFillRect:
            Append(out, {" ", ToString(rect), " color=", ToString(s.fillColor)});
            break;
        case Kind::kClearRect:
            Append(out, {" ", ToString(rect)});
            break;
        case Kind::kGradient:
            Append(out, {" ", ToString(start), "-", ToString(end)});
            for (const GradientStop& g : stops)
                Append(out, {" ", Num(g.location), ":", ToString(g.color)});
            break;
        case Kind::kImage:
            Append(out, {" '", imageName, "' ", ToString(rect)});
            break;
        case Kind::kRadialGradient:
            Append(out, {" ", ToString(start), " r=", Num(radius)});
            for (const GradientStop& g : stops)
                Append(out, {" ", Num(g.location), ":", ToString(g.color)});
            break;
        case Kind::kShadow:
            Append(out, {" ", PathText(path), " color=", ToString(shadow.color),
                         " offset=", Num(shadow.offset.width), ",", Num(shadow.offset.height),
                         " blur=", Num(shadow.blurRadius), " opacity=", Num(shadow.opacity)});
            break;
        case Kind::kText:
            Append(out, {" '", text, "' ", ToString(rect), " font=", ToString(font),
                         " color=", ToString(s.textColor)});
            break;
        case Kind::kLayer:
            Append(out, {" ", ToString(rect),
                         " calls=", std::to_string(layer ? layer->calls.size() : 0)});
            break;
    }
    Append(out, {" alpha=", Num(s.alpha), s.antialias ? "" : " aa=off"});
    if (!s.clips.empty()) out += " clipped";
    return out;
}

DrawCall& RecordingContext::Add(DrawCall::Kind kind, const GraphicsState& state) {
    // Made in place: a call is large, and most of it stays empty.
    if (m_count == m_calls.size()) {
        DrawCall& call = m_calls.emplace_back();
        ++m_count;
        call.kind = kind;
        call.state = state;
        return call;
    }
    // Over the call at this place in the earlier recording. One of the same
    // kind is written over as it is: each Do* below sets every field its
    // kind uses, whatever it draws, and the others stay as made. Another
    // kind starts afresh but keeps the storage of its path (for a call that
    // copies a path in) and of its state's lists. Either way a view drawn
    // again the same way records without allocating.
    DrawCall& call = m_calls[m_count++];
    if (call.kind == kind) {
        call.state = state;
        return call;
    }
    Path path = std::move(call.path);
    auto clips = std::move(call.state.clips);
    auto dashes = std::move(call.state.dashLengths);
    call = DrawCall();
    if (kind == DrawCall::Kind::kFillPath || kind == DrawCall::Kind::kStrokePath ||
        kind == DrawCall::Kind::kShadow)
        call.path = std::move(path);
    call.state.clips = std::move(clips);
    call.state.dashLengths = std::move(dashes);
    call.kind = kind;
    call.state = state;
    return call;
}

void RecordingContext::DoFillPath(const Path& path, FillRule rule, const GraphicsState& state) {
    DrawCall& call = Add(DrawCall::Kind::kFillPath, state);
    call.path = path;
    call.rule = rule;
    call.rect = path.Bounds();
}

void RecordingContext::DoStrokePath(const Path& path, const GraphicsState& state) {
    DrawCall& call = Add(DrawCall::Kind::kStrokePath, state);
    call.path = path;
    call.rect = path.Bounds();
}

void RecordingContext::DoFillRect(const Rect& userRect, const GraphicsState& state) {
    DrawCall& call = Add(DrawCall::Kind::kFillRect, state);
    call.rect = state.ctm.ApplyToRect(userRect);
    call.userRect = userRect;
}

void RecordingContext::DoClearRect(const Rect& userRect, const GraphicsState& state) {
    DrawCall& call = Add(DrawCall::Kind::kClearRect, state);
    call.rect = state.ctm.ApplyToRect(userRect);
    call.userRect = userRect;
}

void RecordingContext::DoDrawLinearGradient(const std::vector<GradientStop>& stops, Point start,
                                            Point end, const GraphicsState& state) {
    DrawCall& call = Add(DrawCall::Kind::kGradient, state);
    call.stops = stops;
    call.start = start;
    call.end = end;
}

void RecordingContext::DoDrawRadialGradient(const std::vector<GradientStop>& stops, Point center,
                                            double radius, const GraphicsState& state) {
    DrawCall& call = Add(DrawCall::Kind::kRadialGradient, state);
    call.stops = stops;
    call.start = center;
    call.radius = radius;
}

void RecordingContext::DoDrawShadow(const Path& path, const Shadow& shadow,
                                    const GraphicsState& state) {
    DrawCall& call = Add(DrawCall::Kind::kShadow, state);
    call.path = path;
    call.rect = path.Bounds();
    call.shadow = shadow;
}

void RecordingContext::DoDrawImage(const Image& image, const Rect& userRect,
                                   const GraphicsState& state) {
    DrawCall& call = Add(DrawCall::Kind::kImage, state);
    call.imageName = image.name();
    call.image = image.weak_from_this().lock();
    if (!call.image) call.image = std::make_shared<Image>(image);
    call.rect = state.ctm.ApplyToRect(userRect);
    call.userRect = userRect;
}

void RecordingContext::DoDrawText(const std::string& text, const Rect& userRect, const Font& font,
                                  TextAlignment alignment, LineBreakMode mode,
                                  const GraphicsState& state) {
    DrawCall& call = Add(DrawCall::Kind::kText, state);
    call.text = text;
    call.rect = state.ctm.ApplyToRect(userRect);
    call.userRect = userRect;
    call.font = font;
    call.alignment = alignment;
    call.mode = mode;
}

void RecordingContext::DoDrawLayer(const std::shared_ptr<const LayerPicture>& layer,
                                   const GraphicsState& state) {
    DrawCall& call = Add(DrawCall::Kind::kLayer, state);
    call.layer = layer;
    call.rect = state.ctm.ApplyToRect(layer->area);
    call.userRect = layer->area;
}

void DrawContext::DrawLayer(const std::shared_ptr<const LayerPicture>& layer) {
    if (layer) DoDrawLayer(layer, m_state);
}

void DrawContext::DoDrawLayer(const std::shared_ptr<const LayerPicture>& layer,
                              const GraphicsState& state) {
    // Replay draws under the context's own state: lend it the layer's.
    GraphicsState saved = std::move(m_state);
    m_state = state;
    Replay(layer->calls);
    m_state = std::move(saved);
}

Rect InkBounds(const std::vector<DrawCall>& calls, bool* unbounded) {
    // Room for anti-aliasing: a partly covered pixel beyond the edge.
    constexpr double kAntialias = 1;
    // Glyphs may reach past their advance and below their line.
    constexpr double kGlyphRoom = 2;
    *unbounded = false;
    Rect box;
    // The box of the clips last met: calls in a row mostly share their
    // clip paths (a chart's hundreds of bars in its pane), whose bounds
    // would otherwise be walked again for each.
    const std::vector<std::shared_ptr<const Path>>* lastClips = nullptr;
    std::vector<Rect> clipBounds;
    for (const DrawCall& call : calls) {
        Rect r;
        switch (call.kind) {
            case DrawCall::Kind::kFillPath:
                r = call.path.Bounds().Inset(-kAntialias, -kAntialias);
                break;
            case DrawCall::Kind::kStrokePath: {
                // Mitred joins reach out as far as the line is wide.
                double w =
                    call.state.lineWidth * std::sqrt(std::fabs(call.state.ctm.Determinant()));
                r = call.path.Bounds().Inset(-w - kAntialias, -w - kAntialias);
                break;
            }
            case DrawCall::Kind::kText:
                r = call.rect.Inset(-kGlyphRoom - kAntialias, -kGlyphRoom - kAntialias);
                break;
            case DrawCall::Kind::kGradient:
                // A gradient fills its clip; without one, all it may.
                r = Rect(-1e9, -1e9, 2e9, 2e9);
                break;
            default:
                r = call.rect.Inset(-kAntialias, -kAntialias);
                break;
        }
        const auto& clips = call.state.clips;
        if (!lastClips || *lastClips != clips) {
            clipBounds.clear();
            for (const auto& clip : clips) clipBounds.push_back(clip->Bounds());
            lastClips = &clips;
        }
        for (const Rect& bounds : clipBounds) r = r.Intersection(bounds);
        if (r.IsEmpty()) continue;
        if (r.width() >= 1e9) *unbounded = true;
        box = box.Union(r);
    }
    return box;
}

void DrawContext::Replay(const std::vector<DrawCall>& calls) {
    // Clip ids of the recording, renumbered once per replay so that a back
    // end sees one clip change per clip of the recording; each with its
    // clips moved by the replay's transform once, not once a call.
    struct ReplayClip {
        uint64_t recorded, id;
        std::vector<std::shared_ptr<const Path>> clips;
    };
    std::vector<ReplayClip> replayClips;
    const AffineTransform& base = m_state.ctm;
    // One state and one path serve every call, keeping their storage.
    GraphicsState s;
    Path path;
    for (const DrawCall& call : calls) {
        const GraphicsState& recorded = call.state;
        // Assigned, not made afresh: the state's lists keep their storage.
        s = recorded;
        s.ctm = recorded.ctm.Concat(base);
        s.alpha = recorded.alpha * m_state.alpha;
        if (recorded.clips.empty()) {
            s.clips = m_state.clips;
            s.clipId = m_state.clipId;
        } else {
            auto it =
                std::find_if(replayClips.begin(), replayClips.end(),
                             [&](const ReplayClip& c) { return c.recorded == recorded.clipId; });
            if (it == replayClips.end()) {
                ReplayClip made{recorded.clipId, NewClipId(), m_state.clips};
                for (const auto& clip : recorded.clips)
                    made.clips.push_back(std::make_shared<const Path>(clip->Transformed(base)));
                it = replayClips.insert(replayClips.end(), std::move(made));
            }
            s.clips = it->clips;
            s.clipId = it->id;
        }
        switch (call.kind) {
            case DrawCall::Kind::kFillPath:
                path.AssignTransformed(call.path, base);
                DoFillPath(path, call.rule, s);
                break;
            case DrawCall::Kind::kStrokePath:
                path.AssignTransformed(call.path, base);
                DoStrokePath(path, s);
                break;
            case DrawCall::Kind::kFillRect:
                DoFillRect(call.userRect, s);
                break;
            case DrawCall::Kind::kClearRect:
                DoClearRect(call.userRect, s);
                break;
            case DrawCall::Kind::kGradient:
                DoDrawLinearGradient(call.stops, base.Apply(call.start), base.Apply(call.end), s);
                break;
            case DrawCall::Kind::kImage:
                if (call.image) DoDrawImage(*call.image, call.userRect, s);
                break;
            case DrawCall::Kind::kText:
                DoDrawText(call.text, call.userRect, call.font, call.alignment, call.mode, s);
                break;
            case DrawCall::Kind::kLayer:
                if (call.layer) DoDrawLayer(call.layer, s);
                break;
            case DrawCall::Kind::kRadialGradient:
                DoDrawRadialGradient(call.stops, base.Apply(call.start),
                                     call.radius * std::sqrt(std::fabs(base.Determinant())), s);
                break;
            case DrawCall::Kind::kShadow: {
                // The offset turns and the blur grows with the replay's transform.
                Shadow shadow = call.shadow;
                shadow.offset = {
                    base.a * call.shadow.offset.width + base.c * call.shadow.offset.height,
                    base.b * call.shadow.offset.width + base.d * call.shadow.offset.height};
                shadow.blurRadius *= std::sqrt(std::fabs(base.Determinant()));
                DoDrawShadow(call.path.Transformed(base), shadow, s);
                break;
            }
        }
    }
}

std::string RecordingContext::Transcript() const {
    DropStale();
    std::string out;
    for (const DrawCall& call : m_calls) out += call.Describe() + "\n";
    return out;
}

std::vector<const DrawCall*> RecordingContext::CallsOf(DrawCall::Kind kind) const {
    DropStale();
    std::vector<const DrawCall*> out;
    for (const DrawCall& call : m_calls)
        if (call.kind == kind) out.push_back(&call);
    return out;
}

std::vector<std::string> RecordingContext::Texts() const {
    DropStale();
    std::vector<std::string> out;
    for (const DrawCall& call : m_calls)
        if (call.kind == DrawCall::Kind::kText) out.push_back(call.text);
    return out;
}

}  // namespace ui
