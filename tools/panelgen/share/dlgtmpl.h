// `file`.h: the dialog class `dialog`.
//
// Made by panelgen from a dialog script. panelgen fills the regions that
// begin with a comment naming them (classes, controls) and end at the
// closing back-tick of the comment after them; converting the script again
// replaces those regions and keeps the rest of this file as you wrote it.
// Text between two back-ticks counts as a region too and is removed, so keep
// that character out of your own text.
#ifndef `dialog`_H
#define `dialog`_H

#include "dialog.h"

/*`classes`*/

class `dialog` : public Dialog {
public:
    explicit `dialog`(Window* parent = 0);

private:
/*`controls`*/
};

#endif
