// corner.h
/*`classes``*/
class Group;
class ExclusiveGroup;
class RadioButton;
/*`*/
class Corner {
/*`controls``*/
	Group *pIdcLarge;
	ExclusiveGroup *pIdcSmall;
/*`*/
};
