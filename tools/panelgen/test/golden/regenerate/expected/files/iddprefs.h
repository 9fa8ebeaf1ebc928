// iddprefs.h: the dialog class IddPrefs.
//
// Made by panelgen from a dialog script. panelgen fills the regions that
// begin with a comment naming them (classes, controls) and end at the next
// comment; converting the script again replaces those regions and keeps the
// rest of this file as you wrote it. Text between two back-ticks counts as a
// region too and is removed, so keep that character out of your own text.
#ifndef IddPrefs_H
#define IddPrefs_H

#include "dialog.h"

/*`classes``*/
class TextBox;
class EditLine;
class CheckBox;
class PushButton;
/*`*/

class IddPrefs : public Dialog {
public:
    explicit IddPrefs(Window* parent = 0);
    void save();

private:
/*`controls``*/
	TextBox *pIdcNameLabel;
	EditLine *pIdcName;
	CheckBox *pIdcRemember;
	PushButton *pIdok;
/*`*/
    int remembered; // set by 
};

#endif
