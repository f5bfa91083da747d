// Anti-aliased filling of small polygons straight into 32-bit premultiplied
// ARGB pixels: each pixel takes the colour by the share of its area the
// polygon covers. The strokes of long chart lines are hundreds of tiny
// quadrilaterals; filled here each costs a few dozen pixel updates instead
// of a trip through a general rasteriser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/geometry.h"

namespace ui {

// Pixels to draw into: rows of `stride` pixels, and the part of them that
// may change, [clipX0, clipX1) x [clipY0, clipY1).
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int stride = 0;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

class CoverageFiller {
public:
    // The largest box (in pixels) a polygon may span; a larger one is left
    // to the caller.
    static constexpr int kMaxArea = 1 << 16;

    // True when a polygon with corners in pixel coordinates fits the box
    // limit (and its coordinates are finite).
    static bool Fits(const Point* corners, size_t count);

    // Blends an opaque-or-translucent premultiplied colour over the pixels
    // the polygon (non-zero winding, any orientation) covers, each by its
    // covered share of area. A polygon that does not fit is not drawn.
    void Fill(PixelTarget& target, const Point* corners, size_t count, uint32_t premultiplied);

private:
    void AddEdge(Point a, Point b);
    // Makes m_scaled the colour's table.
    void PrepareColor(uint32_t premultiplied);

    std::vector<float> m_cells;  // signed area added per pixel, row by row
    // Per row, the first and last cell an edge added to (first > last: none).
    std::vector<int> m_rowFirst, m_rowLast;
    int m_x0 = 0, m_y0 = 0, m_width = 0, m_height = 0;
    // The last colour filled, times each coverage byte (source-over's
    // source for a pixel of that coverage).
    uint32_t m_scaled[256] = {};
    uint32_t m_color = 0;
    bool m_colorReady = false;
};

}  // namespace ui
