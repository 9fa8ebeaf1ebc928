#include "base.hpp"
/** A shape of a drawing. */
class Shape : public Base {
public:
    /** The area. */
    double area() const;
    /** What it prints. */
    const char* label = R"(a " /** not a comment */)";
    int sides; ///< The sides.
};
