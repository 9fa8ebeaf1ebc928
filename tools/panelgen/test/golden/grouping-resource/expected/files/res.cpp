/*`includes``*/
#include "res.h"
#include "exclgrp.h"
#include "radibttn.h"
#include "pushbttn.h"
/*`*/
Res::Res() : Dialog(/*`args``*/"RES"/*`*/) {
/*`source``*/
	pIdcGrp = new ExclusiveGroup((unsigned)IDC_GRP,this);
	pIdcGrp->addControl(new RadioButton(IDC_A,pIdcGrp));
	pIdcGrp->addControl(new RadioButton(12,pIdcGrp));
	pIdok = new PushButton((unsigned)IDOK,this);
/*`*/
}
