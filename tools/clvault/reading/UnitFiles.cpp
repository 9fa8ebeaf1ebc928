// Finding a unit's header and source by the extensions C++ projects use.
#include "reading/UnitFiles.h"

#include "environment/Settings.h"
#include "streams/File.h"

#include <cstring>

namespace {
// Finds the file behind a unit name by trying extensions in a set order, so callers need not know
// which naming style a project uses. `open` first looks at the extension the name already carries:
// a recognised one is tried alone, anything else starts a walk over the list that `extensions`
// picks, either the built-in one or the single fixed one. `File` does the actual opening and path
// search, and its name is rewritten for each candidate. The lists end with a null, which is what
// stops the loops.
const char* const headerExtensions[] = {"h", "hpp", "hh", "hxx", nullptr};
const char* const sourceExtensions[] = {"cpp", "cc", "cxx", "C", nullptr};

// The one extension zq.cfg fixes, as a list.
const char* fixedList[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};

// Index just past the last directory separator of `name`.
std::size_t lastComponent(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}
} // namespace

const char* const* UnitFiles::extensions(Kind kind) {
    if (settings != nullptr && (kind == header ? settings->headerFixed : settings->sourceFixed)) {
        // Refilled on each call, so a changed setting takes effect; the second slot stays null as
        // the end mark. The storage is shared, and the next call for the same kind overwrites it.
        fixedList[kind][0] = kind == header ? settings->headerExtension : settings->sourceExtension;
        return fixedList[kind];
    }
    return kind == header ? headerExtensions : sourceExtensions;
}

int UnitFiles::isExtensionOf(const char* extension, Kind kind) {
    if (extension == nullptr || *extension == 0)
        return 0;
    // The built-in list counts even when the settings fix another extension, so "list.hpp" is
    // still taken as a header name.
    for (const char* const* e = kind == header ? headerExtensions : sourceExtensions; *e != nullptr;
         ++e)
        if (std::strcmp(*e, extension) == 0)
            return 1;
    const char* configured = settings == nullptr ? nullptr
                             : kind == header     ? settings->headerExtension
                                                  : settings->sourceExtension;
    return configured != nullptr && std::strcmp(configured, extension) == 0 ? 1 : 0;
}

std::string UnitFiles::extensionOf(const char* name) {
    const std::string n = name != nullptr ? name : "";
    // The search starts after the directories, so a dot in a folder name is skipped. It takes the
    // first dot: "a.b/list.tab.h" gives "tab.h", which is not a built-in extension.
    const std::size_t dot = n.find('.', lastComponent(n));
    return dot == std::string::npos ? std::string() : n.substr(dot + 1);
}

std::string UnitFiles::stem(const char* name) {
    const std::string n = name != nullptr ? name : "";
    const std::size_t from = lastComponent(n);
    const std::size_t dot = n.find('.', from);
    return n.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
}

std::string UnitFiles::configuredName(const char* name, Kind kind) {
    File scratch(name);
    const char* extension = settings == nullptr ? (kind == header ? "h" : "cpp")
                            : kind == header    ? settings->headerExtension
                                                : settings->sourceExtension;
    scratch.setExtension(extension);
    return scratch.baseName();
}

UnitFiles::Found UnitFiles::open(File& file, Kind kind) {
    const std::string given = extensionOf(file.name.text());
    // A name with a recognised extension gets no fallback to the other extensions.
    if (isExtensionOf(given.c_str(), kind)) {
        if (file.open(File::fileRead))
            return opened;
        return file.existsOnPath() ? unreadable : absent;
    }
    const char* const* list = extensions(kind);
    for (const char* const* e = list; *e != nullptr; ++e) {
        file.setExtension(*e);
        if (file.open(File::fileRead))
            return opened;
    }
    // One that is there but cannot be read is an error, not a missing file.
    Found found = absent;
    // Runs only after every candidate failed to open, so an unreadable list.h does not hide a
    // readable list.hpp. It stops at the first file that exists, leaving that file's extension in
    // the name.
    for (const char* const* e = list; *e != nullptr && found == absent; ++e) {
        file.setExtension(*e);
        if (file.existsOnPath())
            found = unreadable;
    }
    if (found == absent)
        file.setExtension(list[0]);
    return found;
}
