/*`includes``*/
#include "edge.h"
#include "exclgrp.h"
#include "radibttn.h"
/*`*/
Edge::Edge() : Dialog(/*`args``*/0, 0, 200, 100/*`*/) {
/*`source``*/
	setTitle("");
	pBox = new ExclusiveGroup((Class *)0,"Edge",0.050000F,0.100000F,0.500000F,0.500000F,(Window*)this);
	pOnright = new RadioButton(1.000000F,0.200000F,0.200000F,0.200000F,(Window*)pBox);
	pOnright->putText("right");
	pBox->addControl(pOnright);
	pOnbottom = new RadioButton(0.100000F,1.000000F,0.200000F,0.200000F,(Window*)pBox);
	pOnbottom->putText("bottom");
	pBox->addControl(pOnbottom);
	pOutside = new RadioButton(0.555000F,0.200000F,0.100000F,0.100000F,(Window*)this);
	pOutside->putText("outside");
/*`*/
}
