/*`includes``*/
#include "iddpage.h"
#include "textbox.h"
#include "editbox.h"
/*`*/
IddPage::IddPage() : Dialog(/*`args``*/0, 0, 152, 108/*`*/) {
/*`source``*/
	setTitle("A page");
	pIdcNote = new TextBox(0.026316F,0.037037F,0.947368F,0.185185F,(Window*)this);
	pIdcNote->align(Center);
	pIdcNote->putText("A note that needs the whole line");
	pIdcPath = new TextBox(0.026316F,0.277778F,0.947368F,0.111111F,(Window*)this);
	pIdcPath->putText("Path");
	pIdcMode = new EditBox(0.026316F,0.416667F,0.947368F,0.111111F,(Window*)this);
/*`*/
}
