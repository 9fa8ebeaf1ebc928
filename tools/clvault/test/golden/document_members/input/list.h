// list.h: a list of numbers.
#include "base.h"

/** A list of numbers that grows as needed. */
class List : public Base {
public:
    /// Makes an empty list.
    List();
    ~List();
    int size() const; ///< How many numbers it holds.
    /*@Method The first number; the list must not be empty. */
    int first();
    int count;

protected:
    /**
     * @brief Room for more.
     *
     * Never less than count.
     */
    int room;

private:
    friend int sum(const List& list);
    static int grow(int n) { return 2 * n; }
};
