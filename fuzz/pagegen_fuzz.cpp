// Fuzz target: any bytes as word.def and as a documentation file.
//
// The input is split at its first NUL byte: the bytes before it are the
// definition file, the bytes after it the documentation file. Both are
// formatted twice: in memory, and end to end by the program in a scratch
// directory (patterns, lookups ignoring case, classes.out and its cut).
#include "Definitions.h"
#include "Formatter.h"
#include "PageGen.h"

#include "streams/Stream.h"
#include "streams/TokenStream.h"
#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The program writes its files into the current directory, so each
    // input runs in a scratch directory; its messages go to standard output.
    FuzzScratch::prepare(argc, argv, "pagegen-fuzz-");
    FuzzScratch::silenceOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t defSize = nul != nullptr ? static_cast<size_t>(nul - data) : size;
    const uint8_t* doc = nul != nullptr ? nul + 1 : data + size;
    size_t docSize = static_cast<size_t>(data + size - doc);

    {
        Definitions definitions;
        TokenStream tokens;
        Stream input;
        if (defSize != 0)
            input.write(data, static_cast<uint32_t>(defSize));
        definitions.readStream(tokens, input);
        Stream text;
        if (docSize != 0)
            text.write(doc, static_cast<uint32_t>(docSize));
        Stream output;
        Formatter formatter(definitions, output);
        // The scan that a page with an index or links begins with, the
        // preamble with its index, then the page.
        formatter.scanStream(tokens, text, 0);
        formatter.writeFrame(definitions.preambleText);
        formatter.formatStream(tokens, text);
        // A second pass starts with the class name of the first.
        formatter.formatStream(tokens, text);
        formatter.writeFrame(definitions.postambleText);
    }

    FuzzScratch::visit();
    FuzzScratch::writeFile("word.def", data, defSize);
    FuzzScratch::writeFile("Doc.DOC", doc, docSize);
    FuzzScratch::writeFile("doc.txt", doc, docSize);
    char program[] = "pagegen";
    char pattern[] = "*.DOC";
    char other[] = "doc.txt";
    char* argv[] = {program, pattern, other, nullptr};
    PageGen gen;
    gen.run(3, argv);
    std::fflush(stdout);
    FuzzScratch::leave();
    return 0;
}
