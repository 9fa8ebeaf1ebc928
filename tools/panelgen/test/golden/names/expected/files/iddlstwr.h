// iddlstwr.h
/*`classes``*/
class TextBox;
class PushButton;
/*`*/
class IddLastWord {
/*`controls``*/
	TextBox *pIdcName;
	PushButton *pButton101;
	TextBox *pText1;
	TextBox *pIdcName2;
/*`*/
};
