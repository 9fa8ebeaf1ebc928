// pagegen's driver: banner, definitions, usage, names and the output file.
#include "PageGen.h"

#include "Definitions.h"
#include "DocName.h"
#include "Formatter.h"

#include "containers/OrdCollect.h"
#include "object/Memory.h"
#include "streams/File.h"
#include "streams/System.h"
#include "streams/TokenStream.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
void addName(void* context, const char* directory, const char* name) {
    DocName* entry = new DocName(nullptr, directory, name);
    DocName::appendLowered(*entry, name);
    static_cast<OrdCollect*>(context)->add(entry);
}

// Merges the sorted runs from[lo, mid) and from[mid, hi) into to[lo, hi);
// on equal names the left run comes first.
void mergeRuns(Object** from, Object** to, uint32_t lo, uint32_t mid, uint32_t hi) {
    uint32_t i = lo;
    uint32_t j = mid;
    for (uint32_t k = lo; k < hi; ++k) {
        if (i < mid && (j >= hi || from[i]->compare(*from[j]) <= 0))
            to[k] = from[i++];
        else
            to[k] = from[j++];
    }
}
} // namespace

unsigned PageGen::collectNames(const char* pattern, OrdCollect& names) {
    return sys::expandPattern(pattern, &addName, &names);
}

void PageGen::sortNames(OrdCollect& names) {
    uint32_t n = names.count();
    if (n < 2)
        return;
    unsigned bytes = static_cast<unsigned>(n * sizeof(Object*));
    Object** a = static_cast<Object**>(reallocate(nullptr, bytes));
    Object** b = static_cast<Object**>(reallocate(nullptr, bytes));
    for (uint32_t i = 0; i < n; ++i)
        a[i] = names.array.slot(i);
    // Bottom-up merge sort: the same order as an exchange sort for
    // distinct names, stable for equal ones, and n log n.
    for (uint32_t width = 1; width < n; width *= 2) {
        for (uint32_t lo = 0; lo < n; lo += 2 * width) {
            uint32_t mid = lo + width < n ? lo + width : n;
            uint32_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            mergeRuns(a, b, lo, mid, hi);
        }
        Object** t = a;
        a = b;
        b = t;
    }
    for (uint32_t i = 0; i < n; ++i)
        names.array.slot(i) = a[i];
    reallocate(a, 0);
    reallocate(b, 0);
}

int PageGen::run(int argc, char** argv) {
    std::printf("Vantrel pagegen documentation formatter V1.1\n"
                "Copyright (C) Vantrel. All rights reserved.\n\n");

    // The first line is the one pagegen always printed; the options follow.
    const char* usage = "Usage: pagegen files...\n"
                        "       pagegen [-f definitions] [-o output] files...\n"
                        "  -f file   read the definitions from file (default: word.def)\n"
                        "  -o file   write the document to file (default: classes.out)\n";
    const char* definitionFile = nullptr;
    const char* outputName = defaultOutput;
    // Options come first; only '-' begins one ("/abs/*.doc" is a pattern).
    int first = 1;
    for (; first < argc; ++first) {
        const char* arg = argv[first];
        if (arg[0] != '-' || arg[1] == 0)
            break;
        if (std::strcmp(arg, "--") == 0) {
            ++first;
            break;
        }
        if (std::strcmp(arg, "--help") == 0) {
            std::printf("%s", usage);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0)
            return 0;
        const char** value = arg[1] == 'f' ? &definitionFile : arg[1] == 'o' ? &outputName : nullptr;
        if (value == nullptr || arg[1] == '-') {
            std::printf("unknown option `%s'\n%s", arg, usage);
            return 1;
        }
        // "-f name" or "-fname".
        if (arg[2] != 0) {
            *value = arg + 2;
        } else if (first + 1 < argc) {
            *value = argv[++first];
        } else {
            std::printf("option `%s' needs a file name\n%s", arg, usage);
            return 1;
        }
    }

    Definitions definitions;
    TokenStream tokens;
    // Without its definitions nothing can be formatted: the run fails.
    if ((definitionFile != nullptr ? definitions.readDefinitionFile(tokens, definitionFile)
                                   : definitions.readDefinitions(tokens, "word")) == 0)
        return 1;
    if (first >= argc) {
        std::printf("%s", usage);
        return 0;
    }

    // The names first: a run that matches nothing leaves the previous
    // document as it was.
    OrdCollect names;
    for (int i = first; i < argc; ++i)
        if (collectNames(argv[i], names) == 0)
            std::printf("no file matches `%s'\n", argv[i]);
    if (names.count() == 0)
        return 1;
    sortNames(names);

    // A fifo or a device of that name would block or swallow the output.
    File output(outputName);
    if (sys::pathKind(outputName) == sys::pathOther || output.open(File::fileCreate) == 0) {
        std::printf("cannot create output file `%s'\n", outputName);
        names.destroyAll();
        return 1;
    }
    Formatter formatter(definitions, output);
    formatter.excludeFile(outputName);
    // An index or links come before the sections they lead to: the class
    // sections of all files are found first.
    if (definitions.needsPage())
        for (uint32_t i = 0; i < names.count(); ++i)
            if (DocName* name = kindCast<DocName>(names.at(static_cast<int32_t>(i))))
                formatter.scanFile(tokens, *name, i);
    if (definitions.needsPage())
        formatter.finishScan();

    formatter.writeFrame(definitions.preambleText);
    for (uint32_t i = 0; i < names.count(); ++i) {
        DocName* name = kindCast<DocName>(names.at(static_cast<int32_t>(i)));
        if (name == nullptr)
            continue;
        std::printf("%s\n", name->text());
        formatter.formatFile(tokens, *name, i);
    }
    names.destroyAll();

    formatter.writeFrame(definitions.postambleText);
    // Texts written over longer ones may have left bytes behind the end.
    int32_t end = output.tell();
    output.truncate();
    // classes.out is replaced only when every byte was written.
    if (output.close() == 0) {
        std::printf("cannot write output file `%s'\n", outputName);
        return 1;
    }
    int64_t size = sys::fileSize(outputName);
    if (size < end || (size > end && sys::truncateFile(outputName, end) == 0)) {
        std::printf("cannot write output file `%s'\n", outputName);
        return 1;
    }
    return 0;
}
