// ColorButton: the example project's own button class, named by the text of
// a CONTROL statement of class "button" in example.dlg.
#ifndef COLRBTTN_H
#define COLRBTTN_H

#include "pushbttn.h"

class ColorButton : public PushButton {
public:
    using PushButton::PushButton;
};

#endif
