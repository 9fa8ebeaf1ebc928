// Temporary stand-ins so that the program links while modules are missing.
// Each merged module removes its stand-ins from here.
#include "BrowseApp.h"
#include "BrowseFile.h"

int BrowseFile::writeDocumentation() { return 0; }

ZQ_DEFINE_CLASS(BrowseApp, File)
BrowseApp::BrowseApp() = default;
BrowseApp::BrowseApp(const char*, int& status) { status = cannotOpen; }
BrowseApp::~BrowseApp() = default;
int BrowseApp::destroy() {
    delete this;
    return 1;
}
void BrowseApp::storeOn(Archiver&) {}
void BrowseApp::readFrom(Archiver&) {}
BrowseFile* BrowseApp::unitForFile(const char*) { return nullptr; }
const char* BrowseApp::fileOfClass(const char*) { return nullptr; }
