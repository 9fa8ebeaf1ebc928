// Cart.h
#ifndef CART_H
#define CART_H

#include "Axle.hxx"

/// A cart on two axles.
class Cart {
public:
    /// Moves it forward.
    void roll(int degrees);
    Axle front;
    Axle back;
};

#endif
