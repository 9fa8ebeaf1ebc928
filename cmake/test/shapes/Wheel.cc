// Wheel.cc
#include "Wheel.hh"

void Wheel::turn(int degrees) {
    turned = (turned + degrees) % 360;
}

int Wheel::angle() const {
    return turned;
}
