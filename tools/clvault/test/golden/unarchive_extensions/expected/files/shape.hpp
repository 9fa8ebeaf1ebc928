#include "base.hpp"
// A shape of a drawing
class Shape : public Base {
public:
    /** The area. */
    double area() const;
    int sides() const { return n; }
private:
    int n;
};
