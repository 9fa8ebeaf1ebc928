// Sections, escapes, replace words and delimited spans of documentation text.
#include "Formatter.h"

#include "Definitions.h"
#include "DocName.h"

#include "streams/File.h"
#include "streams/System.h"
#include "streams/Tokens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Turns documentation text into output by replacing section tags, escapes, replace words and
// delimited spans with the templates and texts held by the definitions. A document is read whole,
// then formatText walks its tokens, calling itself for the body of a templated section, and fill
// puts the results into templates. When a page needs an index or links, a scan runs over the input
// first with its output thrown away, recording classes and their ids in the page. The formatting
// pass then takes those ids back one by one, so it must meet the class sections in the order the
// scan met them. The scratch streams are shared members, so a filled template has to be copied out
// before the next one is filled.
constexpr int formFeed = '\f';

bool hasText(const String& s, const char* text) {
    return s.length == std::strlen(text) && s.compareText(text) == 0;
}

bool isWordByte(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// 1 when the template `text` holds the characters of `word`.
bool mentions(const Stream* text, const char* word) {
    // An empty template mentions nothing, and its data is not looked at.
    if (text == nullptr || text->length == 0)
        return false;
    const char* begin = reinterpret_cast<const char*>(text->data);
    const char* end = begin + text->length;
    return std::search(begin, end, word, word + std::strlen(word)) != end;
}
} // namespace

Formatter::Formatter(Definitions& defs, Stream& out) : definitions(defs), output(out) {}

// Both sets own the DocName entries that indexDirectory and addToIndex put into them.
Formatter::~Formatter() {
    listedDirectories.destroyAll();
    filesIgnoringCase.destroyAll();
}

void Formatter::excludeFile(const char* path) {
    excluded.put(path);
}

int Formatter::formatFile(TokenStream& tokens, DocName& name, uint32_t file) {
    if (readDocument(name) == 0)
        return 0;
    formatStream(tokens, document, file);
    return 1;
}

int Formatter::scanFile(TokenStream& tokens, DocName& name, uint32_t file) {
    if (readDocument(name) == 0)
        return 0;
    scanStream(tokens, document, file);
    return 1;
}

// Runs the normal formatting with scanning set, which sends the output to scratch and makes
// classSection record classes instead of looking them up. The scanned flag stays set afterwards,
// and that is what makes later formatting consult the page.
void Formatter::scanStream(TokenStream& tokens, Stream& input, uint32_t file) {
    // The class name carries from file to file: the formatting that follows
    // must start with the one the scan found.
    String savedClass(currentClass);
    Stream savedRawClass(rawClass);
    scanning = true;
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
    document.clear();
    char block[16384];
    for (int32_t n; (n = file.read(block, sizeof block)) > 0;)
        document.write(block, static_cast<uint32_t>(n));
    // The write left the position at the end.
    document.seek(0);
    file.close();
    return 1;
}

void Formatter::formatStream(TokenStream& tokens, Stream& input, uint32_t file) {
    tokens.tokens = &definitions.textKeywords;
    // Replace words and delimit openers are added while the definitions are read, after the
    // constructor prepared this table, so it is prepared again before use.
    definitions.textKeywords.prepare();
    input.seek(0);
    currentFile = file;
    if (scanned)
        page.beginFile(file);
    // After an unbalanced span the rest of the input is left unformatted.
    formatText(tokens, noEnd, scanning ? scratch : output, input);
    tokens.setStreams(nullptr, nullptr);
}

// Writes the preamble or postamble, putting an index in place of each whole word that has an index
// template. With INDEX defined, "<p>INDEX</p>" looks up "p" and finds nothing; then i is 3 and j
// is 8, so "<p>" is written, then the index, and copied becomes 8. The last four bytes follow
// after the loop. A longer word such as INDEX2 is looked up as a whole and does not match INDEX.
void Formatter::writeFrame(Stream& text) {
    if (definitions.indexTemplates.count() == 0) {
        output.append(text);
        return;
    }
    const uint8_t* d = text.data;
    uint32_t n = text.length;
    uint32_t copied = 0;
    String word;
    for (uint32_t i = 0; i < n;) {
        if (!isWordByte(d[i])) {
            ++i;
            continue;
        }
        uint32_t j = i;
        while (j < n && isWordByte(d[j]))
            ++j;
        word.put(std::string(reinterpret_cast<const char*>(d + i), j - i).c_str());
        if (Stream* entryTemplate = definitions.indexTemplate(word)) {
            // Text is held back until a match is found, so unmatched words and the bytes between
            // them go out in one piece.
            if (i > copied)
                output.write(d + copied, i - copied);
            writeIndex(entryTemplate);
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
        // A replacement shorter than the text it withdrew can leave old bytes beyond the write
        // position; cutting at tell() keeps them out of the entry.
        pieceText.setLength(pieceText.tell());
        Values values;
        values.text = &pieceText;
        values.className = &pieceText;
        values.anchor = &e->anchor;
        output.append(fill(entryTemplate, values));
    }
}

// Finds the document for a key and puts its path in path; returns 0 when there is none. For the
// key "foo.h" in "src/" it tries "src/foo.doc", then looks in the directory index, which may give
// "src/Foo.doc". For the key "foo.doc" found on disk as "Foo.doc" the index is not needed, because
// found already has the right letter case.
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
            DocName key(directory, nullptr, nullptr);
            // The wanted name is appended as it stands, while the index holds lowered names, so
            // this relies on the key being in lower case already.
            key.append(wanted.name.text());
            DocName* hit = kindCast<DocName>(filesIgnoringCase.find(key));
            if (hit == nullptr)
                return 0;
            path.put(directory);
            path.append(hit->found.text());
        }
        // A name taken from the match or the index may belong to a directory or another special
        // file, so its kind is checked as well.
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
    // Entered before the listing, so a directory that yields no names is not listed a second time.
    listedDirectories.add(new DocName(directory, directory, nullptr));
    sys::listDirectory(directory, &Formatter::addToIndex, this);
}

// Called for each name in a listed directory. The entry's key is the directory followed by the
// lowered name, which keeps equal names in different directories apart; found keeps the spelling
// on disk.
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
    // The entry already held stays in the set and only its found name may change, so its key and
    // hash remain valid. Of "Foo.doc" and "FOO.doc" the second is kept, whatever order they are
    // listed in.
    entry->destroy();
}

// Formats input into out until endToken or the end of the input. Returns 0 only after an overlong
// span, otherwise 1. The top level and pieces pass noEnd; the body of a templated section passes
// the form feed, and a dollar sign ends it too, left unread for the caller to handle as the next
// tag.
int Formatter::formatText(TokenStream& tokens, int endToken, Stream& out, Stream& input) {
    tokens.setStreams(&input, &out);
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
            if (endToken != noEnd)
                return 1;
            // An open class section ends where this tag begins. It has to be closed before name is
            // overwritten with the new tag.
            if (classText >= 0) {
                classSection(name, input.data + classText,
                             static_cast<uint32_t>(tokens.tagInPos - classText), false);
                classText = -1;
            }
            // Taken before the tag is read, so that seeking back here later overwrites the tag's
            // own echoed text with the filled template.
            int32_t tagStart = out.tell();
            String* found = tokens.findTag();
            if (found == nullptr)
                return 1;
            // classMarked outlives a Class tag that has no template: the next section with a
            // template then supplies currentClass. isClass speaks only of the tag at hand.
            bool isClass = hasText(*found, "Class");
            if (isClass)
                classMarked = true;
            Stream* templateText = definitions.tagTemplate(*found);
            if (templateText == nullptr)
                templateText = definitions.defaultTemplate;
            // Without any template the tag stays in the output as written and its text is
            // formatted at this level. For a class the start is remembered, so that its raw name
            // can still be recorded.
            if (templateText == nullptr) {
                if (isClass) {
                    name.put(*found);
                    classText = input.tell();
                }
                break;
            }
            // Copied now, because the nested call reads further tags through the same token
            // stream.
            name.put(*found);
            int32_t rawStart = input.tell();
            section.clear();
            if (formatText(tokens, formFeed, section, input) == 0)
                return 1;
            // Drop the last character: normally the form feed ending the section.
            int32_t end = section.tell();
            section.setLength(end > 0 ? end - 1 : 0);
            section.seek(0);
            // The raw bytes are kept beside the formatted section because ids and link lookups
            // need the name as written, before replace words or escapes change it. For "Foo" and a
            // form feed the difference is 4 and rawLength is 3. When a tag ends the section, the
            // byte dropped is the one before its dollar sign.
            int32_t rawEnd = input.tell();
            const uint8_t* raw = input.data + rawStart;
            uint32_t rawLength =
                rawEnd - rawStart > 1 ? static_cast<uint32_t>(rawEnd - rawStart - 1) : 0;
            if (classMarked) {
                // Every CLASSNAME repeats the name: a cap keeps a hostile
                // section from multiplying the output.
                currentClass.put(section);
                if (currentClass.length > longestClassName) {
                    // The name is cut in place, so the terminating zero has to be set again at the
                    // new end.
                    currentClass.length = longestClassName;
                    currentClass.data[longestClassName] = 0;
                }
                classMarked = false;
            }
            // Done in the scan too, since classSection is what records the class.
            std::string anchor = isClass ? classSection(name, raw, rawLength, true)
                                         : sectionAnchor(name, raw, rawLength);
            // The nested call left the tokens writing into section.
            tokens.setStreams(&input, &out);
            out.seek(tagStart);
            // The scan needs no filled templates, and links cannot be resolved until all classes
            // are recorded.
            if (scanning)
                break;
            Values values;
            values.text = &section;
            values.className = &currentClass;
            values.anchor = &anchor;
            Stream* linkTemplate = definitions.tagLinkTemplate(name);
            if (definitions.extended &&
                (mentions(templateText, "TAGNAME") || mentions(linkTemplate, "TAGNAME"))) {
                tagNameText.clear();
                formatPiece(reinterpret_cast<const char*>(name.data), name.length, tagNameText);
                tagNameText.setLength(tagNameText.tell());
                values.tagName = &tagNameText;
            }
            // The section's text is replaced only when at least one name became a link; otherwise
            // the text formatted earlier is used.
            if (linkTemplate != nullptr && linkItems(raw, rawLength, linkTemplate, values) != 0)
                values.text = &linkedText;
            out.append(fill(templateText, values));
            break;
        }
        case formFeed:
            if (classText >= 0) {
                classSection(name, input.data + classText,
                             static_cast<uint32_t>(tokens.tagInPos - classText), false);
                classText = -1;
            }
            break;
        case '\\': {
            // The position of the backslash: a known escape overwrites both it and the character
            // after it. An unknown one leaves both in the output.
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
            // Through unsigned char, so that an opener above 127 does not become negative.
            int opening = static_cast<unsigned char>(tokens.tag.at(0));
            int closing = definitions.closingChar(opening);
            if (closing < 0) {
                // Steps over the opener as plain text. After backToTag the same token would
                // otherwise be read again without end.
                tokens.getChar();
                break;
            }
            tokens.openDelim = static_cast<char>(opening);
            tokens.closeDelim = static_cast<char>(closing);
            String* text = tokens.findTag();
            // Put back at once, because section tags are read with the same two fields.
            tokens.openDelim = tokens.closeDelim = '$';
            if (text == nullptr)
                break;
            // A span longer than longestSpan is taken as one whose closing character is missing.
            // The message is left to the formatting pass, so a scanned document does not print it
            // twice.
            if (text->length > longestSpan) {
                if (!scanning && !formattingPiece) {
                    // Room for longestSpan characters, three dots and the terminating zero.
                    char shown[longestSpan + 4];
                    std::memcpy(shown, text->data, longestSpan);
                    std::memcpy(shown + longestSpan, "...", 4);
                    std::printf("Unbalanced delimitor\n");
                    std::printf("`%s'", shown);
                }
                tokens.backToTag();
                tokens.skipTo(formFeed);
                return 0;
            }
            out.seek(tokens.tagOutPos);
            // The span's text goes into the template as findTag returned it, with no escapes or
            // replace words applied.
            out.append(fillTemplate(definitions.delimitTemplate(opening), *text));
            break;
        }
        default:
            break;
        }
    }
    // A class section may also run to the end of the input, with no form feed or tag to close it.
    if (classText >= 0)
        classSection(name, input.data + classText, static_cast<uint32_t>(input.tell() - classText),
                     false);
    return 1;
}

// Keeps the raw class name for later ids and returns the section's anchor, empty when it has none.
// The scan makes the id and records it with the class; formatting after a scan takes the recorded
// one; without a scan the id is made on the spot. Sections without a template are recorded too,
// with an empty anchor, so that both passes count the same classes and each gets its own id back.
std::string Formatter::classSection(String& tagName, const uint8_t* raw, uint32_t n,
                                    bool templated) {
    if (n > longestClassName)
        n = longestClassName;
    rawClass.clear();
    if (n != 0)
        rawClass.write(raw, n);
    if (scanned && !scanning) {
        // The scan gave this section its id already.
        if (const PageIndex::Entry* e = page.nextClass())
            return e->anchor;
    }
    std::string anchor;
    if (templated && !formattingPiece)
        if (Stream* idTemplate = definitions.tagIdTemplate(tagName))
            anchor = page.uniqueId(anchorBase(idTemplate, tagName, raw, n));
    if (scanning)
        page.addClass(std::string(reinterpret_cast<const char*>(raw), n), anchor, currentFile);
    return anchor;
}

// The anchor of a section that is not a class. It is made only while formatting: the scan does not
// record it, so asking there as well would request two ids for one section.
std::string Formatter::sectionAnchor(String& tagName, const uint8_t* raw, uint32_t n) {
    if (scanning)
        return std::string();
    Stream* idTemplate = definitions.tagIdTemplate(tagName);
    if (idTemplate == nullptr)
        return std::string();
    return page.uniqueId(anchorBase(idTemplate, tagName, raw, n));
}

// Fills the id template with raw text, not formatted text. CLASSNAME is the last class recorded by
// classSection, so a member's id can include the class it belongs to. The result is copied, since
// the next fill reuses the stream.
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

// Splits a section at each comma followed by a space and builds linkedText, with known classes
// turned into links. In "Map<K, V>, List" the comma at 5 lies at depth 1 and is passed over; the
// one at 9 ends the first name, and the next starts at 11. Returns 1 when at least one link was
// made.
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
        // A class recorded without an anchor has nothing to link to and is written as plain text.
        if (target != nullptr && !target->anchor.empty()) {
            linked = 1;
            pieceText.clear();
            formatPiece(text + start, end - start, pieceText);
            pieceText.setLength(pieceText.tell());
            // Starts from the section's values, so CLASSNAME and TAGNAME still speak of the
            // section while the text and ANCHOR are those of the linked class.
            Values values = section;
            values.text = &pieceText;
            values.anchor = &target->anchor;
            linkedText.append(fill(linkTemplate, values));
        } else {
            formatPiece(text + start, end - start, linkedText);
        }
        if (end >= n)
            break;
        // The separator is formatted like the names, so replace words apply to it too.
        formatPiece(text + end, 2, linkedText);
        start = end + 2;
    }
    linkedText.setLength(linkedText.tell());
    linkedText.seek(0);
    return linked;
}

// Formats a short text at the current position of out. It has its own token stream because it runs
// while the document's is in the middle of a section. data must not point into pieceInput, which
// is cleared first.
void Formatter::formatPiece(const char* data, uint32_t n, Stream& out) {
    pieceInput.clear();
    if (n != 0)
        pieceInput.write(data, n);
    pieceInput.seek(0);
    // Saved and put back, so that a call made from within a piece does not end the outer one's
    // state.
    bool wasPiece = formattingPiece;
    formattingPiece = true;
    pieceTokens.tokens = &definitions.textKeywords;
    definitions.textKeywords.prepare();
    formatText(pieceTokens, noEnd, out, pieceInput);
    pieceTokens.setStreams(nullptr, nullptr);
    formattingPiece = wasPiece;
}

// Sets neither anchor nor tag name, so ANCHOR and TAGNAME in such a template are replaced by
// nothing.
Stream& Formatter::fillTemplate(Stream* templateText, String& text) {
    Values values;
    values.text = &text;
    values.className = &currentClass;
    return fill(templateText, values);
}

// Copies the template into templateStream, overwriting each keyword with its value: "<b>...</b>"
// with the text "Foo" seeks back to 3 and becomes "<b>Foo</b>". The returned stream is valid until
// the next fill, and no value may point into it. A null template gives an empty result.
Stream& Formatter::fill(Stream* templateText, const Values& values) {
    templateStream.clear();
    if (templateText == nullptr)
        return templateStream;
    templateStream.setStreams(templateText, nullptr);
    templateText->seek(0);
    templateStream.seek(0);
    Tokens& keywords = definitions.templateTokens();
    templateStream.tokens = &keywords;
    keywords.prepare();
    std::string id;
    for (int t = templateStream.nextToken(); t != tokenEnd; t = templateStream.nextToken()) {
        const String* value = t == keyEllipsis    ? values.text
                              : t == keyClassName ? values.className
                              : t == keyTagName   ? values.tagName
                                                  : nullptr;
        if (t != keyEllipsis && t != keyClassName && t != keyTagName && t != keyAnchor)
            continue;
        // The keyword is withdrawn before its value is looked at, so a missing value leaves
        // nothing in its place.
        templateStream.seek(templateStream.tagOutPos);
        if (t == keyAnchor) {
            if (values.anchor != nullptr && !values.anchor->empty())
                templateStream.write(values.anchor->data(),
                                     static_cast<uint32_t>(values.anchor->size()));
        } else if (value != nullptr && values.idText) {
            // In an id template only the inserted values pass through appendIdText; the template's
            // own characters stay as written.
            id.clear();
            PageIndex::appendIdText(id, reinterpret_cast<const char*>(value->data), value->length);
            if (!id.empty())
                templateStream.write(id.data(), static_cast<uint32_t>(id.size()));
        } else if (value != nullptr) {
            templateStream.append(*value);
        }
    }
    // A value shorter than its keyword can leave a tail: "CLASSNAME" at the end replaced by "Foo"
    // leaves six old bytes to cut.
    templateStream.truncate();
    templateStream.seek(0);
    templateStream.setStreams(nullptr, nullptr);
    return templateStream;
}
