// mixed.h
/*`classes``*/
class InclusiveGroup;
class RadioButton;
class CheckBox;
class ExclusiveGroup;
class Group;
class PushButton;
/*`*/
class Mixed {
/*`controls``*/
	InclusiveGroup *pB1;
	RadioButton *pR1;
	CheckBox *pK1;
	ExclusiveGroup *pB2;
	CheckBox *pK2;
	RadioButton *pR2;
	Group *pB3;
	RadioButton *pR3;
	PushButton *pP3;
	RadioButton *pR4;
/*`*/
};
