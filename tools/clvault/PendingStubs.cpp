// Temporary stand-ins so that the program links while modules are missing.
// Each merged module removes its stand-ins from here.
#include "BrowseApp.h"
#include "BrowseFile.h"
#include "EnvironmentLine.h"
#include "Settings.h"

#include <cstdio>

// Settings.
Settings* settings = nullptr;
void readSettings() {
    if (settings == nullptr)
        settings = new Settings();
}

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
void BrowseFile::storeOn(Archiver&) {}
void BrowseFile::readFrom(Archiver&) {}
int BrowseFile::parseHeader() {
    return 0;
}
int BrowseFile::parseSource() {
    return 0;
}
void BrowseFile::saveArchive(int) {}
int BrowseFile::loadArchive() {
    return 0;
}
void BrowseFile::requestHeader(int) {}
void BrowseFile::requestSource(int) {}
int BrowseFile::restoreFiles(Object*, void (*)(Object*, const char*)) {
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

// EnvironmentLine.
struct EnvironmentLine::Output {};
EnvironmentLine::EnvironmentLine() = default;
EnvironmentLine::~EnvironmentLine() = default;
int EnvironmentLine::writeEnvironmentLine(const char*, const char*) {
    return 0;
}
int EnvironmentLine::finish() {
    return 0;
}
