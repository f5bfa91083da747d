#include "ui/draw_context.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ui {

namespace {

std::atomic<uint64_t> g_nextClipId{1};
thread_local DrawContext* t_current = nullptr;

// Cubic approximation of a circular arc of at most a quarter turn.
constexpr double kArcSegment = M_PI / 2;

}  // namespace

DrawContext* CurrentContext() { return t_current; }

uint64_t DrawContext::NewClipId() { return g_nextClipId++; }

ScopedCurrentContext::ScopedCurrentContext(DrawContext* ctx) : m_previous(t_current) {
    t_current = ctx;
}
ScopedCurrentContext::~ScopedCurrentContext() { t_current = m_previous; }

void DrawContext::SaveGState() { m_saved.push_back(m_state); }

void DrawContext::RestoreGState() {
    if (m_saved.empty()) return;
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
}

void DrawContext::SetLineDash(double phase, std::vector<double> lengths) {
    bool any = std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
    bool negative = std::any_of(lengths.begin(), lengths.end(), [](double v) { return v < 0; });
    if (!any || negative) lengths.clear();
    m_state.dashLengths = std::move(lengths);
    m_state.dashPhase = m_state.dashLengths.empty() ? 0 : phase;
}

void DrawContext::SetAlpha(double alpha) { m_state.alpha = std::clamp(alpha, 0.0, 1.0); }

void DrawContext::TranslateCTM(double tx, double ty) {
    m_state.ctm = m_state.ctm.Translated(tx, ty);
}
void DrawContext::ScaleCTM(double sx, double sy) { m_state.ctm = m_state.ctm.Scaled(sx, sy); }
void DrawContext::RotateCTM(double radians) { m_state.ctm = m_state.ctm.Rotated(radians); }
void DrawContext::ConcatCTM(const AffineTransform& t) { m_state.ctm = t.Concat(m_state.ctm); }

void DrawContext::MoveToPoint(double x, double y) { m_path.MoveTo(ToDevice(x, y)); }
void DrawContext::AddLineToPoint(double x, double y) { m_path.LineTo(ToDevice(x, y)); }
void DrawContext::AddQuadCurveToPoint(double cx, double cy, double x, double y) {
    m_path.QuadTo(ToDevice(cx, cy), ToDevice(x, y));
}
void DrawContext::AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x,
                                  double y) {
    m_path.CubicTo(ToDevice(c1x, c1y), ToDevice(c2x, c2y), ToDevice(x, y));
}

void DrawContext::AddArc(double cx, double cy, double radius, double startAngle, double endAngle,
                         bool clockwise) {
    // Clockwise on the screen is the direction of growing angles.
    double sweep = endAngle - startAngle;
    if (clockwise) {
        while (sweep < 0) sweep += 2 * M_PI;
        if (sweep > 2 * M_PI) sweep = std::fmod(sweep, 2 * M_PI);
    } else {
        while (sweep > 0) sweep -= 2 * M_PI;
        if (sweep < -2 * M_PI) sweep = -std::fmod(-sweep, 2 * M_PI);
    }
    Point first{cx + radius * std::cos(startAngle), cy + radius * std::sin(startAngle)};
    if (m_path.HasCurrentPoint())
        m_path.LineTo(ToDevice(first.x, first.y));
    else
        m_path.MoveTo(ToDevice(first.x, first.y));
    int segments = std::max(1, int(std::ceil(std::fabs(sweep) / kArcSegment - 1e-9)));
    double step = sweep / segments;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double a0 = startAngle;
    for (int i = 0; i < segments; ++i) {
        double a1 = a0 + step;
        double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        Point p1{cx + radius * (c0 - k * s0), cy + radius * (s0 + k * c0)};
        Point p2{cx + radius * (c1 + k * s1), cy + radius * (s1 - k * c1)};
        Point p3{cx + radius * c1, cy + radius * s1};
        m_path.CubicTo(ToDevice(p1.x, p1.y), ToDevice(p2.x, p2.y), ToDevice(p3.x, p3.y));
        a0 = a1;
    }
}

void DrawContext::AddPathTo(Path& path, const Rect& r) const {
    Rect s = r.Standardized();
    path.MoveTo(ToDevice(s.MinX(), s.MinY()));
    path.LineTo(ToDevice(s.MaxX(), s.MinY()));
    path.LineTo(ToDevice(s.MaxX(), s.MaxY()));
    path.LineTo(ToDevice(s.MinX(), s.MaxY()));
    path.Close();
}

void DrawContext::AddEllipseTo(Path& path, const Rect& r) const {
    Rect s = r.Standardized();
    double rx = s.width() / 2, ry = s.height() / 2, cx = s.MidX(), cy = s.MidY();
    const double k = 0.5522847498307936;  // 4/3 (sqrt 2 - 1)
    path.MoveTo(ToDevice(cx + rx, cy));
    path.CubicTo(ToDevice(cx + rx, cy + k * ry), ToDevice(cx + k * rx, cy + ry),
                 ToDevice(cx, cy + ry));
    path.CubicTo(ToDevice(cx - k * rx, cy + ry), ToDevice(cx - rx, cy + k * ry),
                 ToDevice(cx - rx, cy));
    path.CubicTo(ToDevice(cx - rx, cy - k * ry), ToDevice(cx - k * rx, cy - ry),
                 ToDevice(cx, cy - ry));
    path.CubicTo(ToDevice(cx + k * rx, cy - ry), ToDevice(cx + rx, cy - k * ry),
                 ToDevice(cx + rx, cy));
    path.Close();
}

void DrawContext::AddRect(const Rect& r) { AddPathTo(m_path, r); }

void DrawContext::AddRoundedRect(const Rect& r, double radius) {
    m_path.Append(Path::RoundedRect(r, radius).Transformed(m_state.ctm));
}

void DrawContext::ClipToRoundedRect(const Rect& r, double radius) {
    if (radius <= 0) return ClipToRect(r);
    m_state.clips.push_back(
        std::make_shared<const Path>(Path::RoundedRect(r, radius).Transformed(m_state.ctm)));
    m_state.clipId = g_nextClipId++;
}

void DrawContext::FillRoundedRect(const Rect& r, double radius) {
    if (radius <= 0) return FillRect(r);
    DoFillRoundedRect(r, radius, m_state);
}

void DrawContext::DoFillRoundedRect(const Rect& r, double radius, const GraphicsState& state) {
    DoFillPath(Path::RoundedRect(r, radius).Transformed(state.ctm), FillRule::kNonZero, state);
}

void DrawContext::StrokeRoundedRect(const Rect& r, double radius) {
    DoStrokePath(Path::RoundedRect(r, radius).Transformed(m_state.ctm), m_state);
}

void DrawContext::DrawRadialGradient(const std::vector<GradientStop>& stops, Point center,
                                     double radius) {
    if (stops.empty() || radius <= 0) return;
    double scale = std::sqrt(std::fabs(m_state.ctm.Determinant()));
    DoDrawRadialGradient(stops, ToDevice(center.x, center.y), radius * scale, m_state);
}

void DrawContext::DrawShadowOfPath(const Shadow& shadow) {
    if (!m_path.IsEmpty() && shadow.IsVisible()) {
        // The offset turns with the transform; the blur grows with its scale.
        const AffineTransform& t = m_state.ctm;
        Shadow device = shadow;
        device.offset = {t.a * shadow.offset.width + t.c * shadow.offset.height,
                         t.b * shadow.offset.width + t.d * shadow.offset.height};
        device.blurRadius =
            std::max(0.0, shadow.blurRadius) * std::sqrt(std::fabs(t.Determinant()));
        device.opacity = std::clamp(shadow.opacity, 0.0, 1.0);
        DoDrawShadow(m_path, device, m_state);
    }
    m_path.Clear();
}
void DrawContext::AddEllipseInRect(const Rect& r) { AddEllipseTo(m_path, r); }

void DrawContext::FillPath(FillRule rule) {
    if (!m_path.IsEmpty()) DoFillPath(m_path, rule, m_state);
    m_path.Clear();
}

void DrawContext::StrokePath() {
    if (!m_path.IsEmpty()) DoStrokePath(m_path, m_state);
    m_path.Clear();
}

void DrawContext::FillAndStrokePath() {
    if (!m_path.IsEmpty()) {
        DoFillPath(m_path, FillRule::kNonZero, m_state);
        DoStrokePath(m_path, m_state);
    }
    m_path.Clear();
}

void DrawContext::Clip() {
    m_state.clips.push_back(std::make_shared<const Path>(m_path));
    m_state.clipId = g_nextClipId++;
    m_path.Clear();
}

void DrawContext::ClipToRect(const Rect& r) {
    auto path = std::make_shared<Path>();
    AddPathTo(*path, r);
    m_state.clips.push_back(std::move(path));
    m_state.clipId = g_nextClipId++;
}

void DrawContext::DoFillRect(const Rect& userRect, const GraphicsState& state) {
    Path path;
    AddPathTo(path, userRect);
    DoFillPath(path, FillRule::kNonZero, state);
}

void DrawContext::FillRect(const Rect& r) { DoFillRect(r, m_state); }

void DrawContext::StrokeRect(const Rect& r) {
    Path path;
    AddPathTo(path, r);
    DoStrokePath(path, m_state);
}

void DrawContext::ClearRect(const Rect& r) { DoClearRect(r, m_state); }

void DrawContext::FillEllipseInRect(const Rect& r) {
    Path path;
    AddEllipseTo(path, r);
    DoFillPath(path, FillRule::kNonZero, m_state);
}

void DrawContext::StrokeEllipseInRect(const Rect& r) {
    Path path;
    AddEllipseTo(path, r);
    DoStrokePath(path, m_state);
}

void DrawContext::StrokeLine(Point from, Point to) {
    Path path;
    path.MoveTo(ToDevice(from.x, from.y));
    path.LineTo(ToDevice(to.x, to.y));
    DoStrokePath(path, m_state);
}

void DrawContext::DrawLinearGradient(const std::vector<GradientStop>& stops, Point start,
                                     Point end) {
    if (stops.empty()) return;
    DoDrawLinearGradient(stops, ToDevice(start.x, start.y), ToDevice(end.x, end.y), m_state);
}

void DrawContext::DrawImage(const Image& image, const Rect& r) { DoDrawImage(image, r, m_state); }

void DrawContext::DrawImageAtPoint(const Image& image, Point p) {
    DoDrawImage(image, Rect(p, image.size()), m_state);
}

Size DrawContext::DrawText(const std::string& text, Point p) {
    return DrawText(text, p, m_state.font);
}

Size DrawContext::DrawText(const std::string& text, Point p, const Font& font) {
    Size size = ui::MeasureText(text, font, kUnbounded, LineBreakMode::kClip);
    DoDrawText(text, Rect(p, size), font, TextAlignment::kLeft, LineBreakMode::kClip, m_state);
    return size;
}

Size DrawContext::DrawTextInRect(const std::string& text, const Rect& r, TextAlignment alignment,
                                 LineBreakMode mode) {
    return DrawTextInRect(text, r, m_state.font, alignment, mode);
}

Size DrawContext::DrawTextInRect(const std::string& text, const Rect& r, const Font& font,
                                 TextAlignment alignment, LineBreakMode mode) {
    Rect s = r.Standardized();
    Size size = ui::MeasureText(text, font, s.width(), mode);
    size.height = std::min(size.height, s.height());
    DoDrawText(text, s, font, alignment, mode, m_state);
    return size;
}

Size DrawContext::MeasureText(const std::string& text, double maxWidth, LineBreakMode mode) const {
    return ui::MeasureText(text, m_state.font, maxWidth, mode);
}

double DrawContext::DeviceLineWidth(const GraphicsState& state) {
    return state.lineWidth * std::sqrt(std::fabs(state.ctm.Determinant()));
}

}  // namespace ui
