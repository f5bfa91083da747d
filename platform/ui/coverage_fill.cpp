#include "ui/coverage_fill.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// All four bytes of a pixel times f / 255, rounded, two bytes at a time.
inline uint32_t MulPixel(uint32_t p, uint32_t f) {
    uint32_t rb = (p & 0xff00ff) * f;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint32_t ag = ((p >> 8) & 0xff00ff) * f;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return ag | rb;
}

}  // namespace

namespace {

// Whether corners make a polygon the filler takes, and their box.
bool FitsWithin(const Point* corners, size_t count, double& x0, double& y0, double& x1,
                double& y1) {
    if (count < 3) return false;
    x0 = x1 = corners[0].x;
    y0 = y1 = corners[0].y;
    // A corner not a number would slip past the box's bounds (no comparison
    // takes it), but not past the sum of every coordinate, which it makes
    // not a number (an infinite one makes it infinite or not a number).
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const Point p = corners[i];
        sum += p.x + p.y;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (!std::isfinite(sum)) return false;
    const double w = std::floor(x1) - std::floor(x0) + 3, h = std::ceil(y1) - std::floor(y0);
    return w * h <= CoverageFiller::kMaxArea && std::fabs(x0) < 1e6 && std::fabs(y0) < 1e6;
}

}  // namespace

bool CoverageFiller::Fits(const Point* corners, size_t count) {
    double x0, y0, x1, y1;
    return FitsWithin(corners, count, x0, y0, x1, y1);
}

void CoverageFiller::AddEdge(Point a, Point b) {
    // The signed area an edge adds to the cells to its right, line by line
    // (the accumulation scheme of outline font rasterisers): summed along
    // a row, the cells give each pixel's winding-weighted covered share.
    // Coordinates are taken from the box's corner, so none is negative and
    // a whole part is a plain conversion (no calls into the maths library
    // in the loop; a steep line of a chart passes many rows). The cells,
    // the row bounds and the box are read through locals: the compiler
    // cannot tell the bounds' stores from the box's members and would
    // load those again at every row.
    a.x -= m_x0, b.x -= m_x0, a.y -= m_y0, b.y -= m_y0;
    if (a.y == b.y) return;
    double dir = 1;
    if (a.y > b.y) {
        std::swap(a, b);
        dir = -1;
    }
    const int width = m_width;
    float* const cells = m_cells.data();
    int* const rowFirst = m_rowFirst.data();
    int* const rowLast = m_rowLast.data();
    const double dxdy = (b.x - a.x) / (b.y - a.y);
    // Every edge lies left of this; a rounding past it stays in the row.
    const double right = width - 2;
    double x = a.x;
    const int yLast = int(b.y);
    const int yEnd = std::min(m_height, double(yLast) < b.y ? yLast + 1 : yLast);
    for (int y = std::max(0, int(a.y)); y < yEnd; ++y) {
        float* row = cells + size_t(y) * size_t(width);
        const double dy = std::min(double(y + 1), b.y) - std::max(double(y), a.y);
        const double xNext = x + dxdy * dy;
        const double d = dy * dir;
        const double lo = std::clamp(std::min(x, xNext), 0.0, right);
        const double hi = std::clamp(std::max(x, xNext), 0.0, right);
        const int i0 = int(lo);
        const double loFloor = i0;
        const int i1 = double(int(hi)) < hi ? int(hi) + 1 : int(hi);
        const double hiCeil = i1;
        rowFirst[y] = std::min(rowFirst[y], i0);
        rowLast[y] = std::max(rowLast[y], std::max(i0 + 1, i1));
        if (i1 <= i0 + 1) {
            // Within one pixel: the part left of the edge's middle stays in it.
            const double mid = 0.5 * (lo + hi) - loFloor;
            row[i0] += float(d - d * mid);
            row[i0 + 1] += float(d * mid);
        } else {
            const double s = 1 / (hi - lo);
            const double f0 = lo - loFloor;
            const double a0 = 0.5 * s * (1 - f0) * (1 - f0);
            const double f1 = hi - hiCeil + 1;
            const double am = 0.5 * s * f1 * f1;
            row[i0] += float(d * a0);
            if (i1 == i0 + 2) {
                row[i0 + 1] += float(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - f0);
                row[i0 + 1] += float(d * (a1 - a0));
                const float inner = float(d * s);
                for (int i = i0 + 2; i < i1 - 1; ++i) row[i] += inner;
                const double a2 = a1 + (i1 - i0 - 3) * s;
                row[i1 - 1] += float(d * (1 - a2 - am));
            }
            row[i1] += float(d * am);
        }
        x = xNext;
    }
}

void CoverageFiller::PrepareColor(uint32_t premultiplied) {
    // The colour scaled by every coverage, made once a colour: a chart line
    // is hundreds of polygons of one colour, and each partly covered pixel
    // would otherwise scale it again. Full coverage takes the colour itself.
    if (m_colorReady && m_color == premultiplied) return;
    m_color = premultiplied;
    m_colorReady = true;
    m_scaled[0] = 0;
    for (uint32_t c = 1; c < 255; ++c) m_scaled[c] = MulPixel(premultiplied, c);
    m_scaled[255] = premultiplied;
}

void CoverageFiller::Fill(PixelTarget& target, const Point* corners, size_t count,
                          uint32_t premultiplied) {
    double x0, y0, x1, y1;
    if (!FitsWithin(corners, count, x0, y0, x1, y1)) return;
    m_x0 = int(std::floor(x0));
    m_y0 = int(std::floor(y0));
    // Columns beyond the last for what an edge adds past its own pixel
    // (and for rounding at the right side).
    m_width = int(std::floor(x1)) - m_x0 + 3;
    m_height = int(std::ceil(y1)) - m_y0;
    if (m_height <= 0) return;
    const int cx0 = std::max(m_x0, target.clipX0), cx1 = std::min(m_x0 + m_width, target.clipX1);
    const int cy0 = std::max(m_y0, target.clipY0), cy1 = std::min(m_y0 + m_height, target.clipY1);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    m_cells.assign(size_t(m_width) * size_t(m_height), 0.f);
    m_rowFirst.assign(size_t(m_height), m_width);
    m_rowLast.assign(size_t(m_height), -1);
    for (size_t i = 0; i < count; ++i) AddEdge(corners[i], corners[(i + 1) % count]);
    PrepareColor(premultiplied);
    // Everything the pixel loop reads, in locals: its stores into the
    // pixels could otherwise alias the members, which it would then load
    // again at every pixel.
    const uint32_t* const scaled = m_scaled;
    const int boxX = m_x0, boxY = m_y0, width = m_width;
    const float* const allCells = m_cells.data();
    const int* const rowFirst = m_rowFirst.data();
    const int* const rowLast = m_rowLast.data();
    uint32_t* const pixels = target.pixels;
    const size_t stride = size_t(target.stride);
    // A pixel's share as a byte, from the winding-weighted sum of its row's
    // cells up to it.
    auto coverage = [](double total) {
        return uint32_t(std::min(1.0, std::fabs(total)) * 255 + 0.5);
    };
    // Source-over of the colour scaled by a coverage; an opaque source
    // (the colour itself, fully covering) replaces the pixel.
    auto plot = [scaled](uint32_t& pixel, uint32_t c) {
        const uint32_t src = scaled[c];
        const uint32_t alpha = src >> 24;
        pixel = alpha == 255 ? src : src + MulPixel(pixel, 255 - alpha);
    };
    for (int y = cy0; y < cy1; ++y) {
        // Left of a row's first touched cell the sum is nought, right of its
        // last it no longer changes: only the cells between are walked, and
        // the rest of the row only if that last sum still covers.
        const int firstCell = rowFirst[y - boxY];
        const int first = boxX + firstCell;
        const int last = boxX + rowLast[y - boxY];
        if (first > last) continue;
        const float* cells = allCells + size_t(y - boxY) * size_t(width) + size_t(firstCell);
        uint32_t* out = pixels + size_t(y) * stride;
        double sum = 0;
        // The cells left of the clip still count towards the sum.
        int x = first;
        for (; x < cx0; ++x) sum += *cells++;
        const int end = std::min(cx1, last + 1);
        for (int at = x; at < end; ++at) {
            sum += *cells++;
            const uint32_t c = coverage(sum);
            if (c != 0) plot(out[at], c);
        }
        const int from = std::max(x, end);
        if (from >= cx1) continue;
        // Past the last touched cell every pixel takes the same share: a
        // run of one source.
        const uint32_t c = coverage(sum);
        if (c == 0) continue;
        if (scaled[c] >> 24 == 255) {
            std::fill(out + from, out + cx1, scaled[c]);
            continue;
        }
        for (int at = from; at < cx1; ++at) plot(out[at], c);
    }
}

}  // namespace ui
