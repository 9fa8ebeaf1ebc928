/*`includes``*/
#include "iddsttn2.h"
#include "pushbttn.h"
/*`*/
IddSettingsPage2::IddSettingsPage2() : Dialog(/*`args``*/0, 0, 100, 50/*`*/) {
/*`source``*/
	setTitle("Page 2");
	pIdok = new PushButton(0.100000F,0.200000F,0.400000F,0.280000F,(Window*)this);
	pIdok->setDefault(TRUE);
	pIdok->putText("OK");
/*`*/
}
