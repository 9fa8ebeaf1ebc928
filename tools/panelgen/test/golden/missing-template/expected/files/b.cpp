/*`includes``*/
#include "b.h"
#include "textbox.h"
/*`*/
B::B() : Dialog(/*`args``*/0, 0, 100, 50/*`*/) {
/*`source``*/
	setTitle("");
	pIdcT = new TextBox(0.100000F,0.200000F,0.200000F,0.200000F,(Window*)this);
	pIdcT->putText("t");
/*`*/
}
