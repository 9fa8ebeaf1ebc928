/*`includes``*/
#include "overlap.h"
#include "group.h"
#include "exclgrp.h"
#include "radibttn.h"
#include "checkbox.h"
#include "inclgrp.h"
/*`*/
Overlap::Overlap() : Dialog(/*`args``*/0, 0, 200, 120/*`*/) {
/*`source``*/
	setTitle("");
	pIdcLeft = new Group("Left",0.050000F,0.083333F,0.500000F,0.666667F,(Window*)this);
	pIdcRight = new ExclusiveGroup((Class *)0,"Right",0.500000F,0.250000F,1.200000F,1.000000F,(Window*)pIdcLeft);
	pIdcBoth = new RadioButton(0.083333F,0.125000F,0.250000F,0.125000F,(Window*)pIdcRight);
	pIdcBoth->putText("Both");
	pIdcRight->addControl(pIdcBoth);
	pIdcRightOnly = new RadioButton(0.750000F,0.875000F,0.166667F,0.100000F,(Window*)pIdcRight);
	pIdcRightOnly->putText("Right only");
	pIdcRight->addControl(pIdcRightOnly);
	pIdcLeft->addControl(pIdcRight);
	pIdcLeftOnly = new RadioButton(0.100000F,0.125000F,0.300000F,0.125000F,(Window*)pIdcLeft);
	pIdcLeftOnly->putText("Left only");
	pIdcLeft->addControl(pIdcLeftOnly);
	pIdcShared = new CheckBox(0.100000F,0.750000F,0.200000F,0.125000F,(Window*)pIdcLeft);
	pIdcShared->putText("Shared");
	pIdcLeft->addControl(pIdcShared);
	pIdcAcross = new InclusiveGroup((Class *)0,"Across",0.000000F,0.500000F,0.250000F,0.416667F,(Window*)this);
	pIdcAcrossOnly = new CheckBox(0.100000F,0.800000F,0.400000F,0.160000F,(Window*)pIdcAcross);
	pIdcAcrossOnly->putText("Across only");
	pIdcAcross->addControl(pIdcAcrossOnly);
/*`*/
}
