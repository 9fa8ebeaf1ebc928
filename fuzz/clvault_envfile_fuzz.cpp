// Fuzz target: any bytes as an environment file.
//
// The bytes are written as f.env in a scratch directory and loaded as the
// driver does. A loaded environment is then looked through (every unit by
// file, class and include name, an offer that walks the links), compared
// with the same file loaded again whose units are made one by one as they
// are looked up, written as its cache and loaded again from it: the cache
// must give back the same units.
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
// The texts of a collection of strings or the class names of units, in order.
std::string names(const Collection* list) {
    std::string out;
    if (list == nullptr)
        return "-";
    Iterator it(*list);
    while (Object* item = it.next()) {
        if (BrowseFile* unit = kindCast<BrowseFile>(item))
            out += unit->className.text();
        else if (String* text = kindCast<String>(item))
            out += text->text();
        out += ' ';
    }
    return out;
}

// The units of `lazy` (the same file as `whole`, nothing made yet), looked
// up one by one, are those of `whole`: fields, flags and subclasses.
void compareMadeOneByOne(BrowseApp& whole, BrowseApp& lazy) {
    if (lazy.unitsMade() != 0 || lazy.unitCount() != whole.unitCount())
        std::abort();
    whole.unitForFile("");
    lazy.unitForFile("");
    Iterator it(whole.allUnits());
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next())) {
        BrowseFile* made = lazy.unitForClass(unit->className.text());
        if (made == nullptr || std::string(made->name.text()) != unit->name.text() ||
            made->changeTime != unit->changeTime || made->flags != unit->flags ||
            names(&made->baseClasses) != names(&unit->baseClasses) ||
            names(&made->headerIncludes) != names(&unit->headerIncludes) ||
            names(&made->sourceIncludes) != names(&unit->sourceIncludes) ||
            names(made->subclassList()) != names(unit->subclassList()))
            std::abort();
    }
    if (names(&lazy.roots()) != names(&whole.roots()))
        std::abort();
}

// Looks up everything the environment holds; aborts on a wrong answer.
void lookThrough(BrowseApp& app) {
    app.unitForFile(""); // the first lookup leaves the names without extension
    Iterator it(app.allUnits());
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
    Iterator roots(app.roots());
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
        uint32_t count = app->unitCount();
        lookThrough(*app);
        {
            int again = BrowseApp::malformed;
            BrowseApp* lazy = new BrowseApp("f", again);
            if (again != BrowseApp::loaded)
                std::abort();
            compareMadeOneByOne(*app, *lazy);
            lazy->destroy();
        }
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
        if (status != BrowseApp::loaded || app->unitCount() != count)
            std::abort();
        lookThrough(*app);
    }
    app->destroy();
    FuzzScratch::leave();
    return 0;
}
