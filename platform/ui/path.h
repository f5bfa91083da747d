// A path of the drawing context: moves, lines, curves and closes, kept in
// the context's device space (points are transformed as they are added, so
// a path survives later changes of the current transform).
#pragma once

#include <vector>

#include "ui/geometry.h"

namespace ui {

struct PathElement {
    enum class Kind { kMove, kLine, kQuad, kCubic, kClose };
    Kind kind;
    Point points[3];  // kLine/kMove: 1, kQuad: 2 (control, end), kCubic: 3
};

class Path {
public:
    void MoveTo(Point p);
    // A line from the current point; a path without one starts at p.
    void LineTo(Point p);
    void QuadTo(Point control, Point end);
    void CubicTo(Point c1, Point c2, Point end);
    void Close();
    void Clear();
    // Adds every element of another path.
    void Append(const Path& other);

    // A closed rectangle with corners rounded by the radius (at most half
    // the shorter side; 0 gives the plain rectangle).
    static Path RoundedRect(const Rect& r, double radius);

    bool IsEmpty() const { return m_elements.empty(); }
    bool HasCurrentPoint() const { return m_bHasCurrent; }
    Point CurrentPoint() const { return m_current; }
    const std::vector<PathElement>& elements() const { return m_elements; }
    // The box around every point, control points included.
    Rect Bounds() const;
    // Whether the path is exactly one closed axis-aligned rectangle.
    bool IsRect(Rect* pRect) const;
    // The path with every point transformed.
    Path Transformed(const AffineTransform& t) const;
    // Makes this path another one transformed, keeping this one's storage
    // (a replay reuses one path for every call).
    void AssignTransformed(const Path& other, const AffineTransform& t);

private:
    std::vector<PathElement> m_elements;
    Point m_current;
    Point m_subpathStart;
    bool m_bHasCurrent = false;
};

}  // namespace ui
