#include "ui/region.h"

#include <cmath>

namespace ui {

namespace {

double Area(const Rect& r) { return std::fabs(r.width() * r.height()); }

// Whether two rectangles are better painted as their box: they meet, or
// the box wastes little beside them.
bool WorthJoining(const Rect& a, const Rect& b) {
    if (a.Intersects(b)) return true;
    return Area(a.Union(b)) <= 1.25 * (Area(a) + Area(b));
}

}  // namespace

void Region::AddAll() {
    m_all = true;
    m_rects.clear();
}

void Region::Clear() {
    m_all = false;
    m_rects.clear();
}

void Region::Add(const Rect& rect) {
    if (m_all) return;
    Rect r = rect.Standardized();
    if (r.IsEmpty() || !std::isfinite(r.x()) || !std::isfinite(r.y()) ||
        !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return;
    // Joining may make the box meet others: keep joining until it stands
    // alone.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < m_rects.size(); ++i)
            if (WorthJoining(m_rects[i], r)) {
                r = r.Union(m_rects[i]);
                m_rects.erase(m_rects.begin() + std::ptrdiff_t(i));
                joined = true;
                break;
            }
    }
    m_rects.push_back(r);
    if (m_rects.size() > kMaxRects) {
        Rect box = Bounds();
        m_rects.assign(1, box);
    }
}

Rect Region::Bounds() const {
    Rect box;
    for (const Rect& r : m_rects) box = box.Union(r);
    return box;
}

bool Region::Intersects(const Rect& rect) const {
    if (m_all) return !rect.IsEmpty();
    for (const Rect& r : m_rects)
        if (r.Intersects(rect)) return true;
    return false;
}

Region Region::ClippedTo(const Rect& area) const {
    Region out;
    if (m_all) {
        out.Add(area);
        return out;
    }
    for (const Rect& r : m_rects) out.Add(r.Intersection(area));
    return out;
}

std::vector<Rect> PixelRects(const Region& region, double pixelsPerPoint) {
    std::vector<Rect> out;
    for (const Rect& r : region.rects()) {
        // A hair of tolerance, so that a rectangle on whole pixels after
        // scaling (10.5 points at 2) does not grow by a pixel from rounding.
        auto low = [&](double v) { return std::floor(v * pixelsPerPoint + 1e-6); };
        auto high = [&](double v) { return std::ceil(v * pixelsPerPoint - 1e-6); };
        double x0 = low(r.MinX()), y0 = low(r.MinY());
        double x1 = high(r.MaxX()), y1 = high(r.MaxY());
        if (x1 > x0 && y1 > y0) out.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    return out;
}

}  // namespace ui
