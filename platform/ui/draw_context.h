// The drawing context a view draws into during its drawRect.
//
// It keeps a graphics state that persists through one view's draw pass
// until the pass changes it (stroke and fill colour, line width, dash with
// phase, cap and join, alpha, anti-aliasing, font, text colour, the current
// transform and the clip), a stack of saved states, and the current path,
// which a fill or stroke uses up. Paths are kept in device space: points
// are transformed by the current transform as they are added.
//
// Back ends (QPainter, recording) receive complete operations in device
// space with the state they are drawn in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/image.h"
#include "ui/path.h"
#include "ui/style.h"
#include "ui/text.h"

namespace ui {

struct DrawCall;
struct LayerPicture;

enum class LineCap { kButt, kRound, kSquare };
enum class LineJoin { kMiter, kRound, kBevel };
enum class FillRule { kNonZero, kEvenOdd };

struct GradientStop {
    double location;  // 0 to 1
    Color color;
    bool operator==(const GradientStop&) const = default;
};

class AttributedString;

struct GraphicsState {
    Color strokeColor = Color::Black();
    Color fillColor = Color::Black();
    double lineWidth = 1;
    std::vector<double> dashLengths;  // empty: solid
    double dashPhase = 0;
    LineCap lineCap = LineCap::kButt;
    LineJoin lineJoin = LineJoin::kMiter;
    double alpha = 1;
    bool antialias = true;
    Font font = Font::SystemFont(12);
    Color textColor = Color::Black();
    AffineTransform ctm;
    // Clip paths in device space, each narrowing the ones before.
    std::vector<std::shared_ptr<const Path>> clips;
    // Changes whenever the clip changes, so back ends see it cheaply.
    uint64_t clipId = 0;
};

class DrawContext {
public:
    virtual ~DrawContext() = default;

    // State.
    void SaveGState();
    // Without a matching save it does nothing.
    void RestoreGState();
    const GraphicsState& State() const { return m_state; }
    int SaveDepth() const { return int(m_saved.size()); }

    void SetStrokeColor(Color c) { m_state.strokeColor = c; }
    void SetFillColor(Color c) { m_state.fillColor = c; }
    void SetLineWidth(double w) { m_state.lineWidth = w; }
    // Lengths on and off in turn, starting phase points into the pattern;
    // no lengths (or all zero) draw solid lines.
    void SetLineDash(double phase, std::vector<double> lengths);
    void SetLineCap(LineCap cap) { m_state.lineCap = cap; }
    void SetLineJoin(LineJoin join) { m_state.lineJoin = join; }
    // Alpha for everything drawn afterwards, 0 to 1.
    void SetAlpha(double alpha);
    void SetAllowsAntialiasing(bool allow) { m_state.antialias = allow; }
    void SetFont(const Font& font) { m_state.font = font; }
    void SetTextColor(Color c) { m_state.textColor = c; }

    // The current transform: user space to device space.
    void TranslateCTM(double tx, double ty);
    void ScaleCTM(double sx, double sy);
    void RotateCTM(double radians);
    void ConcatCTM(const AffineTransform& t);
    const AffineTransform& CTM() const { return m_state.ctm; }

    // The current path, in user-space coordinates of the moment.
    void BeginPath() { m_path.Clear(); }
    void MoveToPoint(double x, double y);
    void AddLineToPoint(double x, double y);
    void AddQuadCurveToPoint(double cx, double cy, double x, double y);
    void AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y);
    // An arc around a centre from one angle to another (radians, positive
    // turning clockwise on the screen unless clockwise is false); joined by
    // a line to the current point when there is one.
    void AddArc(double cx, double cy, double radius, double startAngle, double endAngle,
                bool clockwise);
    void AddRect(const Rect& r);
    void AddEllipseInRect(const Rect& r);
    // A rectangle with its corners rounded by the radius (at most half the
    // shorter side).
    void AddRoundedRect(const Rect& r, double radius);
    void ClosePath() { m_path.Close(); }
    bool IsPathEmpty() const { return m_path.IsEmpty(); }
    const Path& CurrentPath() const { return m_path; }

    // Painting the current path; each clears it.
    void FillPath(FillRule rule = FillRule::kNonZero);
    void StrokePath();
    void FillAndStrokePath();
    // Narrows the clip to the current path and clears it.
    void Clip();
    void ClipToRect(const Rect& r);
    // A radius of 0 is a plain rectangle (the fast clip of the back ends).
    void ClipToRoundedRect(const Rect& r, double radius);

    // Whole rectangles, leaving the current path alone.
    void FillRect(const Rect& r);
    void StrokeRect(const Rect& r);
    void ClearRect(const Rect& r);
    void FillEllipseInRect(const Rect& r);
    void StrokeEllipseInRect(const Rect& r);
    void FillRoundedRect(const Rect& r, double radius);
    void StrokeRoundedRect(const Rect& r, double radius);
    // A straight segment from one point to another, stroked at once.
    void StrokeLine(Point from, Point to);

    // Fills the clip with colours changing along the line from start to end
    // (user space); beyond the ends the end colours continue.
    void DrawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end);
    // Fills the clip with colours changing outwards from a centre: the first
    // stop at the centre, the last on the circle of the radius (user space)
    // and beyond it.
    void DrawRadialGradient(const std::vector<GradientStop>& stops, Point center, double radius);
    // The shadow the current path would cast (filled, non-zero), drawn
    // alone, under whatever is drawn next; it clears the path.
    void DrawShadowOfPath(const Shadow& shadow);
    // An image scaled into a rectangle (a stretchable one keeps its caps).
    void DrawImage(const Image& image, const Rect& r);
    void DrawImageAtPoint(const Image& image, Point p);

    // Text in the state's font and text colour. At a point: one line with
    // its top-left corner there. Into a rectangle: laid out by the mode and
    // aligned, cut at the rectangle's foot; answers the size drawn.
    Size DrawText(const std::string& text, Point p);
    Size DrawTextInRect(const std::string& text, const Rect& r,
                        TextAlignment alignment = TextAlignment::kLeft,
                        LineBreakMode mode = LineBreakMode::kWordWrap);
    // The same with a font given for this text only.
    Size DrawText(const std::string& text, Point p, const Font& font);
    Size DrawTextInRect(const std::string& text, const Rect& r, const Font& font,
                        TextAlignment alignment = TextAlignment::kLeft,
                        LineBreakMode mode = LineBreakMode::kWordWrap);
    Size MeasureText(const std::string& text, double maxWidth = kUnbounded,
                     LineBreakMode mode = LineBreakMode::kWordWrap) const;
    // Attributed text: each run in its own font and colour, inline images
    // on the baseline, all runs of a line on one baseline. At a point: the
    // top-left corner of the first line. Into a rectangle: each line aligned
    // in it, cut at its edges, and (word or character wrapping) the lines
    // broken within its width. Both answer the size of the text.
    Size DrawAttributedText(const AttributedString& text, Point p);
    Size DrawAttributedTextInRect(const AttributedString& text, const Rect& r,
                                  TextAlignment alignment = TextAlignment::kLeft,
                                  LineBreakMode mode = LineBreakMode::kClip);

    // Draws recorded calls again under the current transform, alpha and
    // clip (a view's kept drawing, shown where the view is now).
    void Replay(const std::vector<DrawCall>& calls);
    // Draws a cached view's picture under the current transform, alpha and
    // clip: a back end may keep pixels of it and show those instead.
    void DrawLayer(const std::shared_ptr<const LayerPicture>& layer);
    // A fresh clip id for a clip made outside the context's own calls.
    static uint64_t NewClipId();

protected:
    // Back-end operations, in device space.
    virtual void DoFillPath(const Path& path, FillRule rule, const GraphicsState& state) = 0;
    virtual void DoStrokePath(const Path& path, const GraphicsState& state) = 0;
    // A rectangle in user space; the default fills it as a path.
    virtual void DoFillRect(const Rect& userRect, const GraphicsState& state);
    virtual void DoClearRect(const Rect& userRect, const GraphicsState& state) = 0;
    // A rounded rectangle in user space (radius above 0); the default fills
    // it as a path.
    virtual void DoFillRoundedRect(const Rect& userRect, double radius, const GraphicsState& state);
    virtual void DoDrawLinearGradient(const std::vector<GradientStop>& stops, Point start,
                                      Point end, const GraphicsState& state) = 0;
    virtual void DoDrawImage(const Image& image, const Rect& userRect,
                             const GraphicsState& state) = 0;
    // center in device space, radius in device units.
    virtual void DoDrawRadialGradient(const std::vector<GradientStop>& stops, Point center,
                                      double radius, const GraphicsState& state) = 0;
    // path in device space; the shadow's offset and blur in device units.
    virtual void DoDrawShadow(const Path& path, const Shadow& shadow,
                              const GraphicsState& state) = 0;
    // rect in user space; maxLines 1 for text at a point.
    virtual void DoDrawText(const std::string& text, const Rect& userRect, const Font& font,
                            TextAlignment alignment, LineBreakMode mode,
                            const GraphicsState& state) = 0;
    // A picture in the state; the default replays its calls.
    virtual void DoDrawLayer(const std::shared_ptr<const LayerPicture>& layer,
                             const GraphicsState& state);

    // The stroke width in device space (the line width scaled by the
    // current transform).
    static double DeviceLineWidth(const GraphicsState& state);

private:
    Point ToDevice(double x, double y) const { return m_state.ctm.Apply({x, y}); }
    void AddPathTo(Path& path, const Rect& r) const;
    void AddEllipseTo(Path& path, const Rect& r) const;

    GraphicsState m_state;
    std::vector<GraphicsState> m_saved;
    Path m_path;
};

// The context of the view that is drawing now (set around each drawRect by
// the renderer); nullptr outside a draw pass.
DrawContext* CurrentContext();

// Makes a context current for a scope.
class ScopedCurrentContext {
public:
    explicit ScopedCurrentContext(DrawContext* ctx);
    ~ScopedCurrentContext();
    ScopedCurrentContext(const ScopedCurrentContext&) = delete;
    ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;

private:
    DrawContext* m_previous;
};

}  // namespace ui
