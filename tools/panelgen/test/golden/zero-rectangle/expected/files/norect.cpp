/*`includes``*/
#include "norect.h"
#include "textbox.h"
/*`*/
Norect::Norect() : Dialog(/*`args``*/0, 0, 0, 0/*`*/) {
/*`source``*/
	setTitle("");
	pIdcX = new TextBox(0.000000F,0.000000F,0.000000F,0.000000F,(Window*)this);
	pIdcX->putText("x");
/*`*/
}
