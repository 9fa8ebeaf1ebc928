// first.h
/*`classes``*/
/*`*/
class First {
/*`controls``*/
/*`*/
};
