/*`includes``*/
#include "incl.h"
#include "inclgrp.h"
#include "checkbox.h"
#include "pushbttn.h"
/*`*/
Incl::Incl() : Dialog(/*`args``*/0, 0, 100, 100/*`*/) {
/*`source``*/
	setTitle("");
	pOpts = new InclusiveGroup((Class *)0,"Options",0.100000F,0.100000F,0.500000F,0.500000F,(Window*)this);
	pC1 = new CheckBox(0.200000F,0.200000F,0.600000F,0.200000F,(Window*)pOpts);
	pC1->putText("One");
	pOpts->addControl(pC1);
	pC2 = new CheckBox(0.200000F,0.600000F,0.600000F,0.200000F,(Window*)pOpts);
	pC2->autoToggle(TRUE);
	pC2->putText("Two");
	pOpts->addControl(pC2);
	pOut = new PushButton(0.700000F,0.700000F,0.200000F,0.100000F,(Window*)this);
	pOut->putText("Out");
/*`*/
}
