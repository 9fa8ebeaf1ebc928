// Sections, escapes, replace words and delimited spans of documentation text.
#include "Formatter.h"

#include "Definitions.h"
#include "DocName.h"
#include "TextMarkup.h"

#include "containers/Assoc.h"
#include "containers/Iterator.h"
#include "streams/File.h"
#include "streams/System.h"
#include "streams/Tokens.h"

#include <algorithm>
#include <unordered_set>
#include <cstdio>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {
// Ends a tagged section. `formatText` is called with it as the end token when it collects the text
// of a section that has a template.
constexpr int formFeed = '\f';

// The lengths must agree as well as the characters, so "Classes" is not taken for "Class".
bool hasText(const String& s, const char* text) {
    return s.length == std::strlen(text) && s.compareText(text) == 0;
}

// ASCII only and independent of the locale: a byte of 0x80 or more, such as part of a UTF-8
// letter, ends a word.
bool isWordByte(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// 1 when the template `text` holds the characters of `word`.
bool mentions(const Stream* text, const char* word) {
    // A plain search for characters, not for a keyword: "HEAD" is also found inside
    // "TEMPLATEHEAD". A yes too many merely has a text made that no template word asks for, so the
    // callers may use this to skip costly texts.
    if (text == nullptr || text->length == 0)
        return false;
    const char* begin = reinterpret_cast<const char*>(text->data);
    const char* end = begin + text->length;
    return std::search(begin, end, word, word + std::strlen(word)) != end;
}

/// `text` on one line: each line break, with the blanks around it, one blank
/// (an entry of a summary is a row of a table, which Markdown keeps on a line).
std::string oneLine(const std::string& text) {
    // "a \n  b" becomes "a b": the blank before the break is taken back, the break and the blanks
    // after it are skipped, and one blank is put in their place. A break at the very start or end
    // still leaves a blank, which a caller that minds must strip.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') {
            out += text[i];
            continue;
        }
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
            out.pop_back();
        while (i + 1 < text.size() && std::strchr(" \t\r\n", text[i + 1]) != nullptr)
            ++i;
        out += ' ';
    }
    return out;
}
} // namespace

// `Definitions` cannot be copied, so the formatter works on the caller's object, which has to
// outlive it and to be filled before the first text is formatted.
Formatter::Formatter(Definitions& defs, Stream& out) : definitions(defs), output(out) {}

Formatter::~Formatter() {
    // The entries of both tables are allocated in `indexDirectory` and `addToIndex` and handed to
    // the tables there; this is where they are given up.
    listedDirectories.destroyAll();
    filesIgnoringCase.destroyAll();
}

// One path is held: a second call replaces the first. `locate` compares it by file identity, so
// another spelling of the same path is refused too.
void Formatter::excludeFile(const char* path) {
    excluded.put(path);
}

// Returns 0, with nothing written, when the document cannot be located or opened. `document` is
// shared with `scanFile`, so each call replaces the text of the file before.
int Formatter::formatFile(TokenStream& tokens, DocName& name, uint32_t file) {
    if (readDocument(name) == 0)
        return 0;
    formatStream(tokens, document, file);
    return 1;
}

// The first of two passes. The ids found here are later handed out by position, so `formatFile`
// must be called for the same files in the same order, after `finishScan`.
int Formatter::scanFile(TokenStream& tokens, DocName& name, uint32_t file) {
    if (readDocument(name) == 0)
        return 0;
    scanStream(tokens, document, file);
    return 1;
}

// Runs the ordinary formatting with its text going to `scratch`; what remains of it are the
// classes, sections and members recorded in `page`. Both passes thus go through the same code and
// meet the sections in the same order.
void Formatter::scanStream(TokenStream& tokens, Stream& input, uint32_t file) {
    // The class name carries from file to file: the formatting that follows
    // must start with the one the scan found.
    String savedClass(currentClass);
    Stream savedRawClass(rawClass);
    scanning = true;
    // Stays set after the scan, unlike `scanning`. From then on `classSection` and `sectionAnchor`
    // take ids from `page` instead of making new ones.
    scanned = true;
    scratch.clear();
    formatStream(tokens, input, file);
    scanning = false;
    currentClass.put(savedClass);
    rawClass.clear();
    rawClass.put(savedRawClass);
}

int Formatter::readDocument(DocName& name) {
    String path;
    if (locate(name, path) == 0)
        return 0;
    File file;
    if (file.open(File::fileRead, path.text()) == 0)
        return 0;
    // Read whole: the raw text of a section is taken from where it stands.
    // On a structured page, whose texts are taken apart as text, a NUL byte
    // (a damaged file) is the replacement character a browser shows for it;
    // it ended a text there, and what followed it was lost.
    document.clear();
    char block[16384];
    // A read that yields 0 or less ends the loop, be it the end of the file or a failure; what was
    // read until then is the document.
    for (int32_t n; (n = file.read(block, sizeof block)) > 0;) {
        const char* from = block;
        const char* end = block + n;
        // Each round writes the bytes before one NUL and then the three bytes that replace it:
        // "ab", NUL, "cd" becomes 7 bytes. On a page that is not structured the loop is not
        // entered and the block is copied as it stands below.
        for (const char* nul; definitions.structured &&
                              (nul = static_cast<const char*>(std::memchr(from, 0, end - from)));
             from = nul + 1) {
            document.write(from, static_cast<uint32_t>(nul - from));
            document.write("\xEF\xBF\xBD", 3);
        }
        document.write(from, static_cast<uint32_t>(end - from));
    }
    document.seek(0);
    file.close();
    return 1;
}

// Formats one whole input from its start. `currentFile` has to be set before the text is read,
// because the classes found are recorded with it and `model` compares it to tell this file's
// classes from those of the file before.
void Formatter::formatStream(TokenStream& tokens, Stream& input, uint32_t file) {
    tokens.tokens = &definitions.textKeywords;
    definitions.textKeywords.prepare();
    input.seek(0);
    currentFile = file;
    if (scanned)
        page.beginFile(file);
    // After an unbalanced span the rest of the input is left unformatted.
    formatText(tokens, noEnd, scanning ? scratch : output, input);
    // The tokenizer belongs to the caller and is left without streams, so it does not keep
    // pointers to an input or output that may be gone by its next use.
    tokens.setStreams(nullptr, nullptr);
    // A run of sections ends with its file, and so does a class's.
    if (openRun != nullptr) {
        if (!scanning)
            writeRunPart(openRun, false, output);
        openRun = nullptr;
    }
    // Closed after the run of tags, since that one lies inside the class's run: opening a class's
    // run first ends any run of tags.
    if (openClassRun != nullptr) {
        if (!scanning)
            writeRunPart(openClassRun, false, output);
        openClassRun = nullptr;
    }
    // Without this, sections of the next file could be added to the last member of this one.
    modelMember = -1;
}

// To be called once, after the last scan and before the first formatting: the ids of sections are
// settled only when every class has taken its own.
void Formatter::finishScan() {
    page.resolveSections();
}

// Writes a preamble or postamble and puts an index in place of each word that names one. Whole
// words are looked up, so "INDEXES" does not match an entry "INDEX". The indexes come from `page`,
// so the scan must be over by then.
void Formatter::writeFrame(Stream& text) {
    if (definitions.indexTemplates.count() == 0 && definitions.memberIndexTemplates.count() == 0 &&
        definitions.classTreeTemplates.count() == 0) {
        output.append(text);
        return;
    }
    const uint8_t* d = text.data;
    uint32_t n = text.length;
    uint32_t copied = 0;
    String word;
    // `copied` is the first byte not yet written. In "<p>INDEX</p>" with an entry for INDEX, the
    // word spans bytes 3 to 7: bytes 0 to 2 are written, then the index, `copied` becomes 8, and
    // the last 4 bytes follow after the loop. Words without an entry just stay in the pending
    // stretch.
    for (uint32_t i = 0; i < n;) {
        if (!isWordByte(d[i])) {
            ++i;
            continue;
        }
        uint32_t j = i;
        while (j < n && isWordByte(d[j]))
            ++j;
        word.put(std::string(reinterpret_cast<const char*>(d + i), j - i).c_str());
        Stream* entryTemplate = definitions.indexTemplate(word);
        Stream* memberTemplate = Definitions::lookup(definitions.memberIndexTemplates, word.text());
        Stream* treeTemplate = Definitions::lookup(definitions.classTreeTemplates, word.text());
        if (entryTemplate != nullptr || memberTemplate != nullptr || treeTemplate != nullptr) {
            if (i > copied)
                output.write(d + copied, i - copied);
            // A word defined in more than one table gives one index: the classes come before the
            // members, and those before the hierarchy.
            if (entryTemplate != nullptr)
                writeIndex(entryTemplate);
            else if (memberTemplate != nullptr)
                writeMemberIndex(memberTemplate);
            else
                output.append(classTree(treeTemplate).c_str());
            copied = j;
        }
        i = j;
    }
    if (n > copied)
        output.write(d + copied, n - copied);
}

void Formatter::writeIndex(Stream* entryTemplate) {
    for (const PageIndex::Entry* e : page.sorted()) {
        pieceText.clear();
        formatPiece(e->name.data(), static_cast<uint32_t>(e->name.size()), pieceText);
        // Replacing a word rewinds the stream and writes over it, so bytes of longer old text may
        // stand past the position. The position, not the length, marks the end of a formatted
        // piece; every user of `formatPiece` must cut or copy accordingly.
        pieceText.setLength(pieceText.tell());
        Values values;
        values.text = &pieceText;
        values.className = &pieceText;
        values.anchor = &e->anchor;
        output.append(fill(entryTemplate, values));
    }
}

// Finds the "doc" file that belongs to `name` and leaves its path in `path`. It tries the name as
// the key spells it, then the name as found on disk, then the index of the directory. On 0 `path`
// may hold a name that was tried, so it must not be used.
int Formatter::locate(DocName& name, String& path) {
    // The extension rule of File: the key with "doc" in place of its own.
    File wanted(name.text());
    wanted.setExtension("doc");
    const char* directory = name.directory.text();

    path.put(directory);
    path.append(wanted.name.text());
    if (sys::pathKind(path.text()) != sys::pathRegular) {
        // Our file system minds letter case: take the file of that directory
        // whose name equals the wanted one ignoring case. The matched file
        // itself is the usual answer; otherwise the directory is indexed once.
        if (name.compareText(wanted.name.text()) == 0 && name.length == wanted.name.length) {
            path.put(directory);
            path.append(name.found.text());
        } else {
            indexDirectory(directory);
            // The keys of the index are the directory followed by the lowered name, so one table
            // serves all directories. The wanted name is not lowered here: the lookup relies on
            // `name` having a lowered key.
            DocName key(directory, nullptr, nullptr);
            key.append(wanted.name.text());
            DocName* hit = kindCast<DocName>(filesIgnoringCase.find(key));
            if (hit == nullptr)
                return 0;
            path.put(directory);
            path.append(hit->found.text());
        }
        // Checked again because the name may come from a match or a listing that did not tell what
        // kind of thing it names, such as a directory called "x.doc".
        if (sys::pathKind(path.text()) != sys::pathRegular)
            return 0;
    }
    // Reading the output while writing it would never end.
    if (excluded.length != 0 && sys::sameFile(path.text(), excluded.text()))
        return 0;
    return 1;
}

void Formatter::indexDirectory(const char* directory) {
    DocName key(directory, nullptr, nullptr);
    if (listedDirectories.find(key) != nullptr)
        return;
    // Noted before the listing, so a directory that is empty or cannot be listed is not tried
    // again for each file. A file that appears after the listing is not found through the index.
    listedDirectories.add(new DocName(directory, directory, nullptr));
    sys::listDirectory(directory, &Formatter::addToIndex, this);
}

// Called back by the directory listing, with the formatter as `context`. It adds one name, or
// settles which of two names equal but for case is kept.
void Formatter::addToIndex(void* context, const char* directory, const char* name) {
    Formatter* self = static_cast<Formatter*>(context);
    DocName* entry = new DocName(directory, directory, name);
    DocName::appendLowered(*entry, name);
    DocName* held = kindCast<DocName>(self->filesIgnoringCase.find(*entry));
    if (held == nullptr) {
        self->filesIgnoringCase.add(entry);
        return;
    }
    // Several names equal ignoring case: the lowest in byte order is taken.
    if (std::strcmp(name, held->found.text()) < 0)
        held->found.put(name);
    // The key is in the table already, so the new entry is dropped; merely the spelling in `held`
    // may have changed, which leaves its key and hash as they were. Of "README.doc" and
    // "Readme.doc" the first is kept in either order of listing, as 'E' (0x45) is below 'e'
    // (0x65).
    entry->destroy();
}

// The tokenizer copies text to `out` as it reads. A case that replaces something seeks `out` back
// to where it began and writes over it; a case that just breaks leaves it as it was copied. With
// `noEnd` it reads a whole input, with `formFeed` the text of one section. Returns 0 for an
// unbalanced span and 1 otherwise.
int Formatter::formatText(TokenStream& tokens, int endToken, Stream& out, Stream& input) {
    tokens.setStreams(&input, &out);
    // Set by a class tag and used up when the text of a section is complete, which is when the
    // name can be put into `currentClass`.
    bool classMarked = false;
    // Where the text of a class section without template begins: it runs
    // to the next form feed or tag of this level.
    int32_t classText = -1;
    Stream section;
    String name;
    for (int t = tokens.nextToken(); t != tokenEnd && t != endToken; t = tokens.nextToken()) {
        switch (t) {
        case '$': {
            // A piece of a section holds no tags: the dollar sign is text.
            if (formattingPiece)
                break;
            // A section tag: read again below, or by the enclosing level.
            tokens.backToTag();
            // A tag also ends a section that lacks its form feed. The tokenizer stands before the
            // tag again, so the enclosing call reads it as its own. Sections therefore do not
            // nest.
            if (endToken != noEnd)
                return 1;
            if (classText >= 0) {
                classSection(name, input.data + classText,
                             static_cast<uint32_t>(tokens.tagInPos - classText), false);
                classText = -1;
            }
            // The tag has been taken back and is about to be copied again; the filled template
            // will be written over it from here.
            int32_t tagStart = out.tell();
            String* found = tokens.findTag();
            if (found == nullptr)
                return 1;
            bool isClass = hasText(*found, "Class");
            if (isClass)
                classMarked = true;
            Stream* templateText = definitions.tagTemplate(*found);
            if (templateText == nullptr)
                templateText = definitions.defaultTemplate;
            // A tag with neither a template nor a default stays in the output as text. For a class
            // the name is still wanted, so the start of its text is remembered until the end is
            // met.
            if (templateText == nullptr) {
                if (isClass) {
                    name.put(*found);
                    classText = input.tell();
                }
                break;
            }
            name.put(*found);
            // The section is kept in two forms: `section` receives the formatted text for the
            // template, while the raw bytes in `input` serve ids, links, markup and the model,
            // where escapes already replaced would be in the way.
            int32_t rawStart = input.tell();
            section.clear();
            if (formatText(tokens, formFeed, section, input) == 0)
                return 1;
            // Drop the last character: normally the form feed ending the section.
            int32_t end = section.tell();
            section.setLength(end > 0 ? end - 1 : 0);
            section.seek(0);
            int32_t rawEnd = input.tell();
            const uint8_t* raw = input.data + rawStart;
            // The raw text loses the same last byte as `section`: "Foo" and its form feed are 4
            // bytes, of which 3 are kept. A section of one byte or none is empty.
            uint32_t rawLength =
                rawEnd - rawStart > 1 ? static_cast<uint32_t>(rawEnd - rawStart - 1) : 0;
            if (classMarked) {
                // Every CLASSNAME repeats the name: a cap keeps a hostile
                // section from multiplying the output.
                currentClass.put(section);
                if (currentClass.length > longestClassName) {
                    currentClass.length = longestClassName;
                    currentClass.data[longestClassName] = 0;
                }
                classMarked = false;
            }
            // Done in both passes and before the scan leaves this case. The scan records one class
            // or section for each call and the formatting takes them one by one, so a call skipped
            // in one pass would shift every id after it.
            std::string anchor = isClass ? classSection(name, raw, rawLength, true)
                                         : sectionAnchor(name, raw, rawLength);
            // Collecting the section pointed the tokenizer at `section`; the rest of this level
            // goes to `out` again.
            tokens.setStreams(&input, &out);
            out.seek(tagStart);
            // The scan needs the raw text and nothing of the filled templates. Making summaries
            // here would also be too early, since later members are not known yet.
            if (scanning) {
                if (definitions.structured && !formattingPiece)
                    model(name, raw, rawLength, isClass ? -1 : scannedSection);
                break;
            }
            Values values;
            // `Values` holds pointers, so everything put into it has to live until `fill` has run.
            // That is why the texts below are variables of this block.
            values.text = &section;
            values.className = &currentClass;
            values.anchor = &anchor;
            // The words of a structured page, each made only when asked for.
            Stream headText, restText, markupStream, qualifiedText, templateText2, abstractText,
                briefText, summaryText, inheritedText;
            if (definitions.structured && !formattingPiece) {
                // Looked up again because `templateText` may be the default one by now, and
                // `markupOf` has to know which of the two is in use.
                const bool defaulted = definitions.tagTemplate(name) == nullptr;
                const Definitions::MarkupMode mode = definitions.markupOf(name, defaulted);
                const bool blocks = mode != Definitions::markupNone;
                // A tagxref template takes the place of the reading as blocks. In a Declaration
                // names do not count as items of a list, so a parameter that happens to be named
                // like a member is not linked to that member; names of classes still are.
                if (Stream* xref = Definitions::lookup(definitions.tagXrefs, name.text())) {
                    markupStream.put(
                        xrefText(raw, rawLength, xref, values, !hasText(name, "Declaration")).c_str());
                    values.text = &markupStream;
                } else if (blocks) {
                    markupStream.put(markupText(raw, rawLength, mode).c_str());
                    values.text = &markupStream;
                }
                if (mentions(templateText, "HEAD") || mentions(templateText, "REST")) {
                    std::string all(reinterpret_cast<const char*>(raw), rawLength);
                    std::size_t cut = all.find_first_of(" \t\n");
                    // HEAD is the first word and REST begins at the next character that is no
                    // blank: "count  the number" gives "count" and "the number". A text of one
                    // word has an empty REST.
                    std::string head = all.substr(0, cut);
                    std::size_t from = cut == std::string::npos ? all.size() : all.find_first_not_of(" \t\n", cut);
                    std::string rest = from == std::string::npos ? std::string() : all.substr(from);
                    headText.put(formatted(head).c_str());
                    restText.put(blocks ? markupText(reinterpret_cast<const uint8_t*>(rest.data()),
                                                     static_cast<uint32_t>(rest.size()), mode)
                                                .c_str()
                                        : formatted(rest).c_str());
                    values.head = &headText;
                    values.rest = &restText;
                }
                // The class whose sections are being written. It is null until a scanned class
                // with a template was met; the words below then have no value and vanish from the
                // template.
                if (currentEntry != nullptr) {
                    const PageIndex::Entry& e = *currentEntry;
                    if (mentions(templateText, "QUALIFIEDNAME"))
                        qualifiedText.put(formatted(e.space.empty() ? e.name : e.space + "::" + e.name).c_str());
                    if (mentions(templateText, "TEMPLATEHEAD"))
                        templateText2.put(formatted(e.templateHead).c_str());
                    if (mentions(templateText, "ABSTRACT"))
                        abstractText.put(formatted(e.abstract).c_str());
                    if (mentions(templateText, "BRIEF"))
                        briefText.put(inlineText(e.brief).c_str());
                    if (mentions(templateText, "SUMMARY"))
                        summaryText.put(summaryOf(e).c_str());
                    if (mentions(templateText, "INHERITED"))
                        inheritedText.put(inheritedOf(e).c_str());
                    values.qualified = &qualifiedText;
                    values.templateHead = &templateText2;
                    values.abstract = &abstractText;
                    values.brief = &briefText;
                    values.summary = &summaryText;
                    values.inherited = &inheritedText;
                }
                // Runs are written before the section itself, at the place of its tag. With a
                // tagrun "param, tparam" and the sections param, tparam, return, the opening part
                // goes before param, nothing between the first two, and the closing part before
                // return.
                if (endToken == noEnd) {
                    Stream* run = runOf(name);
                    // Equal pointers mean the same run goes on, and a section in no run ends the
                    // open one. A class that ends a class's run ends the inner run too, even when
                    // its own tag belongs to the same one, so that the parts close in order.
                    if (run != openRun || (isClass && openClassRun != nullptr)) {
                        if (openRun != nullptr)
                            writeRunPart(openRun, false, out);
                        openRun = nullptr;
                    }
                    // A class's run ends where the next class begins.
                    if (isClass && openClassRun != nullptr) {
                        writeRunPart(openClassRun, false, out);
                        openClassRun = nullptr;
                    }
                    if (run != openRun && run != nullptr)
                        writeRunPart(run, true, out);
                    openRun = run;
                }
            }
            // TAGNAME is made when one of the two templates asks for it. The name goes through the
            // formatter like any text, so that its special characters are escaped.
            Stream* linkTemplate = definitions.tagLinkTemplate(name);
            if (definitions.extended &&
                (mentions(templateText, "TAGNAME") || mentions(linkTemplate, "TAGNAME"))) {
                tagNameText.clear();
                formatPiece(reinterpret_cast<const char*>(name.data), name.length, tagNameText);
                tagNameText.setLength(tagNameText.tell());
                values.tagName = &tagNameText;
            }
            // The linked text replaces what `values.text` held when at least one name found its
            // section; otherwise the text set before stays.
            if (linkTemplate != nullptr && linkItems(raw, rawLength, linkTemplate, values) != 0)
                values.text = &linkedText;
            // `fill` returns a stream that its next call overwrites, so the result is appended at
            // once and all texts in `values` had to be made before.
            out.append(fill(templateText, values));
            // The class's run begins after the section its key names.
            if (definitions.structured && !formattingPiece && endToken == noEnd &&
                openClassRun == nullptr)
                if (Stream* classRun = classRunAfter(name, isClass)) {
                    // A run of tags that is still open began outside the class's run and is closed
                    // first, so that the two do not overlap.
                    if (openRun != nullptr)
                        writeRunPart(openRun, false, out);
                    openRun = nullptr;
                    writeRunPart(classRun, true, out);
                    // While this is set, another section of the key's tag in the same class opens
                    // no second run.
                    openClassRun = classRun;
                }
            break;
        }
        // Met here at the outer level; inside a section with a template it is the end token and
        // stops the loop instead. It ends the text of a class without template and stays in the
        // output.
        case formFeed:
            if (classText >= 0) {
                classSection(name, input.data + classText,
                             static_cast<uint32_t>(tokens.tagInPos - classText), false);
                classText = -1;
            }
            break;
        case '\\': {
            // Where the backslash stands in `out`, taken before the next character is read. A
            // character without an escape text leaves both as they were copied.
            int32_t escapeStart = tokens.tagOutPos;
            int c = tokens.getChar();
            if (c < 0)
                break;
            if (Stream* text = definitions.escapeText(c)) {
                out.seek(escapeStart);
                out.append(*text);
            }
            break;
        }
        case keyReplace: {
            out.seek(tokens.tagOutPos);
            if (Stream* text = definitions.replaceText(tokens.tag))
                out.append(*text);
            break;
        }
        case keyDelimit: {
            tokens.backToTag();
            int opening = static_cast<unsigned char>(tokens.tag.at(0));
            int closing = definitions.closingChar(opening);
            // Without a closing character the opener is plain text. It has to be stepped over,
            // because `backToTag` put it back and the loop would meet it again.
            if (closing < 0) {
                tokens.getChar();
                break;
            }
            // `findTag` reads a section tag between dollar signs; with other delimiters it reads a
            // span the same way. They are put back right after the call, before any way out of
            // this case, or the next section tag would not be recognized.
            tokens.openDelim = static_cast<char>(opening);
            tokens.closeDelim = static_cast<char>(closing);
            String* text = tokens.findTag();
            tokens.openDelim = tokens.closeDelim = '$';
            if (text == nullptr)
                break;
            // A span longer than this is taken for an opener whose closing character is lacking.
            // The message is printed while formatting and not for the scan or for pieces, which
            // read the same text again.
            if (text->length > longestSpan) {
                if (!scanning && !formattingPiece) {
                    // Room for the three dots and the terminator: the copy of 4 bytes below takes
                    // the zero after "..." along.
                    char shown[longestSpan + 4];
                    std::memcpy(shown, text->data, longestSpan);
                    std::memcpy(shown + longestSpan, "...", 4);
                    std::printf("Unbalanced delimitor\n");
                    std::printf("`%s'", shown);
                }
                // Goes back to the opener and passes over the text up to a form feed without
                // looking for keywords. The 0 makes the enclosing call stop as well, so no further
                // section of the input is formatted.
                tokens.backToTag();
                tokens.skipTo(formFeed);
                return 0;
            }
            out.seek(tokens.tagOutPos);
            out.append(fillTemplate(definitions.delimitTemplate(opening), *text));
            break;
        }
        default:
            break;
        }
    }
    // A class without template may run to the end of the input, where no token marks the end of
    // its name.
    if (classText >= 0)
        classSection(name, input.data + classText, static_cast<uint32_t>(input.tell() - classText),
                     false);
    return 1;
}

// Notes the raw name for CLASSNAME in ids and returns the id of the class. While scanning it makes
// the id and records the class; after a scan it takes the next recorded class; with no scan it
// makes the id on the spot.
std::string Formatter::classSection(String& tagName, const uint8_t* raw, uint32_t n,
                                    bool templated) {
    // Cut before any use, so that the scan and the formatting work with the same name.
    if (n > longestClassName)
        n = longestClassName;
    rawClass.clear();
    if (n != 0)
        rawClass.write(raw, n);
    if (scanned && !scanning) {
        // The scan gave this section its id already.
        if (const PageIndex::Entry* e = page.nextClass()) {
            // Just a section with a template becomes the current class; the words of structured
            // templates then take their values from this entry.
            if (templated && !formattingPiece)
                currentEntry = e;
            return e->anchor;
        }
    }
    std::string anchor;
    // A class without template or without a tagid template keeps an empty id. `linkItems` makes no
    // link to such a class.
    if (templated && !formattingPiece)
        if (Stream* idTemplate = definitions.tagIdTemplate(tagName))
            anchor = page.uniqueId(anchorBase(idTemplate, tagName, raw, n));
    if (scanning) {
        page.addClass(std::string(reinterpret_cast<const char*>(raw), n), anchor, currentFile);
        // The sections that follow describe the class itself until a member begins. Whether
        // members have Access records is found out anew for each class.
        modelMember = -1;
        modelAccess = false;
    }
    return anchor;
}

// The id of a section that is no class. Its result is empty when the tag has no tagid template and
// while scanning, where the id is not settled yet.
std::string Formatter::sectionAnchor(String& tagName, const uint8_t* raw, uint32_t n) {
    // Reset first, so that a section without an id hands -1 to `model` and not the number of the
    // section before it.
    scannedSection = -1;
    if (formattingPiece)
        return std::string();
    Stream* idTemplate = definitions.tagIdTemplate(tagName);
    if (idTemplate == nullptr)
        return std::string();
    // A scanned page gives the sections their ids after every class's, in
    // page order, so that a summary can lead to members not yet written;
    // while scanning, `scannedSection` is the section's number.
    if (scanning) {
        scannedSection = page.addSection(anchorBase(idTemplate, tagName, raw, n));
        return std::string();
    }
    if (scanned)
        return page.nextSection();
    return page.uniqueId(anchorBase(idTemplate, tagName, raw, n));
}

// The wish for an id: the template filled with raw texts cut to an allowed length. Two sections
// may yield the same one; `uniqueId`, or `resolveSections` after a scan, sees to the difference.
// The result is copied out because the next `fill` reuses the stream.
std::string Formatter::anchorBase(Stream* idTemplate, String& tagName, const uint8_t* raw,
                                  uint32_t n) {
    rawText.clear();
    if (n > longestClassName)
        n = longestClassName;
    if (n != 0)
        rawText.write(raw, n);
    Values values;
    values.text = &rawText;
    values.className = &rawClass;
    values.tagName = &tagName;
    values.idText = true;
    Stream& id = fill(idTemplate, values);
    return std::string(reinterpret_cast<const char*>(id.data), id.length);
}

// Splits the raw text at ", " and links each name that has a section. In "Map<K, V>, List" the
// comma at byte 5 lies at depth 1 and is passed; the one at byte 9 ends the first name and the
// second starts at 11. The text is left in `linkedText`, and 1 is returned when something was
// linked.
int Formatter::linkItems(const uint8_t* raw, uint32_t n, Stream* linkTemplate,
                         const Values& section) {
    linkedText.clear();
    int linked = 0;
    const char* text = reinterpret_cast<const char*>(raw);
    for (uint32_t start = 0;;) {
        // A comma inside template arguments (Map<K, V>) separates no names.
        uint32_t end = start;
        for (int depth = 0; end < n; ++end) {
            if (text[end] == '<')
                ++depth;
            else if (text[end] == '>' && depth > 0)
                --depth;
            else if (depth == 0 && text[end] == ',' && end + 1 < n && text[end + 1] == ' ')
                break;
        }
        const PageIndex::Entry* target =
            end > start ? page.linkTarget(std::string(text + start, end - start)) : nullptr;
        // A class that is known but has no id cannot be linked to; its name is written as plain
        // text like an unknown one.
        if (target != nullptr && !target->anchor.empty()) {
            linked = 1;
            pieceText.clear();
            formatPiece(text + start, end - start, pieceText);
            pieceText.setLength(pieceText.tell());
            // Starts from the section's values, so that the link template knows the same class and
            // tag names; text and anchor alone are replaced.
            Values values = section;
            values.text = &pieceText;
            values.anchor = &target->anchor;
            linkedText.append(fill(linkTemplate, values));
        } else {
            formatPiece(text + start, end - start, linkedText);
        }
        if (end >= n)
            break;
        // The comma and the blank after it, which ended the name, are formatted as text of their
        // own.
        formatPiece(text + end, 2, linkedText);
        start = end + 2;
    }
    linkedText.setLength(linkedText.tell());
    linkedText.seek(0);
    return linked;
}

// Formats a text that stands by itself, appending to `out` from its position. It has its own
// tokenizer and input, so the reading of the document keeps its place. While `formattingPiece` is
// set, dollar signs are text, the class and the ids stay untouched, and unbalanced spans print no
// message.
void Formatter::formatPiece(const char* data, uint32_t n, Stream& out) {
    pieceInput.clear();
    if (n != 0)
        pieceInput.write(data, n);
    pieceInput.seek(0);
    // Put back to the earlier value instead of to false, so the flag stays right for a caller that
    // was already in a piece.
    bool wasPiece = formattingPiece;
    formattingPiece = true;
    pieceTokens.tokens = &definitions.textKeywords;
    definitions.textKeywords.prepare();
    formatText(pieceTokens, noEnd, out, pieceInput);
    pieceTokens.setStreams(nullptr, nullptr);
    formattingPiece = wasPiece;
}

// For delimited spans: their templates get the text and the class name, and the other words they
// hold are filled with nothing.
Stream& Formatter::fillTemplate(Stream* templateText, String& text) {
    Values values;
    values.text = &text;
    values.className = &currentClass;
    return fill(templateText, values);
}

// Copies the template into `templateStream` and puts the values in place of its words. The result
// lives until the next call, so callers append or copy it at once. Values are written to the
// result and not read again: a "CLASSNAME" inside a text stays as it is. A null template gives an
// empty result.
Stream& Formatter::fill(Stream* templateText, const Values& values) {
    templateStream.clear();
    if (templateText == nullptr)
        return templateStream;
    templateStream.setStreams(templateText, nullptr);
    // A template is used many times and was left at its end by the last one.
    templateText->seek(0);
    templateStream.seek(0);
    Tokens& keywords = definitions.templateTokens();
    templateStream.tokens = &keywords;
    keywords.prepare();
    std::string id;
    for (int t = templateStream.nextToken(); t != tokenEnd; t = templateStream.nextToken()) {
        const String* value = t == keyEllipsis        ? values.text
                              : t == keyClassName     ? values.className
                              : t == keyTagName       ? values.tagName
                              : t == keyHead          ? values.head
                              : t == keyRest          ? values.rest
                              : t == keyQualifiedName ? values.qualified
                              : t == keyTemplateHead  ? values.templateHead
                              : t == keyAbstract      ? values.abstract
                              : t == keyBrief         ? values.brief
                              : t == keySummary       ? values.summary
                              : t == keyInherited     ? values.inherited
                              : t == keyChildren      ? values.children
                                                      : nullptr;
        // The test by range needs the codes keyHead (0x99) to keyChildren (0xA1) to stay
        // consecutive and to hold nothing but template words. A new word needs a code in that
        // range, or a mention here, and a value above.
        const bool word = t == keyEllipsis || t == keyClassName || t == keyTagName ||
                          t == keyAnchor || (t >= keyHead && t <= keyChildren);
        if (!word)
            continue;
        // Going back removes the word before its value is looked at. A word without a value thus
        // vanishes from the output.
        templateStream.seek(templateStream.tagOutPos);
        if (t == keyAnchor) {
            if (values.anchor != nullptr && !values.anchor->empty())
                templateStream.write(values.anchor->data(),
                                     static_cast<uint32_t>(values.anchor->size()));
        } else if (value != nullptr && values.idText) {
            // The values alone are turned into id text; the characters of the template itself are
            // kept as written.
            id.clear();
            PageIndex::appendIdText(id, reinterpret_cast<const char*>(value->data), value->length);
            if (!id.empty())
                templateStream.write(id.data(), static_cast<uint32_t>(id.size()));
        } else if (value != nullptr) {
            templateStream.append(*value);
        }
    }
    // When the last replacement was shorter than its word, the word's remaining characters stand
    // past the position and are cut off.
    templateStream.truncate();
    templateStream.seek(0);
    // The template may be a local of the caller, as in `writeRunPart`, so no pointer to it is
    // kept.
    templateStream.setStreams(nullptr, nullptr);
    return templateStream;
}

// ---------------------------------------------------------------------------
// A structured page: the model of its classes and members, runs of
// sections, text read as blocks, links in texts, summaries and indexes.

namespace {
bool startsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// A text of blanks gives an empty string; the early return keeps the arithmetic below away from
// `npos`.
std::string trimmedText(const std::string& s) {
    std::size_t from = s.find_first_not_of(" \t\r\n");
    if (from == std::string::npos)
        return std::string();
    return s.substr(from, s.find_last_not_of(" \t\r\n") + 1 - from);
}

/// The first paragraph of a text.
std::string firstParagraph(const std::string& s) {
    // Just two line breaks in a row end the paragraph: "Adds.\n\nMore" gives "Adds.", while a line
    // holding a blank does not end it.
    std::size_t end = s.find("\n\n");
    return trimmedText(end == std::string::npos ? s : s.substr(0, end));
}

/// What a declaration declares: a type (class, struct, union, enum,
/// typedef, using), a function (a parameter list before any '='), or data.
bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

PageIndex::Kind kindOf(const std::string& declaration) {
    std::string d = declaration;
    // Takes off the parameter list, so "template<class T> class Map" is judged as "class Map".
    // Depth is counted so that the '>' of an inner list does not end it. Without a matching '>'
    // the declaration is left whole.
    if (startsWith(d, "template")) {
        int depth = 0;
        std::size_t i = d.find('<');
        for (; i != std::string::npos && i < d.size(); ++i) {
            if (d[i] == '<')
                ++depth;
            else if (d[i] == '>' && --depth == 0)
                break;
        }
        d = i != std::string::npos && i < d.size() ? trimmedText(d.substr(i + 1)) : d;
    }
    // The parenthesis tells "struct tm now()", a function returning a struct, from the declaration
    // of a type; such a function goes on to the search below.
    for (const char* word : {"class ", "struct ", "union ", "enum ", "typedef ", "using "})
        if (startsWith(d, word) && d.find('(') == std::string::npos)
            return PageIndex::typeMember;
    // These may hold parentheses and are types all the same, as in "typedef int (*F)(int)"; an
    // enum may also lack a blank after the word.
    if (startsWith(d, "enum") || startsWith(d, "typedef") || startsWith(d, "using "))
        return PageIndex::typeMember;
    // The first '=' or '(' outside angle brackets decides: "int n = f(1)" is data because '='
    // comes first, "void f(int n = 0)" a function. Inside brackets, as in "Map<int(int), K> m",
    // neither counts.
    int depth = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const char c = d[i];
        // An operator's name (operator=, operator<, operator()) holds the
        // characters looked for here: the declaration is a function's.
        if (depth == 0 && d.compare(i, 8, "operator") == 0 && (i == 0 || !isNameByte(d[i - 1])) &&
            (i + 8 == d.size() || !isNameByte(d[i + 8])))
            return PageIndex::functionMember;
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (depth == 0 && c == '=')
            return PageIndex::dataMember;
        else if (depth == 0 && c == '(')
            return PageIndex::functionMember;
    }
    return PageIndex::dataMember;
}

// A text that is none of these words, an empty one included, counts as public.
PageIndex::Access accessOf(const std::string& text) {
    std::string t = trimmedText(text);
    return t == "protected" ? PageIndex::protectedAccess
           : t == "private" ? PageIndex::privateAccess
           : t == "friend"  ? PageIndex::friendAccess
           : t == "related" ? PageIndex::relatedAccess
                            : PageIndex::publicAccess;
}

} // namespace

// Called by the scan for each section with a template, to build the classes and members that
// summaries, links and indexes read later. Sections have meaning by their order: those before the
// first member describe the class, the later ones the member begun last.
void Formatter::model(const String& tagName, const uint8_t* raw, uint32_t n, int64_t section) {
    // Sections ahead of the first class of a file belong to nothing and are passed over, instead
    // of going to the last class of the file before.
    PageIndex::Entry* entry = page.lastClass();
    if (entry == nullptr || entry->file != currentFile)
        return;
    const std::string tag(reinterpret_cast<const char*>(tagName.data), tagName.length);
    const std::string text(reinterpret_cast<const char*>(raw), n);
    // The member is remembered by its index: adding to `page.members` may move the elements. For
    // the same reason `newMember` sets this pointer anew.
    PageIndex::Member* member =
        modelMember >= 0 ? &page.members[static_cast<std::size_t>(modelMember)] : nullptr;
    auto newMember = [&]() {
        page.members.push_back(PageIndex::Member());
        modelMember = static_cast<int64_t>(page.members.size()) - 1;
        member = &page.members.back();
        member->owner = page.indexOf(entry);
        entry->memberList.push_back(static_cast<uint32_t>(modelMember));
    };
    // Read and cleared at each section; a Declaration or Id hands it on, so it lasts through the
    // records that directly follow an Access.
    const bool afterAccess = modelAfterAccess;
    modelAfterAccess = false;
    if (tag == "Super Classes") {
        // A second section of this kind replaces the bases of the first instead of adding to them.
        entry->bases.clear();
        std::size_t from = 0;
        int depth = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            // The loop runs one past the end and sees a comma there, which closes the last name.
            // "List<A, B>, Node" gives the two bases "List<A, B>" and "Node".
            const char c = i < text.size() ? text[i] : ',';
            if (c == '<')
                ++depth;
            else if (c == '>' && depth > 0)
                --depth;
            else if (depth == 0 && c == ',') {
                std::string name = trimmedText(text.substr(from, i - from));
                if (!name.empty() && name != "None")
                    entry->bases.push_back(name);
                from = i + 1;
            }
        }
    } else if (tag == "Namespace" && member == nullptr) {
        entry->space = text;
    } else if (tag == "Template" && member == nullptr) {
        entry->templateHead = text;
    } else if (tag == "Abstract" && member == nullptr) {
        entry->abstract = text;
    } else if (tag == "Access") {
        // From here on in this class it is the Access record that begins a member. Without such
        // records Declaration, Id, Declaration, Id makes two members; with them a further
        // Declaration stays with the member at hand.
        modelAccess = true;
        newMember();
        member->access = accessOf(text);
        modelAfterAccess = true;
    } else if (tag == "Declaration") {
        // With access records, a declaration without one is the member's
        // definition in the source: the same member.
        if (member == nullptr || (!afterAccess && !modelAccess))
            newMember();
        // The first declaration is kept, so the one of a later definition changes neither the text
        // nor the kind.
        if (member->declaration.empty()) {
            member->declaration = text;
            member->kind = kindOf(text);
        }
        modelAfterAccess = afterAccess;
    } else if (tag == "Id") {
        if (member == nullptr)
            newMember();
        // An Id names a member once. The section number is kept with it because the id is not
        // settled until `finishScan`.
        if (member->name.empty())
            member->name = text;
        if (member->section < 0)
            member->section = section;
        modelAfterAccess = afterAccess;
    } else if (tag == "Brief" || tag == "Description" || tag == "Method" || tag == "Data") {
        // Chooses between the member and the class as the one described. A Brief replaces a text
        // taken from another tag and then holds; the other tags fill in while there is none.
        std::string& brief = member != nullptr ? member->brief : entry->brief;
        bool& isBrief = member != nullptr ? member->briefIsBrief : entry->briefIsBrief;
        if (tag == "Brief" && !isBrief) {
            brief = firstParagraph(text);
            isBrief = true;
        } else if (brief.empty()) {
            brief = firstParagraph(text);
        }
    }
}

// The template of the run that starts behind the section `tagName`, or null.
Stream* Formatter::classRunAfter(const String& tagName, bool isClass) {
    if (definitions.classRuns.count() == 0)
        return nullptr;
    Iterator it(definitions.classRuns);
    while (Assoc* a = kindCast<Assoc>(it.next())) {
        const String* key = kindCast<String>(a->key);
        if (key == nullptr)
            continue;
        // An empty key: right after the class's own section.
        if (key->length == 0 ? isClass : key->isEqual(tagName))
            return kindCast<Stream>(a->value);
    }
    return nullptr;
}

// Takes the lists of tags apart on the first call and keeps the result, so the definitions must be
// complete by then. Tags of one list share one template pointer, by which `formatText` sees that a
// run goes on.
Stream* Formatter::runOf(const String& tagName) {
    if (definitions.tagRuns.count() == 0)
        return nullptr;
    if (!runsIndexed) {
        runsIndexed = true;
        Iterator it(definitions.tagRuns);
        while (Assoc* a = kindCast<Assoc>(it.next())) {
            const String* key = kindCast<String>(a->key);
            Stream* run = kindCast<Stream>(a->value);
            if (key == nullptr || run == nullptr)
                continue;
            std::string names(reinterpret_cast<const char*>(key->data), key->length);
            std::size_t from = 0;
            // The step past the last character closes the last name, which has no comma after it.
            for (std::size_t i = 0; i <= names.size(); ++i)
                if (i == names.size() || names[i] == ',') {
                    std::string name = trimmedText(names.substr(from, i - from));
                    if (!name.empty())
                        runs[name] = run;
                    from = i + 1;
                }
        }
    }
    auto found = runs.find(std::string(reinterpret_cast<const char*>(tagName.data), tagName.length));
    return found == runs.end() ? nullptr : found->second;
}

void Formatter::writeRunPart(Stream* runTemplate, bool opening, Stream& out) {
    // Offsets, not pointers: an empty template has no data, and a template
    // without "..." has nothing after it.
    const std::string text = runTemplate->length != 0
                                 ? std::string(reinterpret_cast<const char*>(runTemplate->data),
                                               runTemplate->length)
                                 : std::string();
    // In "<ul>...</ul>" `dots` is 4: the opening part is bytes 0 to 3 and the closing part starts
    // at 7. Without "..." it is the length of the text, so everything is written on opening and
    // nothing on closing.
    const std::size_t dots = std::min(text.find("..."), text.size());
    Stream part;
    if (opening && dots > 0)
        part.write(text.data(), static_cast<uint32_t>(dots));
    else if (!opening && dots + 3 < text.size())
        part.write(text.data() + dots + 3, static_cast<uint32_t>(text.size() - dots - 3));
    Values values;
    values.className = &currentClass;
    // A class's run may hold the class's summary and inherited members.
    String summary, inherited, qualified;
    // The summary and the inherited members are costly and are made for the part that mentions
    // them, so a word in the closing part costs nothing on opening.
    if (currentEntry != nullptr) {
        if (mentions(&part, "SUMMARY"))
            summary.put(summaryOf(*currentEntry).c_str());
        if (mentions(&part, "INHERITED"))
            inherited.put(inheritedOf(*currentEntry).c_str());
        if (mentions(&part, "QUALIFIEDNAME"))
            qualified.put(formatted(currentEntry->space.empty()
                                        ? currentEntry->name
                                        : currentEntry->space + "::" + currentEntry->name)
                              .c_str());
        values.summary = &summary;
        values.inherited = &inherited;
        values.qualified = &qualified;
    }
    out.append(fill(&part, values));
}

// A copy of what `fill` made, for results that go into another template: the second `fill` would
// overwrite the first.
std::string Formatter::filled(Stream* templateText, const Values& values) {
    Stream& r = fill(templateText, values);
    return std::string(reinterpret_cast<const char*>(r.data), r.length);
}

// Overwrites `pieceText`, so values that point there must have been used before this is called.
// The length is taken from the position, as older bytes may follow it.
std::string Formatter::formatted(const std::string& text) {
    pieceText.clear();
    formatPiece(text.data(), static_cast<uint32_t>(text.size()), pieceText);
    return std::string(reinterpret_cast<const char*>(pieceText.data), pieceText.tell());
}

// Formats text within a line, with each code span put through the "span" template. Without that
// template the text is not split and keeps its backquotes.
std::string Formatter::inlineText(const std::string& text) {
    Stream* spanTemplate = Definitions::lookup(definitions.markupTemplates, "span");
    if (spanTemplate == nullptr)
        return formatted(text);
    std::string out;
    for (const TextMarkup::Span& s : TextMarkup::spans(text)) {
        if (!s.code) {
            out += formatted(s.text);
            continue;
        }
        String inner(formatted(s.text).c_str());
        Values values;
        values.text = &inner;
        values.className = &currentClass;
        out += filled(spanTemplate, values);
    }
    return out;
}

// Reads the raw text as blocks, fills each top-level block into its template, and then joins the
// pieces as `mode` asks. A kind without a template contributes its bare text.
std::string Formatter::markupText(const uint8_t* raw, uint32_t n, Definitions::MarkupMode mode) {
    const std::vector<TextMarkup::Block> blocks =
        TextMarkup::blocks(reinterpret_cast<const char*>(raw), n);
    auto one = [&](const char* kind, const std::string& inner) {
        Stream* t = Definitions::lookup(definitions.markupTemplates, kind);
        if (t == nullptr)
            return inner;
        String text(inner.c_str());
        Values values;
        values.text = &text;
        values.className = &currentClass;
        return filled(t, values);
    };
    const bool numberedItems =
        Definitions::lookup(definitions.markupTemplates, "numbered item") != nullptr;
    auto isItem = [&](std::size_t k) {
        return k < blocks.size() && (blocks[k].type == TextMarkup::Block::item ||
                                     blocks[k].type == TextMarkup::Block::numbered);
    };
    // The list that begins at block `k`: its items of one kind and level,
    // each with the lists inside it (the items after it at a deeper level).
    std::function<std::string(std::size_t&)> list = [&](std::size_t& k) {
        const TextMarkup::Block::Type type = blocks[k].type;
        const uint32_t level = blocks[k].level;
        const char* item = type == TextMarkup::Block::numbered && numberedItems ? "numbered item" : "item";
        std::string items;
        // Takes the first block in any case, so `k` moves on with each call. With items at levels
        // 0, 1, 0 the first takes the second in as an inner list and the third continues the outer
        // one: one list of two items. A change between plain and numbered items at one level ends
        // the list, and the caller starts another.
        while (isItem(k) && blocks[k].type == type && blocks[k].level == level) {
            std::string inner = inlineText(blocks[k].text);
            ++k;
            while (isItem(k) && blocks[k].level > level)
                inner += nestedList(list(k));
            items += one(item, inner);
        }
        return one(type == TextMarkup::Block::item ? "list" : "numbered", items);
    };
    // The top-level pieces: lists, code blocks and paragraphs, each filled.
    std::vector<std::string> pieces;
    // No step in the loop head: `list` moves `k` behind the whole list itself, while the other
    // blocks take one step at the end.
    for (std::size_t k = 0; k < blocks.size();) {
        const TextMarkup::Block& b = blocks[k];
        if (isItem(k)) {
            pieces.push_back(list(k));
            continue;
        }
        // Code and math go through `formatted` and not `inlineText`, since backquotes in them are
        // part of the text. Math falls back to the code template when it has none.
        if (b.type == TextMarkup::Block::code)
            pieces.push_back(one("code", formatted(b.text)));
        else if (b.type == TextMarkup::Block::math)
            pieces.push_back(one(Definitions::lookup(definitions.markupTemplates, "math") != nullptr
                                     ? "math"
                                     : "code",
                                 formatted(b.text)));
        else if (k == 0 && mode == Definitions::markupItem)
            pieces.push_back(inlineText(b.text));
        else
            pieces.push_back(one("paragraph", inlineText(b.text)));
        ++k;
    }
    std::string out;
    if (mode == Definitions::markupLine) {
        // One line: each piece's line breaks blanks, the pieces apart by the
        // "break" template (a blank without one).
        Stream* breakTemplate = Definitions::lookup(definitions.markupTemplates, "break");
        const std::string apart = breakTemplate != nullptr ? filled(breakTemplate, Values()) : " ";
        for (const std::string& piece : pieces) {
            std::string line = oneLine(piece);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                line.pop_back();
            // A piece without text is left out along with its separator, so no two separators
            // meet.
            if (line.empty())
                continue;
            out += out.empty() ? line : apart + line;
        }
        return out;
    }
    std::size_t first = 0;
    if (mode == Definitions::markupItem && !blocks.empty() &&
        blocks[0].type == TextMarkup::Block::paragraph) {
        // The first paragraph stands on the item's line; the rest goes
        // inside the item, after an empty line.
        out = pieces[0];
        first = 1;
    }
    std::string after;
    for (std::size_t k = first; k < pieces.size(); ++k)
        after += pieces[k];
    // With a "nested line" template the nested text begins with a line break of its own; together
    // with this one it leaves the empty line after the first paragraph.
    if (mode == Definitions::markupItem && !after.empty())
        return out + "\n" + nestedList(after);
    return out + after;
}

// Puts each line through the "nested line" template and a line break before it. "a\n\nb\n" gives a
// break and the filled "a", a bare break for the empty line, then a break and the filled "b";
// breaks at the end are dropped. Without the template the text is returned unchanged.
std::string Formatter::nestedList(const std::string& list) {
    Stream* lineTemplate = Definitions::lookup(definitions.markupTemplates, "nested line");
    if (lineTemplate == nullptr)
        return list;
    std::string out;
    const std::size_t end = list.find_last_not_of('\n');
    for (std::size_t from = 0; end != std::string::npos && from <= end;) {
        const std::size_t to = std::min(list.find('\n', from), end + 1);
        out += '\n';
        if (to > from) {
            String line(list.substr(from, to - from).c_str());
            Values values;
            values.text = &line;
            values.className = &currentClass;
            out += filled(lineTemplate, values);
        }
        from = to + 1;
    }
    return out;
}

// Walks through the names in a text and links those that lead to a class or member; the text
// between goes through `inlineText`. `items` tells whether a name standing alone in a list may
// mean a member of the current class.
std::string Formatter::xrefText(const uint8_t* raw, uint32_t n, Stream* xrefTemplate,
                                const Values& section, bool items) {
    const std::string text(reinterpret_cast<const char*>(raw), n);
    const uint32_t owner = currentEntry != nullptr ? page.indexOf(currentEntry) : UINT32_MAX;
    std::string out;
    std::size_t copied = 0;
    // Text is held back up to the next link and formatted in one go, so that a code span without a
    // link in it is not cut into pieces.
    auto flush = [&](std::size_t to) {
        if (to > copied)
            out += inlineText(text.substr(copied, to - copied));
        copied = to;
    };
    for (std::size_t i = 0; i < text.size();) {
        // A name starts at a letter, an underscore or '~', and not in the middle of another name:
        // in "x2" the search does not begin at the digit.
        if (!(isNameByte(text[i]) || text[i] == '~') || (i > 0 && isNameByte(text[i - 1])) ||
            (text[i] >= '0' && text[i] <= '9')) {
            ++i;
            continue;
        }
        // Takes in qualified names as one, such as "ns::Foo::bar". The "::" is passed just when a
        // name follows, so a colon pair at the end stays outside.
        std::size_t j = i + (text[i] == '~' ? 1 : 0);
        for (;;) {
            while (j < text.size() && isNameByte(text[j]))
                ++j;
            if (j + 2 < text.size() && text[j] == ':' && text[j + 1] == ':' && isNameByte(text[j + 2]))
                j += 2;
            else
                break;
        }
        const std::string name = text.substr(i, j - i);
        // A name that is a whole item of a list (a "see also") may name a
        // member; any name may name a class.
        std::size_t itemFrom = i, itemTo = j;
        if (itemFrom > 0 && text[itemFrom - 1] == '`')
            --itemFrom;
        // A name with its parameters (f(int, char)) is still the item's name.
        if (itemTo < text.size() && text[itemTo] == '(') {
            int depth = 0;
            std::size_t k = itemTo;
            for (; k < text.size(); ++k) {
                if (text[k] == '(')
                    ++depth;
                else if (text[k] == ')' && --depth == 0)
                    break;
            }
            if (k < text.size())
                itemTo = k + 1;
        }
        if (itemTo < text.size() && text[itemTo] == '`')
            ++itemTo;
        // An item stands at the start or after ", " and is followed by a comma, full stop, line
        // break or the end. Within a sentence a common word such as "size" is therefore not
        // mistaken for a member.
        const bool wholeItem =
            items && (itemFrom == 0 || (itemFrom >= 2 && text.compare(itemFrom - 2, 2, ", ") == 0)) &&
            (itemTo >= text.size() || text[itemTo] == ',' || text[itemTo] == '.' ||
             text[itemTo] == '\n');
        std::string anchor;
        const std::size_t scope = name.rfind("::");
        if (wholeItem && scope == std::string::npos && owner != UINT32_MAX) {
            // The class's own member, else one it inherits.
            std::vector<uint32_t> classes{owner};
            std::unordered_set<uint32_t> seen{owner};
            // Searches the class, then its bases, then theirs, nearest first. `classes` grows
            // during the loop, hence the index; `seen` keeps a base reached twice, or a cycle of
            // bases, from being searched again.
            for (std::size_t k = 0; k < classes.size() && anchor.empty(); ++k) {
                if (const PageIndex::Member* m = page.memberNamed(classes[k], name))
                    anchor = page.memberAnchor(*m);
                for (const std::string& b : page.classAt(classes[k]).bases)
                    if (const PageIndex::Entry* e = page.linkTarget(b))
                        if (seen.insert(page.indexOf(e)).second)
                            classes.push_back(page.indexOf(e));
            }
        }
        // "Foo::add" is split at the last "::" into the class "Foo" and the member "add". If that
        // finds nothing, the whole name is tried as a class below.
        if (anchor.empty() && scope != std::string::npos) {
            if (const PageIndex::Entry* e = page.linkTarget(name.substr(0, scope))) {
                if (const PageIndex::Member* m = page.memberNamed(page.indexOf(e), name.substr(scope + 2)))
                    anchor = page.memberAnchor(*m);
            }
        }
        if (anchor.empty()) {
            if (const PageIndex::Entry* e = page.linkTarget(name))
                anchor = e->anchor;
        }
        // `copied` is left alone, so the name goes out with the text around it.
        if (anchor.empty()) {
            i = j;
            continue;
        }
        // A linked name loses the backquotes around it.
        const bool quoted = wholeItem && itemFrom < i && itemTo > j && text[itemTo - 1] == '`';
        // For "`find(int)`, add" the name is at 1 to 4, `itemFrom` is 0 and `itemTo` 11: the link
        // text is the 9 characters "find(int)" and copying goes on at the comma. Without
        // backquotes just "find" is linked and "(int)" stays text.
        flush(quoted ? itemFrom : i);
        String linked(formatted(quoted ? text.substr(i, itemTo - 1 - i) : name).c_str());
        Values values = section;
        values.text = &linked;
        values.anchor = &anchor;
        out += filled(xrefTemplate, values);
        copied = quoted ? itemTo : j;
        i = copied;
    }
    flush(text.size());
    return out;
}


// Builds the summary of a class from the members the scan recorded. The order of the names in
// `groups` is the order on the page, and also the numbering used below to place a member.
std::string Formatter::summaryOf(const PageIndex::Entry& entry) {
    static const char* const groups[] = {
        "public types",    "public functions",    "public data",    "protected types",
        "protected functions", "protected data",  "private types",  "private functions",
        "private data",    "friends",             "related"};
    std::string out;
    if (definitions.summaryEntry == nullptr)
        return out;
    for (uint32_t g = 0; g < sizeof groups / sizeof groups[0]; ++g) {
        Stream* groupTemplate = Definitions::lookup(definitions.summaryGroups, groups[g]);
        if (groupTemplate == nullptr)
            continue;
        std::string rows;
        for (uint32_t index : entry.memberList) {
            const PageIndex::Member& m = page.members[index];
            // Access and kind are combined as access * 3 + kind, so their values must follow the
            // order of `groups`: 4 is "protected functions". Friends and related functions have
            // one group each, whatever their kind.
            const uint32_t group = m.access == PageIndex::friendAccess    ? 9
                                   : m.access == PageIndex::relatedAccess ? 10
                                                                          : m.access * 3u + m.kind;
            if (group != g || m.name.empty())
                continue;
            String name(formatted(m.name).c_str());
            // Made one line before formatting, because an entry may be a row of a table, which a
            // line break would end.
            String brief(inlineText(oneLine(m.brief)).c_str());
            String declaration(formatted(m.declaration).c_str());
            const std::string anchor = page.memberAnchor(m);
            Values values;
            values.text = &name;
            values.className = &currentClass;
            values.anchor = &anchor;
            values.brief = &brief;
            // In the template of a summary entry REST stands for the member's declaration.
            values.rest = &declaration;
            rows += filled(definitions.summaryEntry, values);
        }
        // A group without members is left out altogether, heading included.
        if (rows.empty())
            continue;
        String inner(rows.c_str());
        Values values;
        values.text = &inner;
        values.className = &currentClass;
        out += filled(groupTemplate, values);
    }
    return out;
}

// Lists, for each direct base with a section, the names a class gets from it. Without both
// templates there is nothing to write.
std::string Formatter::inheritedOf(const PageIndex::Entry& entry) {
    std::string out;
    if (definitions.inheritedGroup == nullptr || definitions.inheritedEntry == nullptr)
        return out;
    // Starts with the class itself, so a class named as its own base is skipped, as is a base
    // named twice.
    std::unordered_set<const PageIndex::Entry*> seen{&entry};
    std::vector<const PageIndex::Entry*> queue;
    queue.reserve(entry.bases.size());
    for (const std::string& b : entry.bases)
        if (const PageIndex::Entry* e = page.linkTarget(b))
            if (seen.insert(e).second)
                queue.push_back(e);
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const PageIndex::Entry& base = *queue[q];
        std::string items;
        std::unordered_set<std::string> names;
        for (uint32_t index : base.memberList) {
            const PageIndex::Member& m = page.members[index];
            // Leaves out what is not inherited by name: members beyond protected access,
            // constructors (named like the base) and destructors. Overloads appear once, linked to
            // the first.
            if (m.name.empty() || m.access > PageIndex::protectedAccess || m.name == base.name ||
                m.name[0] == '~' || !names.insert(m.name).second)
                continue;
            String name(formatted(m.name).c_str());
            const std::string anchor = page.memberAnchor(m);
            Values values;
            values.text = &name;
            values.className = &currentClass;
            values.anchor = &anchor;
            if (!items.empty())
                items += ", ";
            items += filled(definitions.inheritedEntry, values);
        }
        // The bases' own bases are listed in the bases' sections: a class
        // lists what its direct bases have, so that the page grows with the
        // classes and their bases, not with the depth of the hierarchy.
        if (items.empty())
            continue;
        String inner(items.c_str());
        String baseName(formatted(base.name).c_str());
        Values values;
        values.text = &inner;
        // In the group's template CLASSNAME and ANCHOR mean the base, while in its entries
        // CLASSNAME is the class being written.
        values.className = &baseName;
        values.anchor = &base.anchor;
        out += filled(definitions.inheritedGroup, values);
    }
    return out;
}

// Returns the hierarchy of the scanned classes as text. Both roots and children come from the
// sorted list, so each level is in that order.
std::string Formatter::classTree(Stream* entryTemplate) {
    // Each class under the first of its bases that has a section; the
    // others are roots.
    const uint32_t count = page.classCount();
    std::vector<std::vector<uint32_t>> children(count);
    std::vector<uint32_t> roots;
    for (const PageIndex::Entry* e : page.sorted()) {
        const uint32_t index = page.indexOf(e);
        const PageIndex::Entry* parent = nullptr;
        for (const std::string& b : e->bases)
            if ((parent = page.linkTarget(b)) != nullptr && parent != e)
                break;
        // The loop may end with `parent` at the class itself, when the last base tried is its own
        // name; such a class counts as having no parent.
        if (parent != nullptr && parent != e)
            children[page.indexOf(parent)].push_back(index);
        else
            roots.push_back(index);
    }
    std::vector<bool> placed(count, false);
    // Depth first, without recursion: a cycle of bases is cut where it closes.
    struct Frame {
        // A class on the way down: which child comes next, and the finished text of the children
        // done so far.
        uint32_t index;
        std::size_t next;
        std::string items;
    };
    std::string out;
    for (uint32_t root : roots) {
        std::vector<Frame> stack{{root, 0, std::string()}};
        placed[root] = true;
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < children[f.index].size()) {
                // The next child is counted before the push, because adding to `stack` may move
                // the frames and `f` is not valid after it.
                const uint32_t child = children[f.index][f.next++];
                if (!placed[child]) {
                    placed[child] = true;
                    stack.push_back(Frame{child, 0, std::string()});
                }
                continue;
            }
            // Reached when all children are done, so their text is complete before the class is
            // filled and handed to its parent.
            const PageIndex::Entry& e = page.classAt(f.index);
            String list;
            // The children go into the list template and then through the "nested line" one, once
            // for each level they lie below. Without a classtreelist template CHILDREN is empty
            // and the roots alone are shown.
            if (!f.items.empty() && definitions.classTreeList != nullptr) {
                String inner(f.items.c_str());
                Values listValues;
                listValues.text = &inner;
                listValues.className = &currentClass;
                list.put(nestedList(filled(definitions.classTreeList, listValues)).c_str());
            }
            String name(formatted(e.name).c_str());
            Values values;
            values.text = &name;
            values.className = &name;
            values.anchor = &e.anchor;
            values.children = &list;
            std::string item = filled(entryTemplate, values);
            stack.pop_back();
            if (stack.empty())
                out += item;
            else
                stack.back().items += item;
        }
    }
    return out;
}

// Writes an entry for each member that has a name and an id; one without an id could not be linked
// to.
void Formatter::writeMemberIndex(Stream* entryTemplate) {
    std::vector<const PageIndex::Member*> order;
    for (const PageIndex::Member& m : page.members)
        if (!m.name.empty() && !page.memberAnchor(m).empty())
            order.push_back(&m);
    auto lowered = [](const std::string& s) {
        std::string l = s;
        for (char& c : l)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return l;
    };
    // The sort keys are worked out once, not at each comparison. They are found by a member's
    // place in `page.members`, so that must not change while sorting.
    std::vector<std::string> keys(page.members.size());
    for (const PageIndex::Member* m : order)
        keys[static_cast<std::size_t>(m - page.members.data())] =
            lowered(m->name[0] == '~' ? m->name.substr(1) : m->name);
    // Sorted ignoring case and a leading '~', then by exact name: "List" and "~List" share the key
    // "list", and 'L' is below '~', so the constructor comes first. Members of the same name keep
    // their order on the page.
    std::stable_sort(order.begin(), order.end(), [&](const PageIndex::Member* a, const PageIndex::Member* b) {
        const std::string& ka = keys[static_cast<std::size_t>(a - page.members.data())];
        const std::string& kb = keys[static_cast<std::size_t>(b - page.members.data())];
        return ka != kb ? ka < kb : a->name < b->name;
    });
    for (const PageIndex::Member* m : order) {
        String name(formatted(m->name).c_str());
        String owner(formatted(page.classAt(m->owner).name).c_str());
        const std::string anchor = page.memberAnchor(*m);
        Values values;
        values.text = &name;
        values.className = &owner;
        values.anchor = &anchor;
        output.append(fill(entryTemplate, values));
    }
}
