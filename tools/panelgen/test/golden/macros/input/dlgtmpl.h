// `file`.h
/*`classes`*/
class `dialog` {
/*`controls`*/
};
