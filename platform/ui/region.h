// The part of a screen to paint again: a few rectangles in root points, or
// the whole screen. Views mark it as they change; the paint pass draws only
// the views that meet it, clipped to it.
#pragma once

#include <vector>

#include "ui/geometry.h"

namespace ui {

class Region {
public:
    // Beyond this many rectangles the region becomes their bounding box:
    // each rectangle costs a clipped walk of the tree when painted.
    static constexpr size_t kMaxRects = 8;

    bool IsEmpty() const { return !m_all && m_rects.empty(); }
    // The whole screen (or whatever the painter covers).
    bool IsAll() const { return m_all; }
    void AddAll();
    // Adds a rectangle; empty ones are ignored. Rectangles that overlap
    // one already there, or lie so close that their box is hardly larger
    // than the two, are joined.
    void Add(const Rect& rect);
    void Clear();
    // The rectangles, not overlapping one another; empty when IsAll().
    const std::vector<Rect>& rects() const { return m_rects; }
    // The box around all rectangles (nothing for IsAll()).
    Rect Bounds() const;
    bool Intersects(const Rect& rect) const;
    // The region cut to a rectangle (the screen): IsAll() becomes that
    // rectangle.
    Region ClippedTo(const Rect& area) const;

private:
    bool m_all = false;
    std::vector<Rect> m_rects;
};

// The rectangles of whole pixels that cover a region at a number of pixels
// a point, each rounded outward so that no touched pixel is left out.
std::vector<Rect> PixelRects(const Region& region, double pixelsPerPoint);

}  // namespace ui
