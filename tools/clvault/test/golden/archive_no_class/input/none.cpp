#include "none.h"
