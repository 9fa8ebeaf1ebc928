// Fuzz target: any bytes as an environment file.
//
// The bytes are written as f.env in a scratch directory and loaded as the
// driver does. A loaded environment is then looked through (every unit by
// file, class and include name, an offer that walks the links), written as
// its cache and loaded again from it: the cache must give back the same
// units.
#include "environment/BrowseApp.h"
#include "unit/BrowseFile.h"

#include "containers/Iterator.h"
#include "containers/String.h"
#include "streams/Archiver.h"
#include "support/FuzzScratch.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// Looks up everything the environment holds; aborts on a wrong answer.
void lookThrough(BrowseApp& app) {
    app.unitForFile(""); // the first lookup leaves the names without extension
    Iterator it(app.units);
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next())) {
        if (app.unitForClass(unit->className.text()) != unit)
            std::abort();
        std::string file = unit->name.text();
        if (app.unitForFile(file.c_str()) == nullptr)
            std::abort();
        app.fileOfClass(unit->className.text());
        unit->writeUsedClasses(unit->headerIncludes);
        unit->writeUsedClasses(unit->sourceIncludes);
    }
    BrowseFile stranger;
    stranger.className.put("Stranger");
    Iterator roots(app.rootUnits);
    while (BrowseFile* root = kindCast<BrowseFile>(roots.next())) {
        uint32_t counter = 0;
        root->collectSubclass(&stranger, counter);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzScratch::prepare(argc, argv, "clvault-env-fuzz-");
    unsetenv("BROWSE");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The corpus paths were resolved before; only this input's files move.
    FuzzScratch::visit();
    unlink("f.arc");
    FuzzScratch::writeFile("f.env", data, size);
    int status = BrowseApp::malformed;
    BrowseApp* app = new BrowseApp("f", status);
    if (status == BrowseApp::loaded) {
        uint32_t count = app->units.count();
        lookThrough(*app);
        {
            Archiver cache("f.arc");
            if (cache.open(File::fileCreate)) {
                app->storeOn(cache);
                cache.close();
            }
        }
        app->destroy();
        // Replace the text, so that only the cache can give the units back.
        FuzzScratch::writeFile("f.env", "\n", 1);
        std::filesystem::last_write_time("f.env", std::filesystem::file_time_type::clock::now() -
                                                      std::chrono::hours(1));
        status = BrowseApp::malformed;
        app = new BrowseApp("f", status);
        if (status != BrowseApp::loaded || app->units.count() != count)
            std::abort();
        lookThrough(*app);
    }
    app->destroy();
    FuzzScratch::leave();
    return 0;
}
