// Fuzz target: any bytes as the cache of an environment.
//
// The bytes are written as c.arc next to a small environment file c.env
// that is older, so the environment tries the cache first. Whatever the
// bytes, it must load: from the cache when it reads back as a whole
// environment, else from the text (three units A, B, C). A cache that was
// taken is looked through, written again and must read back the same.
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

namespace {
const char environmentText[] = "$w\r\na|A|1|| b.h |a |\r\nb|B|2|A |||\r\nc|C|3|A B |||\r\n";

// The environment text, an hour old.
void writeEnvironment() {
    FuzzScratch::writeFile("c.env", environmentText, sizeof environmentText - 1);
    std::filesystem::last_write_time("c.env", std::filesystem::file_time_type::clock::now() -
                                                  std::chrono::hours(1));
}

// Walks everything a loaded environment links, one step at a time.
void lookThrough(BrowseApp& app) {
    app.unitForFile("");
    Iterator it(app.allUnits());
    while (BrowseFile* unit = kindCast<BrowseFile>(it.next())) {
        if (app.unitForClass(unit->className.text()) != unit)
            std::abort();
        if (app.unitForFile(unit->name.text()) == nullptr)
            std::abort();
        if (unit->environment != &app)
            std::abort();
        unit->writeUsedClasses(unit->headerIncludes);
        if (unit->subclassList() != nullptr) {
            Iterator subs(*unit->subClasses);
            while (Object* sub = subs.next())
                if (kindCast<BrowseFile>(sub) == nullptr || app.allUnits().find(*sub) != sub)
                    std::abort();
        }
    }
    Iterator roots(app.roots());
    while (Object* root = roots.next())
        if (app.allUnits().find(*root) != root)
            std::abort();
    BrowseFile stranger;
    stranger.className.put("Stranger");
    Iterator again(app.allUnits());
    while (BrowseFile* unit = kindCast<BrowseFile>(again.next())) {
        uint32_t counter = 0;
        unit->collectSubclass(&stranger, counter);
    }
    BrowseApp::discardOldest(&app);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzScratch::prepare(argc, argv, "clvault-cache-fuzz-");
    unsetenv("BROWSE");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScratch::visit();
    writeEnvironment();
    FuzzScratch::writeFile("c.arc", data, size);
    int status = BrowseApp::malformed;
    BrowseApp* app = new BrowseApp("c", status);
    if (status != BrowseApp::loaded)
        std::abort();
    lookThrough(*app);
    bool fromText = app->unitCount() == 3 && app->unitForClass("A") != nullptr &&
                    app->unitForClass("A")->changeTime == 1 && app->dollarNames.count() == 1;
    if (!fromText) {
        // Taken from the cache: writing it again must give the same units.
        uint32_t count = app->unitCount();
        {
            Archiver cache("c.arc");
            if (cache.open(File::fileCreate)) {
                app->storeOn(cache);
                cache.close();
            }
        }
        app->destroy();
        status = BrowseApp::malformed;
        app = new BrowseApp("c", status);
        if (status != BrowseApp::loaded || app->unitCount() != count)
            std::abort();
        lookThrough(*app);
    }
    app->destroy();
    FuzzScratch::leave();
    return 0;
}
