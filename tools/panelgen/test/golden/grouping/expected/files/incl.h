// incl.h
/*`classes``*/
class InclusiveGroup;
class CheckBox;
class PushButton;
/*`*/
class Incl {
/*`controls``*/
	InclusiveGroup *pOpts;
	CheckBox *pC1;
	CheckBox *pC2;
	PushButton *pOut;
/*`*/
};
