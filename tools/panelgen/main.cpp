// panelgen: converts the dialogs of resource scripts into C++ classes.
#include "Panelgen.h"

int main(int argc, char** argv) { return Panelgen::run(argc, argv); }
