/*
 * Defines the one member of Sprite, which returns null every time.
 */
#include "sprite.h"
const Texture* Sprite::texture() const { return nullptr; }
