/*`includes``*/
#include "first.h"
/*`*/
First::First() : Dialog(/*`args``*/0, 0, 100, 50/*`*/) {
/*`source``*/
	setTitle("");
/*`*/
}
