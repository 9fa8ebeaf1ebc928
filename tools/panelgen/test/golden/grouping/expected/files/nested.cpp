/*`includes``*/
#include "nested.h"
#include "group.h"
#include "exclgrp.h"
#include "radibttn.h"
/*`*/
Nested::Nested() : Dialog(/*`args``*/0, 0, 200, 100/*`*/) {
/*`source``*/
	setTitle("");
	pOuter = new Group("Outer",0.000000F,0.000000F,0.500000F,1.000000F,(Window*)this);
	pInner = new ExclusiveGroup((Class *)0,"Inner",0.100000F,0.100000F,0.500000F,0.500000F,(Window*)pOuter);
	pR = new RadioButton(0.200000F,0.200000F,0.400000F,0.200000F,(Window*)pInner);
	pR->putText("r");
	pInner->addControl(pR);
	pOuter->addControl(pInner);
/*`*/
}
