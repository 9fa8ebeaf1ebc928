// Axle.hxx
#ifndef AXLE_HXX
#define AXLE_HXX

#include "Wheel.hh"

/// Two wheels on one axle.
class Axle {
public:
    void turn(int degrees);
    Wheel left;
    Wheel right;
};

#endif
