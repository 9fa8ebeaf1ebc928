// Square.hpp: a square with its sides parallel to the axes.
#ifndef GEO_SQUARE_HPP
#define GEO_SQUARE_HPP

#include "Shape.hpp"

namespace geo {

/** A square of a given side. */
class Square : public Shape {
public:
    Square(Point at, double side);
    /// The side times itself.
    double area() const override;

private:
    double side;
};

} // namespace geo

#endif
