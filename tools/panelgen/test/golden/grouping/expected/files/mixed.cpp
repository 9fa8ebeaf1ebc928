/*`includes``*/
#include "mixed.h"
#include "inclgrp.h"
#include "radibttn.h"
#include "checkbox.h"
#include "exclgrp.h"
#include "group.h"
#include "pushbttn.h"
/*`*/
Mixed::Mixed() : Dialog(/*`args``*/0, 0, 200, 100/*`*/) {
/*`source``*/
	setTitle("");
	pB1 = new InclusiveGroup((Class *)0,"Last check",0.000000F,0.000000F,0.250000F,0.500000F,(Window*)this);
	pR1 = new RadioButton(0.200000F,0.200000F,0.400000F,0.200000F,(Window*)pB1);
	pR1->putText("r");
	pB1->addControl(pR1);
	pK1 = new CheckBox(0.200000F,0.600000F,0.400000F,0.200000F,(Window*)pB1);
	pK1->putText("c");
	pB1->addControl(pK1);
	pB2 = new ExclusiveGroup((Class *)0,"Last radio",0.300000F,0.000000F,0.250000F,0.500000F,(Window*)this);
	pK2 = new CheckBox(0.200000F,0.200000F,0.400000F,0.200000F,(Window*)pB2);
	pK2->putText("c");
	pB2->addControl(pK2);
	pR2 = new RadioButton(0.200000F,0.600000F,0.400000F,0.200000F,(Window*)pB2);
	pR2->putText("r");
	pB2->addControl(pR2);
	pB3 = new Group("Plain",0.600000F,0.000000F,0.250000F,0.500000F,(Window*)this);
	pR3 = new RadioButton(0.200000F,0.200000F,0.400000F,0.200000F,(Window*)pB3);
	pR3->putText("r");
	pB3->addControl(pR3);
	pP3 = new PushButton(0.200000F,0.500000F,0.400000F,0.200000F,(Window*)pB3);
	pP3->putText("p");
	pB3->addControl(pP3);
	pR4 = new RadioButton(0.200000F,0.800000F,0.400000F,0.200000F,(Window*)pB3);
	pR4->putText("r");
	pB3->addControl(pR4);
/*`*/
}
