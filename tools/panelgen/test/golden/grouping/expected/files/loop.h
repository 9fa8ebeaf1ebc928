// loop.h
/*`classes``*/
class Group;
/*`*/
class Loop {
/*`controls``*/
	Group *pC;
	Group *pA;
	Group *pB;
/*`*/
};
