// Sections, escapes, replace words and delimited spans of documentation text.
#include "Formatter.h"

#include "Definitions.h"
#include "DocName.h"

#include "streams/File.h"
#include "streams/System.h"
#include "streams/Tokens.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int formFeed = '\f';

bool hasText(const String& s, const char* text) {
    return s.length == std::strlen(text) && s.compareText(text) == 0;
}
} // namespace

Formatter::Formatter(Definitions& defs, Stream& out) : definitions(defs), output(out) {}

Formatter::~Formatter() {
    listedDirectories.destroyAll();
    filesIgnoringCase.destroyAll();
}

void Formatter::excludeFile(const char* path) {
    excluded.put(path);
}

int Formatter::formatFile(TokenStream& tokens, DocName& name) {
    String path;
    if (locate(name, path) == 0)
        return 0;
    File file;
    if (file.open(File::fileRead, path.text()) == 0)
        return 0;
    formatStream(tokens, file);
    file.close();
    return 1;
}

void Formatter::formatStream(TokenStream& tokens, Stream& input) {
    tokens.tokens = &definitions.textKeywords;
    definitions.textKeywords.prepare();
    input.seek(0);
    // After an unbalanced span the rest of the input is left unformatted.
    formatText(tokens, noEnd, output, input);
    tokens.setStreams(nullptr, nullptr);
}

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
            key.append(wanted.name.text());
            DocName* hit = kindCast<DocName>(filesIgnoringCase.find(key));
            if (hit == nullptr)
                return 0;
            path.put(directory);
            path.append(hit->found.text());
        }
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
    listedDirectories.add(new DocName(directory, directory, nullptr));
    sys::listDirectory(directory, &Formatter::addToIndex, this);
}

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
    entry->destroy();
}

int Formatter::formatText(TokenStream& tokens, int endToken, Stream& out, Stream& input) {
    tokens.setStreams(&input, &out);
    bool classMarked = false;
    for (int t = tokens.nextToken(); t != tokenEnd && t != endToken; t = tokens.nextToken()) {
        switch (t) {
        case '$': {
            // A section tag: read again below, or by the enclosing level.
            tokens.backToTag();
            if (endToken != noEnd)
                return 1;
            int32_t tagStart = out.tell();
            String* name = tokens.findTag();
            if (name == nullptr)
                return 1;
            if (hasText(*name, "Class"))
                classMarked = true;
            Stream* templateText = definitions.tagTemplate(*name);
            if (templateText == nullptr)
                break;
            section.clear();
            if (formatText(tokens, formFeed, section, input) == 0)
                return 1;
            // Drop the last character: normally the form feed ending the section.
            int32_t end = section.tell();
            section.setLength(end > 0 ? end - 1 : 0);
            section.seek(0);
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
            tokens.setStreams(&input, &out);
            out.seek(tagStart);
            out.append(fillTemplate(templateText, section));
            break;
        }
        case '\\': {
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
            if (closing < 0) {
                tokens.getChar();
                break;
            }
            tokens.openDelim = static_cast<char>(opening);
            tokens.closeDelim = static_cast<char>(closing);
            String* text = tokens.findTag();
            tokens.openDelim = tokens.closeDelim = '$';
            if (text == nullptr)
                break;
            if (text->length > longestSpan) {
                char shown[longestSpan + 4];
                std::memcpy(shown, text->data, longestSpan);
                std::memcpy(shown + longestSpan, "...", 4);
                std::printf("Unbalanced delimitor\n");
                std::printf("`%s'", shown);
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
    return 1;
}

Stream& Formatter::fillTemplate(Stream* templateText, String& text) {
    templateStream.clear();
    if (templateText == nullptr)
        return templateStream;
    templateStream.setStreams(templateText, nullptr);
    templateText->seek(0);
    templateStream.seek(0);
    templateStream.tokens = &definitions.templateKeywords;
    definitions.templateKeywords.prepare();
    for (int t = templateStream.nextToken(); t != tokenEnd; t = templateStream.nextToken()) {
        if (t == keyEllipsis) {
            templateStream.seek(templateStream.tagOutPos);
            templateStream.append(text);
        } else if (t == keyClassName) {
            templateStream.seek(templateStream.tagOutPos);
            templateStream.append(currentClass);
        }
    }
    templateStream.truncate();
    templateStream.seek(0);
    templateStream.setStreams(nullptr, nullptr);
    return templateStream;
}
