#include "list.h"
defineClass(List,Base)
int List::size(int n)
{
    return n;
}
