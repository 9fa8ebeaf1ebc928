// iddsttng.h
/*`classes``*/
class ProgressBar;
class TabControl;
class ListView;
class TreeView;
class Slider;
class UpDown;
class RichEdit;
class DatePicker;
class Link;
class ComboBox;
class CustomControl;
class Icon;
class TextBox;
class Group;
/*`*/
class IddSettingsPage1 {
/*`controls``*/
	ProgressBar *pIdcProgress;
	TabControl *pIdcTabs;
	ListView *pIdcList;
	TreeView *pIdcTree;
	Slider *pIdcSlider;
	UpDown *pIdcSpin;
	RichEdit *pIdcRich;
	DatePicker *pIdcDate;
	Link *pIdcHome;
	ComboBox *pIdcPick;
	CustomControl *pIdcRound;
	Icon *pIdcAppIcon;
	TextBox *pIdcPicture;
	TextBox *pIdcLong;
	TextBox *pIdcWhere;
	Group *pIdcBox;
	CustomControl *pIdcInside;
/*`*/
};
