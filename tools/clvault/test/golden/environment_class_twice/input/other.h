/*
 * Declares List a second time, here with no members of its own.
 */
#include "base.h"
class List : public Base {
};
