// TEMPORARY: stand-ins so that the program links until the environment
// module lands. Delete the definitions it provides at that merge.
#include "BrowseApp.h"

const char* BrowseApp::fileOfClass(const char*) {
    return nullptr;
}
