// iddsttng.h: the dialog class IddSettings.
//
// Made by panelgen from a dialog script. panelgen fills the regions that
// begin with a comment naming them (classes, controls) and end at the
// closing back-tick of the comment after them; converting the script again
// replaces those regions and keeps the rest of this file as you wrote it.
// Text between two back-ticks counts as a region too and is removed, so keep
// that character out of your own text.
#ifndef IddSettings_H
#define IddSettings_H

#include "dialog.h"

/*`classes``*/
class TextBox;
class EditLine;
class EditBox;
class ExclusiveGroup;
class RadioButton;
class InclusiveGroup;
class CheckBox;
class Group;
class TriState;
class ScrollBar;
class ComboBox;
class ListBox;
class ColorButton;
class PushButton;
/*`*/

class IddSettings : public Dialog {
public:
    explicit IddSettings(Window* parent = 0);

private:
/*`controls``*/
	TextBox *pIdcNameLabel;
	EditLine *pIdcName;
	TextBox *pIdcNotesLabel;
	EditBox *pIdcNotes;
	TextBox *pText101;
	TextBox *pIdcState;
	EditLine *pIdcPath;
	EditLine *pIdcTitle;
	ExclusiveGroup *pIdcColour;
	InclusiveGroup *pIdcShow;
	Group *pIdcUnits;
	ComboBox *pIdcFont;
	ComboBox *pIdcSize;
	ComboBox *pIdcRecent;
	ComboBox *pIdcZoom;
	ListBox *pIdcFiles;
	ListBox *pIdcHistory;
	ScrollBar *pIdcLevel;
	ColorButton *pIdcPick;
	PushButton *pIdok;
	PushButton *pIdcancel;
	PushButton *pButton9;
/*`*/
};

#endif
