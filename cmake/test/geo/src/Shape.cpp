// Shape.cpp
#include <geo/Shape.hpp>

namespace geo {

Shape::Shape(Point at) : origin(at) {}

Point Shape::where() const {
    return origin;
}

} // namespace geo
