#include "pt.h"

int Pt::norm() const
{
    return x + y;
}
