/*`includes``*/
#include "corner.h"
#include "group.h"
#include "exclgrp.h"
#include "radibttn.h"
/*`*/
Corner::Corner() : Dialog(/*`args``*/0, 0, 100, 100/*`*/) {
/*`source``*/
	setTitle("");
	pIdcLarge = new Group("Large",0.100000F,0.100000F,0.800000F,0.800000F,(Window*)this);
	pIdcSmall = new ExclusiveGroup((Class *)0,"Small",0.000000F,0.000000F,0.500000F,0.500000F,(Window*)pIdcLarge);
	pIdcInBoth = new RadioButton(0.250000F,0.250000F,0.500000F,0.250000F,(Window*)pIdcSmall);
	pIdcInBoth->putText("In both");
	pIdcSmall->addControl(pIdcInBoth);
	pIdcLarge->addControl(pIdcSmall);
	pIdcInLarge = new RadioButton(0.625000F,0.625000F,0.250000F,0.125000F,(Window*)pIdcLarge);
	pIdcInLarge->putText("In large");
	pIdcLarge->addControl(pIdcInLarge);
/*`*/
}
