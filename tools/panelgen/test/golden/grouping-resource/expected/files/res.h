// res.h
/*`classes``*/
class ExclusiveGroup;
class RadioButton;
class PushButton;
/*`*/
class Res {
/*`controls``*/
	ExclusiveGroup *pIdcGrp;
	PushButton *pIdok;
/*`*/
};
