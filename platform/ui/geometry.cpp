#include "ui/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

Rect Rect::Standardized() const { return {MinX(), MinY(), MaxX() - MinX(), MaxY() - MinY()}; }

bool Rect::Contains(Point p) const {
    return p.x >= MinX() && p.x < MaxX() && p.y >= MinY() && p.y < MaxY();
}

bool Rect::Contains(const Rect& r) const {
    return r.MinX() >= MinX() && r.MaxX() <= MaxX() && r.MinY() >= MinY() && r.MaxY() <= MaxY();
}

bool Rect::Intersects(const Rect& r) const {
    return r.MinX() < MaxX() && MinX() < r.MaxX() && r.MinY() < MaxY() && MinY() < r.MaxY();
}

Rect Rect::Intersection(const Rect& r) const {
    if (!Intersects(r)) return {};
    double x0 = std::max(MinX(), r.MinX()), y0 = std::max(MinY(), r.MinY());
    double x1 = std::min(MaxX(), r.MaxX()), y1 = std::min(MaxY(), r.MaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::Union(const Rect& r) const {
    if (IsEmpty()) return r.Standardized();
    if (r.IsEmpty()) return Standardized();
    double x0 = std::min(MinX(), r.MinX()), y0 = std::min(MinY(), r.MinY());
    double x1 = std::max(MaxX(), r.MaxX()), y1 = std::max(MaxY(), r.MaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::Inset(double dx, double dy) const {
    Rect s = Standardized();
    return {s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
}

Rect Rect::Inset(const EdgeInsets& e) const {
    Rect s = Standardized();
    return {s.origin.x + e.left, s.origin.y + e.top, s.size.width - e.left - e.right,
            s.size.height - e.top - e.bottom};
}

Rect Rect::Offset(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

Rect Rect::Integral() const {
    double x0 = std::floor(MinX()), y0 = std::floor(MinY());
    return {x0, y0, std::ceil(MaxX()) - x0, std::ceil(MaxY()) - y0};
}

AffineTransform AffineTransform::Translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
AffineTransform AffineTransform::Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::Rotation(double radians) {
    double s = std::sin(radians), c = std::cos(radians);
    // Exact quarter turns keep exact zeros, so rotated lists hit-test cleanly.
    if (std::fabs(s) < 1e-15) s = 0;
    if (std::fabs(c) < 1e-15) c = 0;
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::Concat(const AffineTransform& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::Translated(double x, double y) const {
    return Translation(x, y).Concat(*this);
}
AffineTransform AffineTransform::Scaled(double sx, double sy) const {
    return Scale(sx, sy).Concat(*this);
}
AffineTransform AffineTransform::Rotated(double radians) const {
    return Rotation(radians).Concat(*this);
}

std::optional<AffineTransform> AffineTransform::Inverted() const {
    double det = Determinant();
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    AffineTransform r{d / det, -b / det, -c / det, a / det, 0, 0};
    r.tx = -(tx * r.a + ty * r.c);
    r.ty = -(tx * r.b + ty * r.d);
    return r;
}

Size AffineTransform::ApplyToSize(Size s) const {
    return {a * s.width + c * s.height, b * s.width + d * s.height};
}

Rect AffineTransform::ApplyToRect(const Rect& r) const {
    Rect s = r.Standardized();
    Point p[4] = {Apply({s.MinX(), s.MinY()}), Apply({s.MaxX(), s.MinY()}),
                  Apply({s.MinX(), s.MaxY()}), Apply({s.MaxX(), s.MaxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

static std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return buf;
}

// Joins numbers as "(a,b,...)" or "[a b ...]".
static std::string Join(std::initializer_list<double> values, char open, char sep, char close) {
    std::string out(1, open);
    bool first = true;
    for (double v : values) {
        if (!first) out += sep;
        out += Number(v);
        first = false;
    }
    out += close;
    return out;
}

std::string ToString(Point p) { return Join({p.x, p.y}, '(', ',', ')'); }
std::string ToString(Size s) { return Join({s.width, s.height}, '(', ',', ')'); }
std::string ToString(const Rect& r) {
    return Join({r.x(), r.y(), r.width(), r.height()}, '(', ',', ')');
}
std::string ToString(const AffineTransform& t) {
    return Join({t.a, t.b, t.c, t.d, t.tx, t.ty}, '[', ' ', ']');
}

double Lerp(double from, double to, double t) { return from + (to - from) * t; }

Rect Lerp(const Rect& f, const Rect& to, double t) {
    return {Lerp(f.x(), to.x(), t), Lerp(f.y(), to.y(), t), Lerp(f.width(), to.width(), t),
            Lerp(f.height(), to.height(), t)};
}

AffineTransform Lerp(const AffineTransform& f, const AffineTransform& to, double t) {
    return {Lerp(f.a, to.a, t), Lerp(f.b, to.b, t),   Lerp(f.c, to.c, t),
            Lerp(f.d, to.d, t), Lerp(f.tx, to.tx, t), Lerp(f.ty, to.ty, t)};
}

}  // namespace ui
