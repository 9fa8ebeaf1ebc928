// shelf.h: a shelf of books, documented with the archiver's own comments.
#ifndef SHELF_H
#define SHELF_H
#include "book.h"

/*@Description A shelf holds books in the order they were put on it;
    its length is fixed when it is made. */
class Shelf : public Store {
public:
    /*@Method Makes an empty shelf of room places. */
    Shelf(int room);
    /*@Method Frees the places, not the books. */
    ~Shelf();
    /*@Method Puts book at the end; returns 0 when the shelf is full. */
    int put(Book* book);
    /*@Method The book at place i, or null. */
    Book* at(int i) const { return i < count ? places[i] : 0; }
    /*@Method Appends every book of other. */
    Shelf& operator+=(const Shelf& other);
    /*@Method Compares two shelves by their books. */
    friend int same(const Shelf& a, const Shelf& b);
    /*@Note Only for the catalogue. */
    friend void list(const Shelf& s);
    int spare();
    /* a plain comment */
    void clear();

    /*@Data How many places are taken. */
    int count;
protected:
    /*@Data The places, room of them. */
    Book** places;
private:
    /*@Note The room is fixed at construction. */
    const int room;
};

/*@Overview Shelves are cheap to make; keep one per subject. */

#endif
