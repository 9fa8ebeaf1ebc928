// Cart.C
#include "Cart.h"

void Cart::roll(int degrees) {
    front.turn(degrees);
    back.turn(degrees);
}
