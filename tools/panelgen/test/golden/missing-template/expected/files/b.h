// b.h
/*`classes``*/
class TextBox;
/*`*/
class B {
/*`controls``*/
	TextBox *pIdcT;
/*`*/
};
