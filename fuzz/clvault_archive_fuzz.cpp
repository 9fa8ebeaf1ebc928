// Fuzz target: any bytes as a class archive. The unit loads it whole or not
// at all; a unit that loaded is restored (header and source expanded from
// what was read), archived again and destroyed, and must neither leak nor
// free twice. The first byte, when odd, gives the unit a base class first,
// so the archive must also agree with bases already known.
#include "unit/BrowseFile.h"

#include "containers/String.h"
#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The archive is read from and the files restored into the current
    // directory: each input runs in one of its own.
    FuzzScratch::prepare(argc, argv, "clvault_archive_fuzz_");
    unsetenv("BROWSE");
    FuzzScratch::silenceOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    FuzzScratch::visit();
    if (!FuzzScratch::writeFile("unit.arc", data + 1, size - 1))
        std::abort();
    BrowseFile* unit = new BrowseFile();
    unit->name.put("unit");
    if (data[0] & 1)
        unit->baseClasses.add(new String("Base"));
    unit->flags |= BrowseFile::unloaded;
    // An archive without a source part loads its header part only.
    unit->loadArchive();
    if (unit->headerSkeleton != nullptr) {
        unit->requestHeader(1);
        unit->requestSource(unit->sourceMembers != nullptr ? 1 : 0);
        unit->restoreFiles(nullptr, nullptr);
        unit->name.put("again");
        unit->archiveTime = 0;
        unit->changeTime = 1;
        unit->saveArchive(1);
    }
    unit->destroy();
    std::fflush(stdout);
    // Whatever the run wrote goes, so that every input starts alike.
    FuzzScratch::removeFiles();
    FuzzScratch::leave();
    return 0;
}
