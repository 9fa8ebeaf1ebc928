// numbered.h
/*`classes``*/
class TextBox;
class Group;
class Custom;
/*`*/
class Numbered {
/*`controls``*/
	TextBox *pIdc1;
	TextBox *pIdc5;
	TextBox *pIdc6;
	TextBox *pIdc7;
	TextBox *pIdc8;
	Group *pIdc9;
	Custom *pIdc10;
	TextBox *pIdc14;
	TextBox *pIdc15;
/*`*/
};
