// iddmacrs.h
/*`classes``*/
class TextBox;
class ComboBox;
class CheckBox;
class ProgressBar;
class Link;
class PushButton;
/*`*/
class IddMacros {
/*`controls``*/
	TextBox *pIdcStatic;
	TextBox *pIdcLine;
	TextBox *pIdcLine1;
	ComboBox *pIdcKind;
	CheckBox *pIdcKeep;
	ProgressBar *pIdcWide;
	Link *pIdcLink;
	PushButton *pIdok;
	PushButton *pIdcancel;
/*`*/
};
