/*`includes``*/
#include "wide.h"
#include "textbox.h"
/*`*/
Wide::Wide() : Dialog(/*`args``*/0, 0, 0, 50/*`*/) {
/*`source``*/
	setTitle("");
	pIdcY = new TextBox(0.000000F,0.200000F,0.000000F,0.100000F,(Window*)this);
	pIdcY->putText("y");
/*`*/
}
