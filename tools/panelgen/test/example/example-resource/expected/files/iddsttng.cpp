// iddsttng.cpp: builds the controls of the dialog class IddSettings.
//
// Made by panelgen from a dialog script; see iddsttng.h for what a new
// conversion replaces and what it keeps.
#include "resource.h"
/*`includes``*/
#include "iddsttng.h"
#include "textbox.h"
#include "editline.h"
#include "editbox.h"
#include "exclgrp.h"
#include "radibttn.h"
#include "inclgrp.h"
#include "checkbox.h"
#include "group.h"
#include "tristate.h"
#include "scrollbr.h"
#include "combobox.h"
#include "listbox.h"
#include "colrbttn.h"
#include "pushbttn.h"
/*`*/

IddSettings::IddSettings(Window* parent)
    : Dialog(parent, /*`args``*/"IDD_SETTINGS"/*`*/)
{
/*`source``*/
	pIdcNameLabel = new TextBox((unsigned)IDC_NAME_LABEL,this);
	pIdcName = new EditLine((unsigned)IDC_NAME,this);
	pIdcNotesLabel = new TextBox((unsigned)IDC_NOTES_LABEL,this);
	pIdcNotes = new EditBox((unsigned)IDC_NOTES,this);
	pText101 = new TextBox((unsigned)101,this);
	pIdcState = new TextBox((unsigned)IDC_STATE,this);
	pIdcPath = new EditLine((unsigned)IDC_PATH,this);
	pIdcTitle = new EditLine((unsigned)IDC_TITLE,this);
	pIdcColour = new ExclusiveGroup((unsigned)IDC_COLOUR,this);
	pIdcColour->addControl(new RadioButton(IDC_RED,pIdcColour));
	pIdcColour->addControl(new RadioButton(IDC_GREEN,pIdcColour));
	pIdcColour->addControl(new RadioButton(IDC_BLUE,pIdcColour));
	pIdcShow = new InclusiveGroup((unsigned)IDC_SHOW,this);
	pIdcShow->addControl(new CheckBox(IDC_TOOLBAR,pIdcShow));
	pIdcShow->addControl(new CheckBox(IDC_STATUSBAR,pIdcShow));
	pIdcUnits = new Group((unsigned)IDC_UNITS,this);
	pIdcUnits->addControl(new RadioButton(IDC_METRIC,pIdcUnits));
	pIdcUnits->addControl(new CheckBox(IDC_ROUND,pIdcUnits));
	pIdcUnits->addControl(new TriState(IDC_GRID,pIdcUnits));
	pIdcUnits->addControl(new TextBox(IDC_SCALE_LABEL,pIdcUnits));
	pIdcUnits->addControl(new ScrollBar(IDC_SCALE,pIdcUnits));
	pIdcFont = new ComboBox((unsigned)IDC_FONT,this);
	pIdcSize = new ComboBox((unsigned)IDC_SIZE,this);
	pIdcRecent = new ComboBox((unsigned)IDC_RECENT,this);
	pIdcZoom = new ComboBox((unsigned)IDC_ZOOM,this);
	pIdcFiles = new ListBox((unsigned)IDC_FILES,this);
	pIdcHistory = new ListBox((unsigned)IDC_HISTORY,this);
	pIdcLevel = new ScrollBar((unsigned)IDC_LEVEL,this);
	pIdcPick = new ColorButton((unsigned)IDC_PICK,this);
	pIdok = new PushButton((unsigned)IDOK,this);
	pIdcancel = new PushButton((unsigned)IDCANCEL,this);
	pButton9 = new PushButton((unsigned)9,this);
/*`*/
}
