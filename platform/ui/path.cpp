#include "ui/path.h"

#include <algorithm>
#include <cmath>

namespace ui {

void Path::MoveTo(Point p) {
    m_elements.push_back({PathElement::Kind::kMove, {p}});
    m_current = m_subpathStart = p;
    m_bHasCurrent = true;
}

void Path::LineTo(Point p) {
    if (!m_bHasCurrent) return MoveTo(p);
    m_elements.push_back({PathElement::Kind::kLine, {p}});
    m_current = p;
}

void Path::QuadTo(Point control, Point end) {
    if (!m_bHasCurrent) MoveTo(control);
    m_elements.push_back({PathElement::Kind::kQuad, {control, end}});
    m_current = end;
}

void Path::CubicTo(Point c1, Point c2, Point end) {
    if (!m_bHasCurrent) MoveTo(c1);
    m_elements.push_back({PathElement::Kind::kCubic, {c1, c2, end}});
    m_current = end;
}

void Path::Close() {
    if (!m_bHasCurrent) return;
    m_elements.push_back({PathElement::Kind::kClose, {}});
    m_current = m_subpathStart;
}

void Path::Clear() {
    m_elements.clear();
    m_bHasCurrent = false;
}

void Path::Append(const Path& other) {
    if (other.IsEmpty()) return;
    m_elements.insert(m_elements.end(), other.m_elements.begin(), other.m_elements.end());
    m_current = other.m_current;
    m_subpathStart = other.m_subpathStart;
    m_bHasCurrent = other.m_bHasCurrent;
}

Path Path::RoundedRect(const Rect& rect, double radius) {
    Rect r = rect.Standardized();
    double k = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    Path p;
    if (k <= 0) {
        p.MoveTo({r.MinX(), r.MinY()});
        p.LineTo({r.MaxX(), r.MinY()});
        p.LineTo({r.MaxX(), r.MaxY()});
        p.LineTo({r.MinX(), r.MaxY()});
        p.Close();
        return p;
    }
    // Each corner a quarter circle drawn as one cubic.
    const double c = k * (1 - 0.5522847498307936);
    double x0 = r.MinX(), y0 = r.MinY(), x1 = r.MaxX(), y1 = r.MaxY();
    p.MoveTo({x0 + k, y0});
    p.LineTo({x1 - k, y0});
    p.CubicTo({x1 - c, y0}, {x1, y0 + c}, {x1, y0 + k});
    p.LineTo({x1, y1 - k});
    p.CubicTo({x1, y1 - c}, {x1 - c, y1}, {x1 - k, y1});
    p.LineTo({x0 + k, y1});
    p.CubicTo({x0 + c, y1}, {x0, y1 - c}, {x0, y1 - k});
    p.LineTo({x0, y0 + k});
    p.CubicTo({x0, y0 + c}, {x0 + c, y0}, {x0 + k, y0});
    p.Close();
    return p;
}

Rect Path::Bounds() const {
    bool first = true;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const PathElement& e : m_elements) {
        int n = e.kind == PathElement::Kind::kClose   ? 0
                : e.kind == PathElement::Kind::kQuad  ? 2
                : e.kind == PathElement::Kind::kCubic ? 3
                                                      : 1;
        for (int i = 0; i < n; ++i) {
            const Point& p = e.points[i];
            if (first) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                first = false;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Path::IsRect(Rect* pRect) const {
    using K = PathElement::Kind;
    if (m_elements.size() != 5 || m_elements[0].kind != K::kMove || m_elements[4].kind != K::kClose)
        return false;
    Point p[4];
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && m_elements[size_t(i)].kind != K::kLine) return false;
        p[i] = m_elements[size_t(i)].points[0];
    }
    bool horizontalFirst =
        p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    bool verticalFirst =
        p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    if (!horizontalFirst && !verticalFirst) return false;
    if (pRect) *pRect = Rect(p[0].x, p[0].y, p[2].x - p[0].x, p[2].y - p[0].y).Standardized();
    return true;
}

Path Path::Transformed(const AffineTransform& t) const {
    Path out;
    out.AssignTransformed(*this, t);
    return out;
}

void Path::AssignTransformed(const Path& other, const AffineTransform& t) {
    if (&other != this) m_elements.assign(other.m_elements.begin(), other.m_elements.end());
    m_current = other.m_current;
    m_subpathStart = other.m_subpathStart;
    m_bHasCurrent = other.m_bHasCurrent;
    if (t.IsIdentity()) return;
    for (PathElement& e : m_elements)
        for (Point& p : e.points) p = t.Apply(p);
    m_current = t.Apply(m_current);
    m_subpathStart = t.Apply(m_subpathStart);
}

}  // namespace ui
