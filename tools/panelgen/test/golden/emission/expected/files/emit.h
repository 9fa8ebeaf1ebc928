// emit.h
/*`classes``*/
class TextBox;
class EditLine;
class EditBox;
class PushButton;
class CheckBox;
class RadioButton;
class TriState;
class MyWidget;
class ListBox;
class ComboBox;
class ScrollBar;
/*`*/
class Emit {
/*`controls``*/
	TextBox *pIdcLeft;
	TextBox *pIdcRight;
	TextBox *pIdcCentre;
	TextBox *pIdcNotext;
	TextBox *pIdcFramed;
	EditLine *pIdcEdit;
	EditBox *pIdcMemo;
	EditLine *pIdcFilled;
	PushButton *pIdcPush;
	PushButton *pIdcDef;
	PushButton *pIdcBdef;
	CheckBox *pIdcCheck;
	CheckBox *pIdcAuto;
	CheckBox *pIdcBoth;
	RadioButton *pIdcRadio;
	RadioButton *pIdcAradio;
	TriState *pIdcThree;
	TriState *pIdcAthree;
	MyWidget *pIdcWidget;
	OtherWidget *pIdcOther;
	ListBox *pIdcList;
	ListBox *pIdcList2;
	ComboBox *pIdcSimple;
	ComboBox *pIdcDrop;
	ComboBox *pIdcDroplist;
	ComboBox *pIdcPlain;
	ScrollBar *pIdcHoriz;
	ScrollBar *pIdcVert;
	ScrollBar *pIdcWsv;
	PushButton *pButton101;
	TextBox *pText1;
	TextBox *pIdcLong;
/*`*/
};
