// nested.h
/*`classes``*/
class Group;
class ExclusiveGroup;
class RadioButton;
/*`*/
class Nested {
/*`controls``*/
	Group *pOuter;
	ExclusiveGroup *pInner;
	RadioButton *pR;
/*`*/
};
