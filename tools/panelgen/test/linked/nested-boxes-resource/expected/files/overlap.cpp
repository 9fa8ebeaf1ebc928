/*`includes``*/
#include "overlap.h"
#include "group.h"
#include "exclgrp.h"
#include "radibttn.h"
#include "checkbox.h"
#include "inclgrp.h"
/*`*/
Overlap::Overlap() : Dialog(/*`args``*/"OVERLAP"/*`*/) {
/*`source``*/
	pIdcLeft = new Group((unsigned)IDC_LEFT,this);
	pIdcRight = new ExclusiveGroup((unsigned)IDC_RIGHT,pIdcLeft);
	pIdcRight->addControl(new RadioButton(IDC_BOTH,pIdcRight));
	pIdcRight->addControl(new RadioButton(IDC_RIGHT_ONLY,pIdcRight));
	pIdcLeft->addControl(pIdcRight);
	pIdcLeft->addControl(new RadioButton(IDC_LEFT_ONLY,pIdcLeft));
	pIdcLeft->addControl(new CheckBox(IDC_SHARED,pIdcLeft));
	pIdcAcross = new InclusiveGroup((unsigned)IDC_ACROSS,this);
	pIdcAcross->addControl(new CheckBox(IDC_ACROSS_ONLY,pIdcAcross));
/*`*/
}
