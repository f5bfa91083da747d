// The QPainter back end of the drawing context (window and PNG). Internal
// to the layer: only its Qt compile units include this header.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "ui/bitmap.h"
#include "ui/coverage_fill.h"
#include "ui/draw_context.h"
#include "ui/image.h"
#include "ui/root_host.h"

class QImageReader;

namespace ui {

struct Bitmap::Pixels {
    QImage image;
};

// The layer's colours, points and paths in Qt's terms.
QColor ToQ(const Color& c);
inline QPointF ToQ(Point p) { return {p.x, p.y}; }
QPainterPath ToQ(const Path& path, FillRule rule);

// Starts the Qt application object once (QApplication, so that a window
// can open); headless chooses Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
void EnsureQtApplication(bool headless);

// A QFont for a layer font, sized so that one point is one unit of the
// painter's device space on a 72-dpi image.
const QFont& QtFontFor(const Font& font);
// An image made from Qt's pixels (a copy), at a scale.
ImagePtr ImageFromQImage(const QImage& image, double scale, const std::string& name = {});
// The Qt pixels of an image's decoded pixels.
const QImage& QImageOf(const ImagePixels& pixels);
// Whether the reader's picture may be decoded: its header states a size
// of at most kMaxDecodedImagePixels pixels and, when maxSide is above 0, no
// side longer than maxSide. Every decoder of the layer asks first; Qt's own
// limit on what a decoder allocates is set to the same pixels (unless
// QT_IMAGEIO_MAXALLOC in the environment sets another: Qt lets that win).
// A picture decoded is kept only when it is within the same limits.
bool MayDecode(QImageReader& reader, int maxSide = 0);
bool DecodedWithinLimits(const QImage& image, int maxSide = 0);
// An image of a size in pixels on which a point of text is one pixel.
QImage MakeCanvas(int width, int height);

// Paints the part of a host's screen that changed into a canvas kept from
// the last paint, at a number of pixels a point: each touched pixel
// rectangle is filled with the background and the views meeting it drawn
// clipped to it. The whole canvas when full. Answers the pixel rectangles
// painted.
std::vector<Rect> PaintChanges(RootHost& host, QImage& canvas, double pixelsPerPoint,
                               const QColor& background, bool full);

class PainterContext : public DrawContext {
public:
    // Draws with the painter; device space is scaled by scale onto it.
    PainterContext(QPainter& painter, double scale);

protected:
    void DoFillPath(const Path& path, FillRule rule, const GraphicsState& state) override;
    void DoStrokePath(const Path& path, const GraphicsState& state) override;
    void DoFillRect(const Rect& userRect, const GraphicsState& state) override;
    void DoClearRect(const Rect& userRect, const GraphicsState& state) override;
    // Upright at one scale, a rounded rectangle is shown from an image of
    // it kept for its size, radius, colour and place within a pixel.
    void DoFillRoundedRect(const Rect& userRect, double radius,
                           const GraphicsState& state) override;
    void DoDrawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end,
                              const GraphicsState& state) override;
    void DoDrawRadialGradient(const std::vector<GradientStop>& stops, Point center, double radius,
                              const GraphicsState& state) override;
    void DoDrawShadow(const Path& path, const Shadow& shadow, const GraphicsState& state) override;
    void DoDrawImage(const Image& image, const Rect& userRect, const GraphicsState& state) override;
    void DoDrawText(const std::string& text, const Rect& userRect, const Font& font,
                    TextAlignment alignment, LineBreakMode mode,
                    const GraphicsState& state) override;
    // A picture shown at one size without turning is kept as pixels and
    // shown from them while it stays at that size.
    void DoDrawLayer(const std::shared_ptr<const LayerPicture>& layer,
                     const GraphicsState& state) override;

private:
    // Brings the painter's clip, opacity and anti-aliasing to the state's.
    void Apply(const GraphicsState& state, bool antialias);
    void ApplyClip(const GraphicsState& state);
    // The area a fill of the clip covers, in device space.
    QRectF ClipArea() const;
    // An axis-aligned rectangle in device space in a colour (the fast path
    // for bars).
    void FillDeviceRect(const Rect& deviceRect, const Color& color, const GraphicsState& state);
    // A straight segment along an axis filled as a rectangle; false when
    // the path is not one.
    bool StrokeAsRect(const Path& path, const GraphicsState& state);
    // Long opaque polylines drawn as segments with their joins; false when
    // the path is not one.
    bool StrokeAsSegments(const Path& path, const GraphicsState& state, QPen pen);
    // Blends a colour over whole pixels [x0,x1) x [y0,y1) of the canvas
    // straight; false when the painter's state needs QPainter to do it.
    bool BlendPixels(int x0, int y0, int x1, int y1, const Color& color, double opacity);
    // The canvas's pixels and the part of them drawing may change, when
    // the painter's state lets drawing go straight to them (a plain
    // source-over onto a premultiplied image, clipped to a rectangle at
    // most, at the context's own scale).
    bool DirectPixels(PixelTarget& target);
    // Opaque anti-aliased segments and their joins filled straight into
    // the canvas's pixels; false when they must go through QPainter.
    bool FillSegmentsDirectly(const std::vector<Point>& corners, double width, bool miter,
                              double miterReach, const Color& color);
    // The wedge a join adds on the outer side of corner i (its points in
    // out, their count answered; none for a straight corner), and the
    // corner drawn through QPainter when it is a mitre past the limit.
    static int JoinWedge(const std::vector<Point>& corners, size_t i, double width, bool miter,
                         double miterReach, Point out[4]);
    void StrokeCutMitre(const std::vector<Point>& corners, size_t i, double width, const QPen& pen);

    QPainter& m_painter;
    double m_scale;
    QTransform m_base;
    uint64_t m_clipId = 0;
    enum class ClipKind { kNone, kRect, kPath };
    ClipKind m_clipKind = ClipKind::kNone;
    QRect m_clipPixels;  // the rectangular clip in pixels
    double m_opacity = -1;
    int m_antialias = -1;
    CoverageFiller m_filler;
};

}  // namespace ui
