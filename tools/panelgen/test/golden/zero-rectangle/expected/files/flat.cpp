/*`includes``*/
#include "flat.h"
#include "exclgrp.h"
#include "radibttn.h"
/*`*/
Flat::Flat() : Dialog(/*`args``*/0, 0, 100, 100/*`*/) {
/*`source``*/
	setTitle("");
	pIdcZ = new ExclusiveGroup((Class *)0,"Z",0.100000F,0.100000F,0.000000F,0.000000F,(Window*)this);
	pIdcR = new RadioButton(0.000000F,0.000000F,0.000000F,0.000000F,(Window*)pIdcZ);
	pIdcR->putText("r");
	pIdcZ->addControl(pIdcR);
/*`*/
}
