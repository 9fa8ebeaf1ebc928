// Temporary stand-ins so that the program links while modules are missing.
// Each merged module removes its stand-ins from here.
#include "BrowseApp.h"
#include "BrowseFile.h"
#include "Settings.h"
#include "Thunk.h"
#include "TokenTables.h"

// Settings.
Settings* settings = nullptr;
void readSettings() {
    if (settings == nullptr)
        settings = new Settings();
}

// Thunk and the token tables.
ZQ_DEFINE_CLASS(Thunk, TokenStream)
Thunk::Thunk() = default;
Thunk::~Thunk() = default;
void Thunk::copyTo(Object&) const {}
void Thunk::readFrom(Archiver&) {}
void Thunk::storeOn(Archiver&) {}
int Thunk::destroy() {
    delete this;
    return 1;
}
int Thunk::getChar() {
    return -1;
}
void Thunk::ungetChar(int) {}
const char* const defineMacros[2][4] = {};

// BrowseFile.
ZQ_DEFINE_CLASS(BrowseFile, File)
BrowseFile::BrowseFile() = default;
BrowseFile::~BrowseFile() = default;
int BrowseFile::isEqual(const Object& other) const {
    return this == &other;
}
uint32_t BrowseFile::hash() const {
    return 0;
}
int16_t BrowseFile::compare(const Object&) const {
    return 0;
}
int BrowseFile::destroy() {
    delete this;
    return 1;
}
int BrowseFile::parseHeader() {
    return 0;
}
int BrowseFile::parseSource() {
    return 0;
}
int BrowseFile::writeDocumentation() {
    return 0;
}

// BrowseApp.
ZQ_DEFINE_CLASS(BrowseApp, File)
BrowseApp::BrowseApp() = default;
BrowseApp::BrowseApp(const char*, int& status) {
    status = cannotOpen;
}
BrowseApp::~BrowseApp() = default;
int BrowseApp::destroy() {
    delete this;
    return 1;
}
void BrowseApp::storeOn(Archiver&) {}
void BrowseApp::readFrom(Archiver&) {}
BrowseFile* BrowseApp::unitForFile(const char*) {
    return nullptr;
}
const char* BrowseApp::fileOfClass(const char*) {
    return nullptr;
}
