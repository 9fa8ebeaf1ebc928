/*
 * Defines the area of a shape as zero, whatever its sides.
 */
#include "shape.hpp"

double Shape::area() const
{
    return 0.0;
}
