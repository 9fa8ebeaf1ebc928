/* Base of both List classes; other.h includes it, list.h does not. */
class Base {
public:
    int id;
};
