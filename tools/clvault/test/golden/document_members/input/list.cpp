// list.cpp
#include "list.h"
defineClass(List, Base)

    /// Allocates nothing yet.
    List::List()
    : count(0), room(0) {}

List::~List() {}

int List::size() const {
    return count;
}

//! Adds them all.
int sum(const List& list) {
    return list.count;
}
