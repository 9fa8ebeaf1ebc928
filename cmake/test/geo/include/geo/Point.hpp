// Point.hpp: a point of the plane, written wholly in its header.
#ifndef GEO_POINT_HPP
#define GEO_POINT_HPP

namespace geo {

/// A point given by its two coordinates.
struct Point {
    double x = 0;   ///< Distance from the left edge.
    double y = 0;   ///< Distance from the bottom edge.

    /// The point moved by dx and dy.
    Point moved(double dx, double dy) const { return Point{x + dx, y + dy}; }
};

} // namespace geo

#endif
