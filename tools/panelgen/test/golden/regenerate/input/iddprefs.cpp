// iddprefs.cpp: builds the controls of the dialog class IddPrefs.
//
// Made by panelgen from a dialog script; see iddprefs.h for what a new
// conversion replaces and what it keeps.
#include "resource.h"
/*`includes``*/
#include "iddprefs.h"
#include "textbox.h"
#include "editline.h"
#include "pushbttn.h"
/*`*/

IddPrefs::IddPrefs(Window* parent)
    : Dialog(parent, /*`args``*/0, 0, 200, 100/*`*/)
{
/*`source``*/
	setTitle("Preferences");
	pIdcNameLabel = new TextBox(0.050000F,0.100000F,0.200000F,0.100000F,(Window*)this);
	pIdcNameLabel->putText("Name:");
	pIdcName = new EditLine(0.300000F,0.100000F,0.500000F,0.120000F,(Window*)this);
	pIdok = new PushButton(0.700000F,0.800000F,0.250000F,0.140000F,(Window*)this);
	pIdok->setDefault(TRUE);
	pIdok->putText("OK");
/*`*/
}

// Writes the settings back.
void IddPrefs::save()
{
}
