/*`includes``*/
#include "corner.h"
#include "group.h"
#include "exclgrp.h"
#include "radibttn.h"
/*`*/
Corner::Corner() : Dialog(/*`args``*/"CORNER"/*`*/) {
/*`source``*/
	pIdcLarge = new Group((unsigned)IDC_LARGE,this);
	pIdcSmall = new ExclusiveGroup((unsigned)IDC_SMALL,pIdcLarge);
	pIdcSmall->addControl(new RadioButton(IDC_IN_BOTH,pIdcSmall));
	pIdcLarge->addControl(pIdcSmall);
	pIdcLarge->addControl(new RadioButton(IDC_IN_LARGE,pIdcLarge));
/*`*/
}
