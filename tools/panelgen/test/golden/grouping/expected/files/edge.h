// edge.h
/*`classes``*/
class ExclusiveGroup;
class RadioButton;
/*`*/
class Edge {
/*`controls``*/
	ExclusiveGroup *pBox;
	RadioButton *pOnright;
	RadioButton *pOnbottom;
	RadioButton *pOutside;
/*`*/
};
