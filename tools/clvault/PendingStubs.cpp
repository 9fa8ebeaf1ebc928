// TEMPORARY: stand-ins so that the program links until the class archive
// module lands. Delete this file at the merge.
#include "BrowseFile.h"

#include "streams/File.h"

void BrowseFile::storeOn(Archiver& archiver) {
    File::storeOn(archiver);
}
void BrowseFile::readFrom(Archiver& archiver) {
    File::readFrom(archiver);
}
