// Environment lines: the quick line-by-line scan of a unit's header and
// source, and the new environment file they make up.
#include "environment/EnvironmentLine.h"

#include "reading/ClassHead.h"
#include "reading/ReadWindow.h"
#include "reading/UnitFiles.h"
#include "archive/WriteFailure.h"
#include "streams/File.h"
#include "streams/Stream.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

/// The new environment file: its path and its text so far. The text is
/// kept in memory and written by `finish` in one go, so an update that
/// stops half-way never touches the old file.
struct EnvironmentLine::Output {
    String path;
    Stream text;
};

namespace {

/// The include name of a quoted include text: without the extension of its
/// last path component, directory part and letter case kept.
std::string includeName(const std::string& quoted) {
    std::size_t slash = quoted.find_last_of("/\\");
    std::size_t dot = quoted.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return quoted.substr(0, dot);
    return quoted;
}

void appendItems(String& line, OrdCollect& items) {
    for (uint32_t i = 0; i < items.count(); ++i) {
        if (String* item = kindCast<String>(items.at(static_cast<int32_t>(i)))) {
            line.append(*item);
            line.append(' ');
        }
    }
    line.append('|');
}

void addName(OrdCollect& list, const std::string& text) {
    if (String* s = new (std::nothrow) String(text.c_str()))
        if (list.add(s) == nullptr)
            s->destroy();
}

/// 1 when `path` can be written: an existing file that is writable, or a
/// new one in a writable directory.
int canCreate(const char* path) {
    if (hasAccess(path, 0) == 1)
        return hasAccess(path, accessWrite) == 1 ? 1 : 0;
    std::string dir = path;
    std::size_t slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash + 1);
    return hasAccess(dir.c_str(), accessWrite) == 1 ? 1 : 0;
}

} // namespace

EnvironmentLine::EnvironmentLine() = default;

EnvironmentLine::~EnvironmentLine() {
    releaseNames();
    delete output;
}

void EnvironmentLine::releaseNames() {
    bases.destroyAll();
    headerIncludes.destroyAll();
    sourceIncludes.destroyAll();
}

int EnvironmentLine::writeEnvironmentLine(const char* path, const char* unitName) {
    if (path != nullptr) {
        if (output != nullptr)
            finish();
        if (!canCreate(path)) {
            std::printf("Cannot open `%s'\n", path);
            return 0;
        }
        output = new (std::nothrow) Output;
        if (output == nullptr)
            return 0;
        output->path.put(path);
        output->text.append(dollarLine);
    }
    if (unitName == nullptr)
        return 1;
    if (output == nullptr)
        return 0;
    String line;
    if (!scanLine(unitName, line)) {
        delete output;
        output = nullptr;
        return 0;
    }
    return appendLine(line);
}

int EnvironmentLine::appendLine(const String& line) {
    if (output == nullptr)
        return 0;
    output->text.append(line);
    return 1;
}

int EnvironmentLine::scanLine(const char* unitName, String& line) {
    line.clear();
    if (!quickScan(unitName, 1) || !quickScan(unitName, 2)) {
        releaseNames();
        return 0;
    }
    line.append(unitName);
    line.append('|');
    line.append(className);
    line.append('|');
    char number[32];
    std::snprintf(number, sizeof number, "%" PRId64, time);
    line.append(number);
    line.append('|');
    appendItems(line, bases);
    appendItems(line, headerIncludes);
    appendItems(line, sourceIncludes);
    line.append('\n');
    releaseNames();
    return 1;
}

int EnvironmentLine::quickScan(const char* unitName, int pass) {
    if (pass == 1) {
        releaseNames();
        className.clear();
    }
    File file(unitName);
    file.setSearchPath("BROWSE");
    const UnitFiles::Found found =
        UnitFiles::open(file, pass == 1 ? UnitFiles::header : UnitFiles::source);
    // A unit without source is its header alone: the header's time stands.
    if (found == UnitFiles::absent && pass == 2)
        return 1;
    if (found != UnitFiles::opened) {
        std::printf("cannot open `%s'\n", file.name.text());
        return 0;
    }
    time = file.modifiedTime() + 3600;
    OrdCollect& includes = pass == 1 ? headerIncludes : sourceIncludes;
    ReadWindow::widen(file);
    // Lines that end in a carriage return alone are lines as well.
    ReadWindow::readCarriageReturnsAsLineEnds(file);
    if (pass == 1) {
        // The class and its bases as the header parser reads them, so that
        // the line names the class a parse of the unit finds.
        ClassHead head;
        ClassHead::Place place;
        if (!ClassHead::find(file, unitName, head, place)) {
            // A line without a class would make the file no environment.
            ClassHead::reportNone(file.name.text());
            file.close();
            return 0;
        }
        className.put(head.name.c_str());
        for (const ClassHead::Base& b : head.bases)
            addName(bases, b.name);
        file.seek(0);
    }

    // Lines of any length: a long line is one line, not several.
    std::string line;
    for (bool more = true; more;) {
        line.clear();
        int c;
        while ((c = file.getChar()) != -1 && c != '\n')
            line += static_cast<char>(c);
        more = c != -1;
        if (!more && line.empty())
            break;

        std::size_t at;
        if (!line.empty() && line[0] == '#' && (at = line.find("#include")) != std::string::npos) {
            std::size_t open = line.find_first_of("\"<", at);
            if (open != std::string::npos) {
                const bool quoted = line[open] == '"';
                std::size_t close = line.find(quoted ? '"' : '>', open + 1);
                std::string named = line.substr(
                    open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
                std::string include = includeName(named);
                // One in angle brackets counts when it names a unit listed.
                if (!include.empty() &&
                    (quoted || (unitNames != nullptr &&
                                unitNames->count(UnitFiles::stem(include.c_str())) != 0)))
                    addName(includes, include);
            }
        }
    }
    file.close();
    return 1;
}

int EnvironmentLine::finish() {
    if (output == nullptr)
        return 0;
    Output* done = output;
    output = nullptr;
    File file(done->path.text());
    int ok = file.open(File::fileCreate);
    if (!ok) {
        std::printf("Cannot open `%s'\n", done->path.text());
    } else {
        uint32_t n = done->text.length;
        ok = n == 0 || file.write(done->text.data, n) == static_cast<int32_t>(n);
        if (!file.close())
            ok = 0;
        // A file that could not be made after all is one that cannot be opened.
        if (!ok && file.createFailed())
            std::printf("Cannot open `%s'\n", done->path.text());
        else if (!ok)
            reportWriteFailure(done->path.text());
    }
    delete done;
    return ok;
}
