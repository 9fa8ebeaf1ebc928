/*`includes``*/
#include "nestchck.h"
#include "group.h"
#include "inclgrp.h"
#include "checkbox.h"
#include "pushbttn.h"
/*`*/
Nestcheck::Nestcheck() : Dialog(/*`args``*/0, 0, 200, 120/*`*/) {
/*`source``*/
	setTitle("");
	pIdcOuter = new Group("Outer",0.025000F,0.041667F,0.950000F,0.916667F,(Window*)this);
	pIdcInner = new InclusiveGroup((Class *)0,"Inner",0.052632F,0.136364F,0.526316F,0.545455F,(Window*)pIdcOuter);
	pIdcBold = new CheckBox(0.100000F,0.250000F,0.600000F,0.166667F,(Window*)pIdcInner);
	pIdcBold->putText("Bold");
	pIdcInner->addControl(pIdcBold);
	pIdcItalic = new CheckBox(0.100000F,0.500000F,0.600000F,0.166667F,(Window*)pIdcInner);
	pIdcItalic->putText("Italic");
	pIdcInner->addControl(pIdcItalic);
	pIdcOuter->addControl(pIdcInner);
	pIdcApply = new PushButton(0.657895F,0.772727F,0.263158F,0.127273F,(Window*)pIdcOuter);
	pIdcApply->putText("Apply");
	pIdcOuter->addControl(pIdcApply);
/*`*/
}
