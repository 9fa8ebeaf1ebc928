/*`includes``*/
#include "emit.h"
#include "textbox.h"
#include "editline.h"
#include "editbox.h"
#include "pushbttn.h"
#include "checkbox.h"
#include "radibttn.h"
#include "tristate.h"
#include "mywidget.h"
#include "listbox.h"
#include "combobox.h"
#include "scrollbr.h"
/*`*/
Emit::Emit() : Dialog(/*`args``*/0, 0, 200, 100/*`*/) {
/*`source``*/
	setTitle("Rows");
	pIdcLeft = new TextBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcLeft->putText("Left");
	pIdcRight = new TextBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcRight->align(RightJustify);
	pIdcRight->putText("Right");
	pIdcCentre = new TextBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcCentre->align(Center);
	pIdcCentre->putText("Centre");
	pIdcCentre->setBorder();
	pIdcNotext = new TextBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcNotext->putText("");
	pIdcFramed = new TextBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcFramed->align(RightJustify);
	pIdcFramed->putText("Framed");
	pIdcFramed->setBorder();
	pIdcEdit = new EditLine(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcEdit->align(RightJustify);
	pIdcMemo = new EditBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcMemo->addVScroll();
	pIdcMemo->addHScroll();
	pIdcFilled = new EditLine(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcFilled->align(Center);
	pIdcFilled->addHScroll();
	pIdcFilled->putText("text");
	pIdcPush = new PushButton(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcPush->putText("Push");
	pIdcDef = new PushButton(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcDef->setDefault(TRUE);
	pIdcDef->putText("Default");
	pIdcBdef = new PushButton(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcBdef->setDefault(TRUE);
	pIdcBdef->putText("Bdef");
	pIdcCheck = new CheckBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcCheck->putText("Check");
	pIdcAuto = new CheckBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcAuto->autoToggle(TRUE);
	pIdcAuto->putText("Auto");
	pIdcBoth = new CheckBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcBoth->autoToggle(TRUE);
	pIdcBoth->setDefault(TRUE);
	pIdcBoth->putText("Both");
	pIdcRadio = new RadioButton(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcRadio->putText("Radio");
	pIdcAradio = new RadioButton(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcAradio->autoToggle(TRUE);
	pIdcAradio->putText("Autoradio");
	pIdcThree = new TriState(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcThree->putText("Three");
	pIdcAthree = new TriState(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcAthree->autoToggle(TRUE);
	pIdcAthree->putText("Autothree");
	pIdcWidget = new MyWidget(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcOther = new OtherWidget(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcList = new ListBox((char *)0,0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcList2 = new ListBox((char *)0,0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcSimple = new ComboBox(EditList,0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcDrop = new ComboBox(EditDropDn,0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcDroplist = new ComboBox(StaticDropDn,0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcPlain = new ComboBox(EditList,0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcHoriz = new ScrollBar((boolean)FALSE,0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcVert = new ScrollBar((boolean)TRUE,0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcWsv = new ScrollBar((boolean)TRUE,0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pButton101 = new PushButton(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pButton101->putText("Numbered");
	pText1 = new TextBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pText1->putText("Minus");
	pIdcLong = new TextBox(0.050000F,0.100000F,0.100000F,0.100000F,(Window*)this);
	pIdcLong->putText("A label longer than any line buffer, A label longer than any line buffer, A label longer than any line buffer, A label longer than any line buffer, A label longer than any line buffer, A label longer than any line buffer, A label longer than any line buffer, A label longer than any line buffer, ");
/*`*/
}
