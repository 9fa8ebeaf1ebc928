// shelf.cpp: the shelf's member functions.
#include "shelf.h"
defineClass(Shelf,Store)

/*@Method The places are allocated here, all empty. */
Shelf::Shelf(int room) : room(room)
{
    places = new Book*[room];
    count = 0;
}

Shelf::~Shelf()
{
    delete[] places;
}

int Shelf::put(Book* book)
{
    if (count == room)
        return 0;
    places[count++] = book;
    return 1;
}

/*@Note Books already on this shelf are appended again. */
Shelf& Shelf::operator+=(const Shelf& other)
{
    for (int i = 0; i < other.count; i++)
        put(other.places[i]);
    return *this;
}

/*@Method Equal counts and the same book at every place. */
int same(const Shelf& a, const Shelf& b)
{
    if (a.count != b.count)
        return 0;
    for (int i = 0; i < a.count; i++)
        if (a.places[i] != b.places[i])
            return 0;
    return 1;
}

int Shelf::spare()
{
    return room - count;
}
