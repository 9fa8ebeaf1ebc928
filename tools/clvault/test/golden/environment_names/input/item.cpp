#include "item.h"
defineClass(Item,List)
