// iddpage.h
/*`classes``*/
class TextBox;
class EditBox;
/*`*/
class IddPage {
/*`controls``*/
	TextBox *pIdcNote;
	TextBox *pIdcPath;
	EditBox *pIdcMode;
/*`*/
};
