#include "shape.hpp"

/** Always none. */
double Shape::area() const
{
    return 0.0;
}
