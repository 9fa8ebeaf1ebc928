// clvault: archives, restores and documents C++ class units.
#include "driver/Clvault.h"

int main(int argc, char** argv) { return runClvault(argc, argv); }
