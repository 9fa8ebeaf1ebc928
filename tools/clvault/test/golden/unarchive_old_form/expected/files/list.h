#include "base.h"
// A list
class List : public Base {
public:
    int count;
};
