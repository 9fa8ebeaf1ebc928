// The script reader: dialogs, control statements and generated names.
#include "DialogReader.h"

#include "ControlDef.h"
#include "DialogDef.h"
#include "KeywordTables.h"

#include "streams/File.h"
#include "streams/TokenStream.h"
#include "streams/Tokens.h"

#include <cstdio>
#include <cstring>

namespace {

using KT = KeywordTables;

// Makes the next `nextToken` read the last token again. At the end of the
// input there is no token to give back.
void pushBack(TokenStream& tokens, int type) {
    if (type != tokenEnd)
        tokens.backToTag();
}

void useTable(TokenStream& tokens, Tokens& table) {
    tokens.tokens = &table;
    table.prepare();
    tokens.openDelim = '"';
    tokens.closeDelim = '"';
}

bool isVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The DIALOG rectangle: up to four numbers, each optionally followed by a
// comma; a token that is no number ends it and is left to be read again.
void readDialogRectangle(DialogDef& dialog) {
    TokenStream& tokens = dialog.tokens;
    int16_t* fields[4] = {&dialog.x, &dialog.y, &dialog.width, &dialog.height};
    for (int16_t* field : fields) {
        int type = tokens.nextToken();
        if (type != tokenInteger) {
            pushBack(tokens, type);
            return;
        }
        *field = static_cast<int16_t>(tokens.tag.toLong());
        type = tokens.nextToken();
        if (type != ',')
            pushBack(tokens, type);
    }
}

} // namespace

int DialogReader::readDialog(DialogDef& dialog, File& file) {
    TokenStream& tokens = dialog.tokens;
    useTable(tokens, KT::dialogKeywords());
    tokens.setStreams(&file, nullptr);
    int dialogsSeen = 0;
    bool blockRead = false;
    uint32_t number = 1;
    for (;;) {
        int type = tokens.nextToken();
        switch (type) {
        case tokenEnd:
            if (dialogsSeen > 0 || blockRead)
                std::printf("dialog `%s' has no END: not converted\n", dialog.className.text());
            return 0;
        case tokenIdent:
            if (dialogsSeen == 0) {
                dialog.resourceName.put(tokens.tag);
                camelName(dialog.resourceName.text(), dialog.className);
                shortFileName(dialog.className.text(), dialog.fileBase);
            }
            break;
        case KT::dialogKeyword: {
            ++dialogsSeen;
            int next = tokens.nextToken();
            while (next != tokenInteger && next != tokenEnd)
                next = tokens.nextToken();
            pushBack(tokens, next);
            readDialogRectangle(dialog);
            break;
        }
        case KT::captionKeyword:
            if (tokens.findTag() != nullptr)
                dialog.caption.put(tokens.tag);
            break;
        case KT::beginKeyword:
            std::printf("dialog `%s' -> ", dialog.className.text());
            std::printf("`%s.h/.cpp'.\n", dialog.fileBase.text());
            while (ControlDef* control = readControl(tokens)) {
                if (control->status == ControlDef::invalid) {
                    std::printf("for %u%s control (id = %s)\n", static_cast<unsigned>(number),
                                ordinalSuffix(number), control->id.text());
                    control->destroy();
                } else {
                    dialog.addControl(control);
                }
                ++number;
            }
            blockRead = true;
            useTable(tokens, KT::dialogKeywords());
            break;
        case KT::endKeyword:
            // An END that closes no control block of this dialog (the tail
            // of a menu or another resource) ends nothing.
            if (blockRead)
                return 1;
            break;
        default:
            break;
        }
    }
}

ControlDef* DialogReader::readControl(TokenStream& tokens) {
    ControlDef* control = new ControlDef();
    control->tokens = &tokens;
    useTable(tokens, KT::controlKeywords());
    while (control->status == ControlDef::reading) {
        int type = tokens.nextToken();
        if (type == tokenEnd || type == KT::endKeyword) {
            pushBack(tokens, type);
            control->destroy();
            return nullptr;
        }
        if (type == KT::controlKeyword)
            control->status = readControlStatement(*control);
        else if ((type & KT::typeBit) != 0)
            control->status = readTyped(*control, type);
    }
    if (control->status == ControlDef::valid) {
        control->typeEntry = KT::typeEntry(control->type);
        if (control->typeEntry != nullptr) {
            if (control->numericId != 0) {
                control->varName.putFormat("%s%s", KT::kindPrefix(control->typeEntry->kind),
                                           control->id.text());
            } else {
                String camel;
                camelName(control->id.text(), camel);
                control->varName.putFormat("p%s", camel.text());
            }
        }
    }
    return control;
}

// A quoted text (plain mode: into `label`; class mode: the window class,
// whose first word may name the control type) and the comma after it. A
// missing comma swallows the token in its place, unless that is the line
// feed, which ends the statement's line and is left to be read again.
int DialogReader::readText(ControlDef& control, bool classMode) {
    TokenStream& tokens = *control.tokens;
    int type = tokens.nextToken();
    if (type != '"') {
        pushBack(tokens, type);
        return 0;
    }
    if (!classMode) {
        tokens.backToTag();
        if (tokens.findTag() != nullptr)
            control.label.put(tokens.tag);
    } else {
        type = tokens.nextToken();
        if ((type & KT::typeBit) != 0)
            control.type = static_cast<uint16_t>(type & KT::typeMask);
        // An empty class text: the token read was its closing quote.
        if (type != '"')
            tokens.skipTo('"');
    }
    type = tokens.nextToken();
    if (type != ',') {
        control.status = ControlDef::reading;
        if (type == '\n')
            pushBack(tokens, type);
    }
    return 1;
}

int DialogReader::readId(ControlDef& control) {
    TokenStream& tokens = *control.tokens;
    int type = tokens.nextToken();
    if (type != tokenInteger && type != tokenIdent) {
        pushBack(tokens, type);
        return 0;
    }
    if (type == tokenInteger)
        control.numericId = 1;
    control.id.put(tokens.tag);
    control.status = ControlDef::valid;
    type = tokens.nextToken();
    if (type != ',') {
        pushBack(tokens, type);
        control.status = ControlDef::reading;
    }
    return control.status == ControlDef::valid;
}

int DialogReader::readNumber(ControlDef& control, int16_t& into) {
    TokenStream& tokens = *control.tokens;
    int type = tokens.nextToken();
    if (type != tokenInteger) {
        pushBack(tokens, type);
        return 0;
    }
    into = static_cast<int16_t>(tokens.tag.toLong());
    type = tokens.nextToken();
    if (type != ',')
        pushBack(tokens, type);
    return 1;
}

int DialogReader::readRectangle(ControlDef& control) {
    return readNumber(control, control.x) && readNumber(control, control.y) &&
           readNumber(control, control.width) && readNumber(control, control.height);
}

// Up to and including a comma or a line feed (or the end of the input).
void DialogReader::readStyles(ControlDef& control) {
    TokenStream& tokens = *control.tokens;
    for (;;) {
        int type = tokens.nextToken();
        if (type == tokenEnd || type == ',' || type == '\n')
            return;
        if ((type & KT::typeBit) != 0)
            control.type = static_cast<uint16_t>(type & KT::typeMask);
        if ((type & KT::styleBit) != 0)
            control.style |= type & KT::styleMask;
    }
}

// keyword ["text",] id, x, y, width, height [, styles]
int32_t DialogReader::readTyped(ControlDef& control, int keyword) {
    control.type = static_cast<uint16_t>(keyword & KT::typeMask);
    if ((keyword & KT::styleBit) != 0)
        control.style |= keyword & KT::styleMask;
    const ControlType* entry = KT::typeEntry(control.type);
    readText(control, false);
    if (!readId(control) || !readRectangle(control)) {
        std::printf("Invalid control specification for type `%s' ",
                    entry != nullptr ? entry->className : "");
        return reject(control);
    }
    readStyles(control);
    return ControlDef::valid;
}

// CONTROL "text", id, "class", styles, x, y, width, height
int32_t DialogReader::readControlStatement(ControlDef& control) {
    bool complete = readText(control, false) && readId(control) && readText(control, true);
    if (complete) {
        readStyles(control);
        complete = readRectangle(control);
    }
    if (!complete) {
        std::printf("Invalid CONTROL specification ");
        return reject(control);
    }
    if (KT::typeEntry(control.type) == nullptr) {
        std::printf("No control type in CONTROL specification ");
        return reject(control);
    }
    return ControlDef::valid;
}

// After the first part of the message of an invalid statement (the reader of
// the dialog completes the line): skips the rest of the statement's line.
int32_t DialogReader::reject(ControlDef& control) {
    control.tokens->skipTo('\n');
    return ControlDef::invalid;
}

void DialogReader::camelName(const char* text, String& into) {
    char name[50];
    unsigned n = 0;
    if (text != nullptr && text[0] != 0) {
        name[n++] = text[0];
        for (const char* p = text + 1; *p != 0 && n < 49; ++p) {
            if (*p == '_') {
                if (*++p == 0)
                    break;
                name[n++] = *p;
            } else {
                name[n++] = lowered(*p);
            }
        }
    }
    name[n] = 0;
    into.put(name);
}

void DialogReader::shortFileName(const char* text, String& into) {
    if (text == nullptr)
        text = "";
    size_t length = std::strlen(text);
    // Vowels at or after `cut` are dropped: walk back from the end until
    // enough are gone or the second character has been looked at.
    size_t cut = length;
    if (length > 8) {
        size_t excess = length - 8;
        for (size_t i = length - 1; i >= 1 && excess > 0; --i) {
            cut = i;
            if (isVowel(lowered(text[i])))
                --excess;
        }
    }
    char name[9];
    unsigned n = 0;
    for (size_t i = 0; i < length && n < 8; ++i) {
        char c = lowered(text[i]);
        if (i >= cut && isVowel(c))
            continue;
        name[n++] = c;
    }
    name[n] = 0;
    into.put(name);
}

const char* DialogReader::ordinalSuffix(uint32_t n) {
    switch (n % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}
