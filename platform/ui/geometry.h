// Geometry of the screens: points, sizes, rectangles, edge insets and affine
// transforms, in points with y growing downward.
#pragma once

#include <optional>
#include <string>

namespace ui {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}
    bool operator==(const Rect&) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // Edges of the rectangle made standard (a negative size flips it).
    // Inline: the painter asks them per drawn shape. The comparisons are
    // std::min's and std::max's (a side that is not a number gives origin).
    double MinX() const {
        const double end = origin.x + size.width;
        return end < origin.x ? end : origin.x;
    }
    double MaxX() const {
        const double end = origin.x + size.width;
        return origin.x < end ? end : origin.x;
    }
    double MinY() const {
        const double end = origin.y + size.height;
        return end < origin.y ? end : origin.y;
    }
    double MaxY() const {
        const double end = origin.y + size.height;
        return origin.y < end ? end : origin.y;
    }
    double MidX() const { return (MinX() + MaxX()) / 2; }
    double MidY() const { return (MinY() + MaxY()) / 2; }
    Point Center() const { return {MidX(), MidY()}; }
    bool IsEmpty() const { return size.width == 0 || size.height == 0; }

    // The same rectangle with a non-negative size.
    Rect Standardized() const;
    // Inside means min <= p < max, as for pixels.
    bool Contains(Point p) const;
    bool Contains(const Rect& r) const;
    bool Intersects(const Rect& r) const;
    // Empty (zero size at the origin) when the two do not meet.
    Rect Intersection(const Rect& r) const;
    Rect Union(const Rect& r) const;
    Rect Inset(double dx, double dy) const;
    Rect Inset(const EdgeInsets& insets) const;
    Rect Offset(double dx, double dy) const;
    // The smallest rectangle with whole-number edges that holds this one.
    Rect Integral() const;
};

// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const AffineTransform&) const = default;
    static AffineTransform Identity() { return {}; }
    static AffineTransform Translation(double tx, double ty);
    static AffineTransform Scale(double sx, double sy);
    // Turns by the angle in radians; positive turns clockwise on the screen
    // (y grows downward).
    static AffineTransform Rotation(double radians);

    bool IsIdentity() const { return *this == AffineTransform{}; }
    // This transform followed by other.
    AffineTransform Concat(const AffineTransform& other) const;
    // Shorthands: the operation applied before this transform.
    AffineTransform Translated(double tx, double ty) const;
    AffineTransform Scaled(double sx, double sy) const;
    AffineTransform Rotated(double radians) const;
    // Nothing when the transform is not invertible (a zero scale).
    std::optional<AffineTransform> Inverted() const;
    double Determinant() const { return a * d - b * c; }

    Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size ApplyToSize(Size s) const;
    // The bounding box of the transformed rectangle.
    Rect ApplyToRect(const Rect& r) const;
};

// Texts for logs, tree dumps and test messages: "(x,y)", "(x,y,w,h)".
std::string ToString(Point p);
std::string ToString(Size s);
std::string ToString(const Rect& r);
std::string ToString(const AffineTransform& t);

// Values between two, for animations: t = 0 gives from, 1 gives to.
double Lerp(double from, double to, double t);
Rect Lerp(const Rect& from, const Rect& to, double t);
AffineTransform Lerp(const AffineTransform& from, const AffineTransform& to, double t);

}  // namespace ui
