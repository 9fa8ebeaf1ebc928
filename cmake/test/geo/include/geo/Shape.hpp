// Shape.hpp: what every shape of the plane can answer.
#ifndef GEO_SHAPE_HPP
#define GEO_SHAPE_HPP

#include <geo/Point.hpp>

namespace geo {

/** A shape placed at a point. */
class Shape {
public:
    explicit Shape(Point at);
    virtual ~Shape() = default;
    /// The area the shape covers.
    virtual double area() const = 0;
    /// Where the shape is placed.
    Point where() const;

protected:
    Point origin;
};

} // namespace geo

#endif
