/*`includes``*/
#include "excl.h"
#include "exclgrp.h"
#include "radibttn.h"
/*`*/
Excl::Excl() : Dialog(/*`args``*/0, 0, 200, 100/*`*/) {
/*`source``*/
	setTitle("");
	pGrp = new ExclusiveGroup((Class *)0,"G",0.025000F,0.050000F,0.500000F,0.600000F,(Window*)this);
	pRa = new RadioButton(0.050000F,0.166667F,0.400000F,0.166667F,(Window*)pGrp);
	pRa->putText("A");
	pGrp->addControl(pRa);
	pRb = new RadioButton(0.050000F,0.416667F,0.400000F,0.166667F,(Window*)pGrp);
	pRb->putText("B");
	pGrp->addControl(pRb);
/*`*/
}
