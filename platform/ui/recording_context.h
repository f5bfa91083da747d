// A drawing context that draws nothing and logs every operation with the
// state it was drawn in, so that tests check what was drawn, in what order
// and state, rather than pixels.
#pragma once

#include <string>
#include <vector>

#include "ui/draw_context.h"

namespace ui {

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
    GraphicsState state;

    // One line: the operation, its geometry and the state it uses, as
    //   stroke M(3,20) L(372,20) color=rgba(...) width=0.5 dash=3/0 alpha=1 aa=off
    std::string Describe() const;
};

class RecordingContext : public DrawContext {
public:
    const std::vector<DrawCall>& calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }
    // Hands the calls over, leaving the recording empty.
    std::vector<DrawCall> TakeCalls() { return std::move(m_calls); }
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

private:
    DrawCall& Add(DrawCall::Kind kind, const GraphicsState& state);
    std::vector<DrawCall> m_calls;
};

}  // namespace ui
