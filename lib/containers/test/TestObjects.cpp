// Registration of the test element classes.
#include "TestObjects.h"

ZQ_DEFINE_CLASS(Keyed, Object)
