// `file`.cpp: builds the controls of the dialog class `dialog`.
//
// Made by panelgen from a dialog script; see `file`.h for what a new
// conversion replaces and what it keeps.
#include "resource.h"
/*`includes`*/

`dialog`::`dialog`(Window* parent)
    : Dialog(parent, /*`args`*/)
{
/*`source`*/
}
