// iddsttng.cpp: builds the controls of the dialog class IddSettings.
//
// Made by panelgen from a dialog script; see iddsttng.h for what a new
// conversion replaces and what it keeps.
#include "resource.h"
/*`includes``*/
#include "iddsttng.h"
#include "textbox.h"
#include "editline.h"
#include "editbox.h"
#include "exclgrp.h"
#include "radibttn.h"
#include "inclgrp.h"
#include "checkbox.h"
#include "group.h"
#include "tristate.h"
#include "scrollbr.h"
#include "combobox.h"
#include "listbox.h"
#include "colrbttn.h"
#include "pushbttn.h"
/*`*/

IddSettings::IddSettings(Window* parent)
    : Dialog(parent, /*`args``*/10, 10, 250, 200/*`*/)
{
/*`source``*/
	setTitle("Settings");
	pIdcNameLabel = new TextBox(0.040000F,0.050000F,0.160000F,0.050000F,(Window*)this);
	pIdcNameLabel->putText("Name:");
	pIdcName = new EditLine(0.220000F,0.040000F,0.480000F,0.060000F,(Window*)this);
	pIdcNotesLabel = new TextBox(0.040000F,0.125000F,0.160000F,0.050000F,(Window*)this);
	pIdcNotesLabel->align(RightJustify);
	pIdcNotesLabel->putText("Notes:");
	pIdcNotes = new EditBox(0.220000F,0.120000F,0.480000F,0.150000F,(Window*)this);
	pIdcNotes->addVScroll();
	pIdcNotes->addHScroll();
	pText101 = new TextBox(0.740000F,0.040000F,0.220000F,0.050000F,(Window*)this);
	pText101->align(Center);
	pText101->putText("Preview");
	pText101->setBorder();
	pIdcState = new TextBox(0.740000F,0.120000F,0.220000F,0.050000F,(Window*)this);
	pIdcState->putText("Ready");
	pIdcState->setBorder();
	pIdcPath = new EditLine(0.740000F,0.200000F,0.220000F,0.060000F,(Window*)this);
	pIdcPath->align(RightJustify);
	pIdcTitle = new EditLine(0.740000F,0.280000F,0.220000F,0.060000F,(Window*)this);
	pIdcTitle->align(Center);
	pIdcTitle->putText("untitled");
	pIdcColour = new ExclusiveGroup((Class *)0,"Colour",0.040000F,0.300000F,0.280000F,0.250000F,(Window*)this);
	pIdcRed = new RadioButton(0.071429F,0.200000F,0.785714F,0.200000F,(Window*)pIdcColour);
	pIdcRed->putText("Red");
	pIdcColour->addControl(pIdcRed);
	pIdcGreen = new RadioButton(0.071429F,0.440000F,0.785714F,0.200000F,(Window*)pIdcColour);
	pIdcGreen->autoToggle(TRUE);
	pIdcGreen->putText("Green");
	pIdcColour->addControl(pIdcGreen);
	pIdcBlue = new RadioButton(0.071429F,0.680000F,0.785714F,0.200000F,(Window*)pIdcColour);
	pIdcBlue->putText("Blue");
	pIdcColour->addControl(pIdcBlue);
	pIdcShow = new InclusiveGroup((Class *)0,"Show",0.360000F,0.300000F,0.340000F,0.250000F,(Window*)this);
	pIdcToolbar = new CheckBox(0.058824F,0.200000F,0.823529F,0.200000F,(Window*)pIdcShow);
	pIdcToolbar->putText("Toolbar");
	pIdcShow->addControl(pIdcToolbar);
	pIdcStatusbar = new CheckBox(0.058824F,0.440000F,0.823529F,0.200000F,(Window*)pIdcShow);
	pIdcStatusbar->autoToggle(TRUE);
	pIdcStatusbar->putText("Status bar");
	pIdcShow->addControl(pIdcStatusbar);
	pIdcUnits = new Group("Units",0.040000F,0.575000F,0.660000F,0.200000F,(Window*)this);
	pIdcMetric = new RadioButton(0.030303F,0.250000F,0.303030F,0.250000F,(Window*)pIdcUnits);
	pIdcMetric->putText("Metric");
	pIdcUnits->addControl(pIdcMetric);
	pIdcRound = new CheckBox(0.030303F,0.575000F,0.303030F,0.250000F,(Window*)pIdcUnits);
	pIdcRound->putText("Round");
	pIdcUnits->addControl(pIdcRound);
	pIdcGrid = new TriState(0.363636F,0.250000F,0.242424F,0.250000F,(Window*)pIdcUnits);
	pIdcGrid->autoToggle(TRUE);
	pIdcGrid->putText("Grid");
	pIdcUnits->addControl(pIdcGrid);
	pIdcScaleLabel = new TextBox(0.636364F,0.250000F,0.151515F,0.250000F,(Window*)pIdcUnits);
	pIdcScaleLabel->putText("Scale:");
	pIdcUnits->addControl(pIdcScaleLabel);
	pIdcScale = new ScrollBar((boolean)FALSE,0.636364F,0.575000F,0.333333F,0.250000F,(Window*)pIdcUnits);
	pIdcUnits->addControl(pIdcScale);
	pIdcFont = new ComboBox(StaticDropDn,0.740000F,0.360000F,0.220000F,0.300000F,(Window*)this);
	pIdcSize = new ComboBox(EditDropDn,0.740000F,0.440000F,0.220000F,0.300000F,(Window*)this);
	pIdcRecent = new ComboBox(EditList,0.740000F,0.520000F,0.220000F,0.200000F,(Window*)this);
	pIdcZoom = new ComboBox(EditList,0.740000F,0.600000F,0.220000F,0.200000F,(Window*)this);
	pIdcFiles = new ListBox((char *)0,0.040000F,0.800000F,0.320000F,0.150000F,(Window*)this);
	pIdcHistory = new ListBox((char *)0,0.380000F,0.800000F,0.320000F,0.150000F,(Window*)this);
	pIdcLevel = new ScrollBar((boolean)TRUE,0.960000F,0.360000F,0.032000F,0.400000F,(Window*)this);
	pIdcPick = new ColorButton(0.740000F,0.800000F,0.220000F,0.070000F,(Window*)this);
	pIdok = new PushButton(0.740000F,0.900000F,0.120000F,0.070000F,(Window*)this);
	pIdok->setDefault(TRUE);
	pIdok->putText("OK");
	pIdcancel = new PushButton(0.880000F,0.900000F,0.100000F,0.070000F,(Window*)this);
	pIdcancel->putText("Cancel");
	pButton9 = new PushButton(0.400000F,0.900000F,0.160000F,0.070000F,(Window*)this);
	pButton9->putText("Help");
/*`*/
}
