/*`includes``*/
#include "iddmacrs.h"
#include "textbox.h"
#include "combobox.h"
#include "checkbox.h"
#include "prgrssbr.h"
#include "link.h"
#include "pushbttn.h"
/*`*/
IddMacros::IddMacros() : Dialog(/*`args``*/0, 0, 160, 116/*`*/) {
/*`source``*/
	setTitle("Macros");
	pIdcStatic = new TextBox(0.050000F,0.068966F,0.900000F,0.068966F,(Window*)this);
	pIdcStatic->putText("Made with macros");
	pIdcLine = new TextBox(0.050000F,0.172414F,0.900000F,0.068966F,(Window*)this);
	pIdcLine->putText("");
	pIdcLine1 = new TextBox(0.050000F,0.310345F,0.450000F,0.068966F,(Window*)this);
	pIdcLine1->putText("");
	pIdcKind = new ComboBox(StaticDropDn,0.050000F,0.379310F,0.500000F,0.482759F,(Window*)this);
	pIdcKeep = new CheckBox(0.050000F,0.517241F,0.625000F,0.086207F,(Window*)this);
	pIdcKeep->autoToggle(TRUE);
	pIdcKeep->putText("Keep");
	pIdcWide = new ProgressBar(0.050000F,0.637931F,0.900000F,0.068966F,(Window*)this);
	pIdcLink = new Link(0.050000F,0.724138F,0.900000F,0.068966F,(Window*)this);
	pIdcLink->putText("See <a href=\"https://example.org\">the site</a>");
	pIdok = new PushButton(0.100000F,0.793103F,0.400000F,0.137931F,(Window*)this);
	pIdok->setDefault(TRUE);
	pIdok->putText("OK");
	pIdcancel = new PushButton(0.550000F,0.793103F,0.400000F,0.137931F,(Window*)this);
	pIdcancel->putText("Cancel");
/*`*/
}
