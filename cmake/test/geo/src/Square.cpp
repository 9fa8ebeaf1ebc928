// Square.cpp
#include <geo/Square.hpp>

namespace geo {

Square::Square(Point at, double side) : Shape(at), side(side) {}

/// Never negative.
double Square::area() const {
    return side * side;
}

} // namespace geo
