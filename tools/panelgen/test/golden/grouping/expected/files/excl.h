// excl.h
/*`classes``*/
class ExclusiveGroup;
class RadioButton;
/*`*/
class Excl {
/*`controls``*/
	ExclusiveGroup *pGrp;
	RadioButton *pRa;
	RadioButton *pRb;
/*`*/
};
