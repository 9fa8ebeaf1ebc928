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
    : Dialog(parent, /*`args``*/20, 20, 160, 60/*`*/)
{
/*`source``*/
	setTitle("About the example");
	pIdcAboutTitle = new TextBox(0.062500F,0.166667F,0.875000F,0.166667F,(Window*)this);
	pIdcAboutTitle->align(Center);
	pIdcAboutTitle->putText("Example project");
	pIdcAboutText = new TextBox(0.062500F,0.400000F,0.875000F,0.166667F,(Window*)this);
	pIdcAboutText->putText("Made with panelgen.");
	pIdok = new PushButton(0.343750F,0.666667F,0.312500F,0.233333F,(Window*)this);
	pIdok->setDefault(TRUE);
	pIdok->putText("OK");
/*`*/
}
