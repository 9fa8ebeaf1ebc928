// Axle.cxx
#include "Axle.hxx"

/// Turns both wheels alike.
void Axle::turn(int degrees) {
    left.turn(degrees);
    right.turn(degrees);
}
