#include "base.h"
// A point
struct Pt : Base {
    int x, y;
    int norm() const;
private:
    int cache;
};  
