#include "list.h"
class Item : public List {
public:
    int x;
};
