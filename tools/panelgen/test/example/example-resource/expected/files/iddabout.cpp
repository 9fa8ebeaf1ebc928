// iddabout.cpp: builds the controls of the dialog class IddAbout.
//
// Made by panelgen from a dialog script; see iddabout.h for what a new
// conversion replaces and what it keeps.
#include "resource.h"
/*`includes``*/
#include "iddabout.h"
#include "textbox.h"
#include "pushbttn.h"
/*`*/

IddAbout::IddAbout(Window* parent)
    : Dialog(parent, /*`args``*/"IDD_ABOUT"/*`*/)
{
/*`source``*/
	pIdcAboutTitle = new TextBox((unsigned)IDC_ABOUT_TITLE,this);
	pIdcAboutText = new TextBox((unsigned)IDC_ABOUT_TEXT,this);
	pIdok = new PushButton((unsigned)IDOK,this);
/*`*/
}
