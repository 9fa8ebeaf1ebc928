/*`includes``*/
#include "iddsttng.h"
#include "prgrssbr.h"
#include "tabcntrl.h"
#include "listview.h"
#include "treeview.h"
#include "slider.h"
#include "updown.h"
#include "richedit.h"
#include "datepckr.h"
#include "link.h"
#include "combobox.h"
#include "cstmcntr.h"
#include "icon.h"
#include "textbox.h"
#include "group.h"
/*`*/
IddSettingsPage1::IddSettingsPage1() : Dialog(/*`args``*/0, 0, 200, 120/*`*/) {
/*`source``*/
	setTitle("");
	pIdcProgress = new ProgressBar(0.050000F,0.083333F,0.500000F,0.066667F,(Window*)this);
	pIdcTabs = new TabControl(0.050000F,0.166667F,0.500000F,0.083333F,(Window*)this);
	pIdcList = new ListView(0.050000F,0.250000F,0.500000F,0.083333F,(Window*)this);
	pIdcList->putText("List1");
	pIdcTree = new TreeView(0.050000F,0.333333F,0.500000F,0.083333F,(Window*)this);
	pIdcSlider = new Slider(0.050000F,0.416667F,0.500000F,0.083333F,(Window*)this);
	pIdcSpin = new UpDown(0.550000F,0.416667F,0.050000F,0.083333F,(Window*)this);
	pIdcRich = new RichEdit(0.050000F,0.500000F,0.500000F,0.083333F,(Window*)this);
	pIdcRich->addVScroll();
	pIdcDate = new DatePicker(0.050000F,0.583333F,0.500000F,0.083333F,(Window*)this);
	pIdcHome = new Link(0.050000F,0.666667F,0.500000F,0.083333F,(Window*)this);
	pIdcHome->putText("<a>home</a>");
	pIdcPick = new ComboBox(StaticDropDn,0.050000F,0.750000F,0.500000F,0.416667F,(Window*)this);
	pIdcRound = new CustomControl("EllipPush",0.600000F,0.083333F,0.200000F,0.116667F,(Window*)this);
	pIdcRound->putText("Round");
	pIdcAppIcon = new Icon(0.850000F,0.083333F,0.000000F,0.000000F,(Window*)this);
	pIdcAppIcon->putText("IDI_APP");
	pIdcPicture = new TextBox(0.850000F,0.333333F,0.100000F,0.166667F,(Window*)this);
	pIdcPicture->putText("2");
	pIdcLong = new TextBox(0.600000F,0.833333F,0.350000F,0.066667F,(Window*)this);
	pIdcLong->putText("A text that goes on on the next line");
	pIdcWhere = new TextBox(0.600000F,0.916667F,0.350000F,0.066667F,(Window*)this);
	pIdcWhere->putText("Saved in C:\\");
	pIdcBox = new Group("Custom",0.600000F,0.500000F,0.350000F,0.291667F,(Window*)this);
	pIdcInside = new CustomControl("EllipPush",0.071429F,0.285714F,0.428571F,0.400000F,(Window*)pIdcBox);
	pIdcBox->addControl(pIdcInside);
/*`*/
}
