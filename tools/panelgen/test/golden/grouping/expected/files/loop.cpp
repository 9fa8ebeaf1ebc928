/*`includes``*/
#include "loop.h"
#include "group.h"
/*`*/
Loop::Loop() : Dialog(/*`args``*/0, 0, 100, 100/*`*/) {
/*`source``*/
	setTitle("");
	pC = new Group("C",0.000000F,0.000000F,1.000000F,1.000000F,(Window*)this);
	pA = new Group("A",0.100000F,0.100000F,0.500000F,0.500000F,(Window*)pC);
	pB = new Group("B",0.000000F,0.000000F,1.000000F,1.000000F,(Window*)pA);
	pA->addControl(pB);
	pC->addControl(pA);
/*`*/
}
