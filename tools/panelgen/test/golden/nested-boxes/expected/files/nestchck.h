// nestchck.h
/*`classes``*/
class Group;
class InclusiveGroup;
class CheckBox;
class PushButton;
/*`*/
class Nestcheck {
/*`controls``*/
	Group *pIdcOuter;
	InclusiveGroup *pIdcInner;
	CheckBox *pIdcBold;
	CheckBox *pIdcItalic;
	PushButton *pIdcApply;
/*`*/
};
