// main.cpp: a program of the tree, no unit.
#include <geo/Square.hpp>

int main() {
    geo::Square square(geo::Point{}, 2);
    return square.area() == 4 ? 0 : 1;
}
