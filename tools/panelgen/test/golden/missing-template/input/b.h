// b.h
/*`classes``*/
/*`*/
class B {
/*`controls``*/
/*`*/
};
