// The drawing context's fast paths on the QPainter back end: axis-aligned
// rectangles (bars, wicks, grid lines) and long opaque polylines (chart
// lines) written straight into the canvas's pixels where the painter's
// state allows, QPainter's own drawing otherwise.
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/qt_painter_context.h"

namespace ui {

namespace {

// Opaque rectangles up to this many pixels wide (bars, wicks) are filled
// straight; QPainter sets up a fill of its own for each, which costs more
// than a thin bar's pixels.
constexpr int kWidestDirectOpaqueFill = 16;

// The length of a segment of a chart line: its coordinates are pixels, far
// from where the square root's argument could overflow, so the plain
// formula serves where std::hypot's care costs many times more (a long
// line takes several lengths a point).
inline double SegmentLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

void PainterContext::DoFillRect(const Rect& userRect, const GraphicsState& state) {
    const AffineTransform& t = state.ctm;
    if (t.b != 0 || t.c != 0) return DrawContext::DoFillRect(userRect, state);
    FillDeviceRect(t.ApplyToRect(userRect), state.fillColor, state);
}

void PainterContext::FillDeviceRect(const Rect& d, const Color& color, const GraphicsState& state) {
    // The fast path for bars: an axis-aligned rectangle. QPainter's own
    // anti-aliasing rasterises it as a path, which is slow for translucent
    // colours; instead the whole pixels inside are filled plainly and the
    // partly covered edge pixels with the colour's alpha scaled by their
    // coverage, which is what anti-aliasing gives for such a rectangle.
    double x0 = d.MinX() * m_scale, x1 = d.MaxX() * m_scale;
    double y0 = d.MinY() * m_scale, y1 = d.MaxY() * m_scale;
    auto snap = [](double v) { return std::fabs(v - std::round(v)) < 1e-6 ? std::round(v) : v; };
    x0 = snap(x0), x1 = snap(x1), y0 = snap(y0), y1 = snap(y1);
    Apply(state, false);
    if (!state.antialias) {
        // Without anti-aliasing a pixel is filled when its centre is inside.
        int px0 = int(std::ceil(x0 - 0.5)), px1 = int(std::ceil(x1 - 0.5));
        int py0 = int(std::ceil(y0 - 0.5)), py1 = int(std::ceil(y1 - 0.5));
        if (px1 <= px0 || py1 <= py0 || BlendPixels(px0, py0, px1, py1, color, state.alpha)) return;
        // A painter state the canvas cannot be written under: the same whole
        // pixels through QPainter's rectangle fill.
        m_painter.fillRect(
            QRectF(px0 / m_scale, py0 / m_scale, (px1 - px0) / m_scale, (py1 - py0) / m_scale),
            ToQ(color));
        return;
    }
    if (x1 <= x0 || y1 <= y0) return;
    // Spans of pixels along one axis with their coverage: a partial first
    // pixel, the whole ones, a partial last pixel (or one pixel holding all).
    struct Span {
        double from, to, coverage;
    };
    auto spans = [](double a, double b, Span out[3]) {
        int n = 0;
        double fa = std::floor(a), cb = std::ceil(b);
        if (cb - fa <= 1) {
            out[n++] = {fa, cb, b - a};
            return n;
        }
        double first = std::ceil(a), last = std::floor(b);
        if (first > a) out[n++] = {fa, first, first - a};
        if (last > first) out[n++] = {first, last, 1};
        if (b > last) out[n++] = {last, cb, b - last};
        return n;
    };
    Span xs[3], ys[3];
    int nx = spans(x0, x1, xs), ny = spans(y0, y1, ys);
    const Color& c = color;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            double coverage = xs[i].coverage * ys[j].coverage;
            if (coverage <= 0) continue;
            Color part = c.WithAlpha(c.a * coverage);
            if (BlendPixels(int(xs[i].from), int(ys[j].from), int(xs[i].to), int(ys[j].to), part,
                            state.alpha))
                continue;
            m_painter.fillRect(
                QRectF(xs[i].from / m_scale, ys[j].from / m_scale,
                       (xs[i].to - xs[i].from) / m_scale, (ys[j].to - ys[j].from) / m_scale),
                ToQ(part));
        }
}

bool PainterContext::DirectPixels(PixelTarget& target) {
    if (m_clipKind == ClipKind::kPath ||
        m_painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    if (m_painter.device()->devType() != QInternal::Image) return false;
    QImage& image = *static_cast<QImage*>(m_painter.device());
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.bytesPerLine() % 4 != 0)
        return false;
    if (m_painter.transform() != m_base) return false;
    QRect area = image.rect();
    if (m_clipKind == ClipKind::kRect) area = area.intersected(m_clipPixels);
    target.pixels = reinterpret_cast<uint32_t*>(image.bits());
    target.stride = int(image.bytesPerLine() / 4);
    target.clipX0 = area.left();
    target.clipY0 = area.top();
    target.clipX1 = area.right() + 1;
    target.clipY1 = area.bottom() + 1;
    return true;
}

bool PainterContext::BlendPixels(int x0, int y0, int x1, int y1, const Color& color,
                                 double opacity) {
    // Plain source-over on the canvas's own pixels: QPainter blends a
    // translucent fill one scan line at a time through its span machinery,
    // and sets up a fill of its own for every rectangle, which costs far
    // more than the few pixels of a thin bar.
    PixelTarget target;
    if (!DirectPixels(target)) return false;
    x0 = std::max(x0, target.clipX0), x1 = std::min(x1, target.clipX1);
    y0 = std::max(y0, target.clipY0), y1 = std::min(y1, target.clipY1);
    if (x0 >= x1 || y0 >= y1) return true;
    double a = std::clamp(color.a * opacity, 0.0, 1.0);
    if (a <= 0) return true;
    // QPainter fills wide opaque areas (a background, a separator) with its
    // vector memory fill, faster than a plain loop.
    if (a >= 1 && x1 - x0 > kWidestDirectOpaqueFill) return false;
    uint32_t sa = uint32_t(std::lround(a * 255));
    uint32_t sr = uint32_t(std::lround(std::clamp(color.r, 0.0, 1.0) * a * 255));
    uint32_t sg = uint32_t(std::lround(std::clamp(color.g, 0.0, 1.0) * a * 255));
    uint32_t sb = uint32_t(std::lround(std::clamp(color.b, 0.0, 1.0) * a * 255));
    uint32_t src = sa << 24 | sr << 16 | sg << 8 | sb;
    uint32_t inv = 255 - sa;
    auto mul = [](uint32_t v, uint32_t f) {
        uint32_t t = v * f + 128;
        return (t + (t >> 8)) >> 8;
    };
    if (inv == 0) {
        // Opaque: the few pixels of each row written plainly (a bar or a
        // wick is one or two pixels wide and hundreds of rows tall), the
        // common widths without a loop across the row.
        const int width = x1 - x0;
        const size_t stride = size_t(target.stride);
        uint32_t* row = target.pixels + size_t(y0) * stride + size_t(x0);
        const int rows = y1 - y0;
        switch (width) {
            case 1:
                for (int y = 0; y < rows; ++y, row += stride) row[0] = src;
                break;
            case 2:
                for (int y = 0; y < rows; ++y, row += stride) row[0] = row[1] = src;
                break;
            case 3:
                for (int y = 0; y < rows; ++y, row += stride) row[0] = row[1] = row[2] = src;
                break;
            case 4:
                for (int y = 0; y < rows; ++y, row += stride)
                    row[0] = row[1] = row[2] = row[3] = src;
                break;
            default:
                for (int y = 0; y < rows; ++y, row += stride) std::fill_n(row, width, src);
        }
        return true;
    }
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = target.pixels + size_t(y) * size_t(target.stride);
        for (int x = x0; x < x1; ++x) {
            uint32_t d = row[x];
            row[x] = ((sa + mul(d >> 24, inv)) << 24) | ((sr + mul((d >> 16) & 0xff, inv)) << 16) |
                     ((sg + mul((d >> 8) & 0xff, inv)) << 8) | (sb + mul(d & 0xff, inv));
        }
    }
    return true;
}

void PainterContext::DoStrokePath(const Path& path, const GraphicsState& state) {
    if (StrokeAsRect(path, state)) return;
    Apply(state, state.antialias);
    double width = DeviceLineWidth(state);
    QPen pen(ToQ(state.strokeColor));
    pen.setWidthF(width);
    pen.setCapStyle(state.lineCap == LineCap::kRound    ? Qt::RoundCap
                    : state.lineCap == LineCap::kSquare ? Qt::SquareCap
                                                        : Qt::FlatCap);
    pen.setJoinStyle(state.lineJoin == LineJoin::kRound   ? Qt::RoundJoin
                     : state.lineJoin == LineJoin::kBevel ? Qt::BevelJoin
                                                          : Qt::MiterJoin);
    if (!state.dashLengths.empty() && width > 0) {
        double scale = std::sqrt(std::fabs(state.ctm.Determinant()));
        QList<qreal> pattern;
        for (double v : state.dashLengths) pattern.push_back(std::max(v * scale / width, 1e-3));
        // An odd pattern repeats with on and off exchanged.
        if (pattern.size() % 2) pattern.append(QList<qreal>(pattern));
        pen.setDashPattern(pattern);
        pen.setDashOffset(state.dashPhase * scale / width);
    }
    if (StrokeAsSegments(path, state, pen)) return;
    m_painter.strokePath(ToQ(path, FillRule::kNonZero), pen);
}

bool PainterContext::StrokeAsRect(const Path& path, const GraphicsState& state) {
    // One straight segment along an axis (a candle's wick, a grid line) is
    // a rectangle: filled as one, it lands on the same pixels as the
    // stroke (a line snapped to whole pixels fills exactly those pixels)
    // without QPainter's stroker.
    const auto& elements = path.elements();
    if (elements.size() != 2 || elements[0].kind != PathElement::Kind::kMove ||
        elements[1].kind != PathElement::Kind::kLine || !state.dashLengths.empty() ||
        state.lineCap == LineCap::kRound)
        return false;
    const Point a = elements[0].points[0], b = elements[1].points[0];
    const double half = DeviceLineWidth(state) / 2;
    if (!(half > 0)) return false;
    // A square cap reaches half the width past each end.
    const double cap = state.lineCap == LineCap::kSquare ? half : 0;
    Rect r;
    if (a.x == b.x && a.y != b.y)
        r = Rect(a.x - half, std::min(a.y, b.y) - cap, 2 * half, std::fabs(b.y - a.y) + 2 * cap);
    else if (a.y == b.y && a.x != b.x)
        r = Rect(std::min(a.x, b.x) - cap, a.y - half, std::fabs(b.x - a.x) + 2 * cap, 2 * half);
    else
        return false;
    FillDeviceRect(r, state.strokeColor, state);
    return true;
}

bool PainterContext::StrokeAsSegments(const Path& path, const GraphicsState& state, QPen pen) {
    // QPainter fills a wide stroke as one polygon, at a cost that grows with
    // the area it spans times its edges: a long zig-zag line of a chart
    // (hundreds of points over the whole pane) takes many milliseconds.
    // Drawn as separate segments with flat ends, each is one quadrilateral;
    // the wedges the joins add on the outer side of each corner are small
    // triangles (or, for a mitre, quadrilaterals). For an opaque solid
    // line that is the stroke's own shape.
    const auto& elements = path.elements();
    if (elements.size() <= 16 || !state.dashLengths.empty() || state.lineCap != LineCap::kButt ||
        state.lineJoin == LineJoin::kRound || state.strokeColor.a < 1 || state.alpha < 1)
        return false;
    for (size_t i = 0; i < elements.size(); ++i) {
        auto kind = elements[i].kind;
        if (kind == PathElement::Kind::kMove ? i != 0 : kind != PathElement::Kind::kLine)
            return false;
    }
    const double width = DeviceLineWidth(state);
    if (!(width > 0)) return false;
    std::vector<Point> corners;
    corners.reserve(elements.size());
    for (const PathElement& e : elements)
        if (corners.empty() || !(corners.back() == e.points[0])) corners.push_back(e.points[0]);
    const bool miter = state.lineJoin == LineJoin::kMiter;
    // A mitre reaches at most half the limit's count of widths from its corner.
    const double miterReach = pen.miterLimit() * width / 2;
    pen.setCapStyle(Qt::FlatCap);
    if (state.antialias &&
        FillSegmentsDirectly(corners, width, miter, miterReach, state.strokeColor)) {
        // Corners past the mitre limit, cut off QPainter's way.
        for (size_t i = 1; i + 1 < corners.size(); ++i) StrokeCutMitre(corners, i, width, pen);
        return true;
    }
    std::vector<QLineF> lines;
    lines.reserve(elements.size());
    for (size_t i = 1; i < elements.size(); ++i)
        lines.emplace_back(ToQ(elements[i - 1].points[0]), ToQ(elements[i].points[0]));
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawLines(lines.data(), int(lines.size()));
    QPainterPath wedges;
    wedges.setFillRule(Qt::WindingFill);
    Point wedge[4];
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        const int n = JoinWedge(corners, i, width, miter, miterReach, wedge);
        if (n == 0) continue;
        wedges.moveTo(ToQ(wedge[0]));
        for (int k = 1; k < n; ++k) wedges.lineTo(ToQ(wedge[k]));
        wedges.closeSubpath();
        StrokeCutMitre(corners, i, width, pen);
    }
    if (!wedges.isEmpty()) m_painter.fillPath(wedges, pen.color());
    return true;
}

bool PainterContext::FillSegmentsDirectly(const std::vector<Point>& corners, double width,
                                          bool miter, double miterReach, const Color& color) {
    PixelTarget target;
    if (!DirectPixels(target)) return false;
    // Each segment is one polygon with the wedge of the join at its end:
    // the segment's quadrilateral with the part of its end edge on the
    // outer side of the turn replaced by the wedge's outline. The wedge
    // lies beyond that edge, so the outline stays simple and turns one
    // way, and the pixels along the shared edge take the covered share of
    // both pieces at once (as the general stroke gives them) instead of
    // one blended over the other. One polygon a segment also halves the
    // filler's set-up per point of a long line. Every piece is in pixels
    // and checked before any is drawn.
    std::vector<Point> pieces;
    std::vector<uint8_t> sizes;
    pieces.reserve(corners.size() * 8);
    sizes.reserve(corners.size());
    const double h = width / 2, s = m_scale;
    Point wedge[4];
    for (size_t i = 1; i < corners.size(); ++i) {
        const Point a = corners[i - 1], b = corners[i];
        const double l = SegmentLength(b.x - a.x, b.y - a.y);
        const double nx = -(b.y - a.y) / l * h, ny = (b.x - a.x) / l * h;
        const Point p0{a.x + nx, a.y + ny}, p1{b.x + nx, b.y + ny};
        const Point p2{b.x - nx, b.y - ny}, p3{a.x - nx, a.y - ny};
        Point outline[8];
        uint8_t n = 0;
        outline[n++] = p0;
        outline[n++] = p1;
        const int w =
            i + 1 < corners.size() ? JoinWedge(corners, i, width, miter, miterReach, wedge) : 0;
        // The wedge runs from the corner b to the outer end of this
        // segment's end edge (p1 or p2), the mitre's point, and the outer
        // edge of the next segment.
        if (w > 0 && wedge[1] == p1) {
            for (int k = 2; k < w; ++k) outline[n++] = wedge[k];
            outline[n++] = b;
        } else if (w > 0) {
            outline[n++] = b;
            for (int k = w - 1; k >= 2; --k) outline[n++] = wedge[k];
        }
        outline[n++] = p2;
        outline[n++] = p3;
        for (uint8_t k = 0; k < n; ++k) outline[k] = {outline[k].x * s, outline[k].y * s};
        if (!CoverageFiller::Fits(outline, n)) return false;
        pieces.insert(pieces.end(), outline, outline + n);
        sizes.push_back(n);
    }
    const uint32_t argb = 0xff000000u |
                          uint32_t(std::lround(std::clamp(color.r, 0.0, 1.0) * 255)) << 16 |
                          uint32_t(std::lround(std::clamp(color.g, 0.0, 1.0) * 255)) << 8 |
                          uint32_t(std::lround(std::clamp(color.b, 0.0, 1.0) * 255));
    size_t at = 0;
    for (uint8_t n : sizes) {
        m_filler.Fill(target, pieces.data() + at, n, argb);
        at += n;
    }
    return true;
}

int PainterContext::JoinWedge(const std::vector<Point>& corners, size_t i, double width, bool miter,
                              double miterReach, Point out[4]) {
    // The wedge of a corner: from the corner to the outer edges of both
    // segments and, for a mitre within the pen's limit, out to the mitre's
    // point; for bevel joins straight across.
    const Point a = corners[i - 1], p = corners[i], b = corners[i + 1];
    const double l1 = SegmentLength(p.x - a.x, p.y - a.y), l2 = SegmentLength(b.x - p.x, b.y - p.y);
    const double d1x = (p.x - a.x) / l1, d1y = (p.y - a.y) / l1;
    const double d2x = (b.x - p.x) / l2, d2y = (b.y - p.y) / l2;
    const double cross = d1x * d2y - d1y * d2x;
    if (std::fabs(cross) < 1e-9 && d1x * d2x + d1y * d2y > 0) return 0;  // straight on
    // The outer side is the one away from the turn.
    const double side = cross > 0 ? 1 : -1;
    const double o1x = d1y * side, o1y = -d1x * side, o2x = d2y * side, o2y = -d2x * side;
    const double h = width / 2;
    int n = 0;
    out[n++] = p;
    out[n++] = {p.x + o1x * h, p.y + o1y * h};
    const double sx = o1x + o2x, sy = o1y + o2y, q = sx * sx + sy * sy;
    if (miter && q > 1e-12 && width / std::sqrt(q) <= miterReach)
        out[n++] = {p.x + sx * width / q, p.y + sy * width / q};
    out[n++] = {p.x + o2x * h, p.y + o2y * h};
    return n;
}

void PainterContext::StrokeCutMitre(const std::vector<Point>& corners, size_t i, double width,
                                    const QPen& pen) {
    // Past the limit QPainter's stroker cuts the mitre off in a way of its
    // own: such a corner is drawn by it, from short pieces of both segments
    // (their flat ends lie inside the segments), one corner at a time since
    // its cost grows with the area a stroke spans.
    if (pen.joinStyle() != Qt::MiterJoin) return;
    const Point a = corners[i - 1], p = corners[i], b = corners[i + 1];
    const double l1 = SegmentLength(p.x - a.x, p.y - a.y), l2 = SegmentLength(b.x - p.x, b.y - p.y);
    const double d1x = (p.x - a.x) / l1, d1y = (p.y - a.y) / l1;
    const double d2x = (b.x - p.x) / l2, d2y = (b.y - p.y) / l2;
    const double cross = d1x * d2y - d1y * d2x;
    if (std::fabs(cross) < 1e-9 && d1x * d2x + d1y * d2y > 0) return;
    const double side = cross > 0 ? 1 : -1;
    const double sx = (d1y + d2y) * side, sy = -(d1x + d2x) * side, q = sx * sx + sy * sy;
    if (q > 1e-12 && width / std::sqrt(q) <= pen.miterLimit() * width / 2) return;
    const double back1 = std::min(l1, width), back2 = std::min(l2, width);
    QPainterPath corner;
    corner.moveTo(p.x - d1x * back1, p.y - d1y * back1);
    corner.lineTo(p.x, p.y);
    corner.lineTo(p.x + d2x * back2, p.y + d2y * back2);
    m_painter.strokePath(corner, pen);
}

}  // namespace ui
