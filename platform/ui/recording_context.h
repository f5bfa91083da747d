// A drawing context that draws nothing and logs every operation with the
// state it was drawn in, so that tests check what was drawn, in what order
// and state, rather than pixels.
#pragma once

#include <string>
#include <vector>

#include "ui/draw_context.h"

namespace ui {

struct LayerPicture;

struct DrawCall {
    enum class Kind {
        kFillPath,
        kStrokePath,
        kFillRect,
        kClearRect,
        kGradient,
        kImage,
        kText,
        kRadialGradient,
        kShadow,
        kLayer
    };
    Kind kind;
    Path path;      // fills and strokes, device space
    Rect rect;      // rectangles, images and text: the device-space box
    Rect userRect;  // rectangles, images and text: as given, in user space
    FillRule rule = FillRule::kNonZero;
    std::vector<GradientStop> stops;
    Point start, end;   // gradients, device space (radial: start is the centre)
    double radius = 0;  // radial gradients, device units
    Shadow shadow;      // shadows: offset and blur in device units; path is the shape
    std::string imageName;
    std::shared_ptr<const Image> image;  // kept for drawing the call again
    std::string text;
    Font font;
    TextAlignment alignment = TextAlignment::kLeft;
    LineBreakMode mode = LineBreakMode::kWordWrap;
    std::shared_ptr<const LayerPicture> layer;  // a cached view's picture, drawn whole
    GraphicsState state;

    // One line: the operation, its geometry and the state it uses, as
    //   stroke M(3,20) L(372,20) color=rgba(...) width=0.5 dash=3/0 alpha=1 aa=off
    std::string Describe() const;
};

// Pixels a back end made of a picture and keeps with it (the Qt back end's
// image of a cached view); they go with the picture.
struct LayerRaster {
    virtual ~LayerRaster() = default;
};

// What a cached view and its subviews drew, in the view's bounds
// coordinates: shown again as it is (or as pixels a back end made of it)
// until the view or something in it changes.
struct LayerPicture {
    std::vector<DrawCall> calls;
    // The area the calls may touch, in the view's bounds coordinates.
    Rect area;
    mutable std::shared_ptr<LayerRaster> raster;
};

// The box the calls may touch, in their device space: strokes widened by
// half their width, text by the room glyphs may take beside their box,
// everything by a pixel of anti-aliasing, each cut to its clip. unbounded
// is set when a call covers all it is allowed to (a gradient with no clip).
Rect InkBounds(const std::vector<DrawCall>& calls, bool* unbounded);

class RecordingContext : public DrawContext {
public:
    const std::vector<DrawCall>& calls() const {
        DropStale();
        return m_calls;
    }
    void Clear() {
        m_calls.clear();
        m_count = 0;
    }
    // Records into the storage of an earlier recording: a view drawn again
    // each frame reuses the room its last calls took, each call made in
    // place of the call recorded there last time (keeping its path's and
    // clip list's storage).
    void ReuseStorage(std::vector<DrawCall>&& storage) {
        m_calls = std::move(storage);
        m_count = 0;
    }
    // Hands the calls over, leaving the recording empty.
    std::vector<DrawCall> TakeCalls() {
        DropStale();
        m_count = 0;
        return std::move(m_calls);
    }
    // Every call described, one a line.
    std::string Transcript() const;
    // The calls of one kind, in order.
    std::vector<const DrawCall*> CallsOf(DrawCall::Kind kind) const;
    // The texts drawn, in order.
    std::vector<std::string> Texts() const;

protected:
    void DoFillPath(const Path& path, FillRule rule, const GraphicsState& state) override;
    void DoStrokePath(const Path& path, const GraphicsState& state) override;
    void DoFillRect(const Rect& userRect, const GraphicsState& state) override;
    void DoClearRect(const Rect& userRect, const GraphicsState& state) override;
    void DoDrawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end,
                              const GraphicsState& state) override;
    void DoDrawRadialGradient(const std::vector<GradientStop>& stops, Point center, double radius,
                              const GraphicsState& state) override;
    void DoDrawShadow(const Path& path, const Shadow& shadow, const GraphicsState& state) override;
    void DoDrawImage(const Image& image, const Rect& userRect, const GraphicsState& state) override;
    void DoDrawText(const std::string& text, const Rect& userRect, const Font& font,
                    TextAlignment alignment, LineBreakMode mode,
                    const GraphicsState& state) override;
    void DoDrawLayer(const std::shared_ptr<const LayerPicture>& layer,
                     const GraphicsState& state) override;

private:
    DrawCall& Add(DrawCall::Kind kind, const GraphicsState& state);
    // Lets go of the calls of an earlier recording past the ones made.
    void DropStale() const {
        if (m_calls.size() > m_count)
            m_calls.erase(m_calls.begin() + ptrdiff_t(m_count), m_calls.end());
    }
    // The calls recorded, then those of the earlier recording still to be
    // made over (see ReuseStorage).
    mutable std::vector<DrawCall> m_calls;
    size_t m_count = 0;  // calls recorded
};

}  // namespace ui
