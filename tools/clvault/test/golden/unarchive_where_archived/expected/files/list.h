#include "base.h"
#include <stdio.h>
// A list
class List : public Base {
public:
    int count;
    /* number of items */
    int size(int n);
};
