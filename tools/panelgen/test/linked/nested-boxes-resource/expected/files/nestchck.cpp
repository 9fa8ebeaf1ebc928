/*`includes``*/
#include "nestchck.h"
#include "group.h"
#include "inclgrp.h"
#include "checkbox.h"
#include "pushbttn.h"
/*`*/
Nestcheck::Nestcheck() : Dialog(/*`args``*/"NESTCHECK"/*`*/) {
/*`source``*/
	pIdcOuter = new Group((unsigned)IDC_OUTER,this);
	pIdcInner = new InclusiveGroup((unsigned)IDC_INNER,pIdcOuter);
	pIdcInner->addControl(new CheckBox(IDC_BOLD,pIdcInner));
	pIdcInner->addControl(new CheckBox(IDC_ITALIC,pIdcInner));
	pIdcOuter->addControl(pIdcInner);
	pIdcOuter->addControl(new PushButton(IDC_APPLY,pIdcOuter));
/*`*/
}
