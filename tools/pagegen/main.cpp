// pagegen: formats documentation files into classes.out under word.def.
#include "PageGen.h"

int main(int argc, char** argv) {
    PageGen program;
    return program.run(argc, argv);
}
