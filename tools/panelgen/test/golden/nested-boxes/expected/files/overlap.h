// overlap.h
/*`classes``*/
class Group;
class ExclusiveGroup;
class RadioButton;
class CheckBox;
class InclusiveGroup;
/*`*/
class Overlap {
/*`controls``*/
	Group *pIdcLeft;
	ExclusiveGroup *pIdcRight;
	RadioButton *pIdcBoth;
	RadioButton *pIdcRightOnly;
	RadioButton *pIdcLeftOnly;
	CheckBox *pIdcShared;
	InclusiveGroup *pIdcAcross;
	CheckBox *pIdcAcrossOnly;
/*`*/
};
