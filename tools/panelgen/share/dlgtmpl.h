// `file`.h: the dialog class `dialog`.
//
// Made by panelgen from a dialog script. Each region that panelgen fills
// starts with a comment holding its name and ends with an empty-looking
// comment; a new conversion of the script replaces those regions and keeps
// everything else in this file as you wrote it.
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
