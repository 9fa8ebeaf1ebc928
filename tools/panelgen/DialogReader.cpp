// The script reader: dialogs, control statements and generated names.
#include "DialogReader.h"

#include "ControlDef.h"
#include "DialogDef.h"
#include "FileNames.h"
#include "KeywordTables.h"
#include "MacroTable.h"
#include "ScriptChars.h"
#include "ScriptExpression.h"
#include "ScriptLines.h"
#include "ScriptTokens.h"

#include "containers/String.h"
#include "streams/Stream.h"
#include "streams/Tokens.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

// The DIALOG rectangle: up to four numbers or expressions, each optionally
// followed by a comma; a token that is none ends it and is left to be read
// again.
void readDialogRectangle(DialogDef& dialog) {
    ScriptTokens& tokens = dialog.tokens;
    int16_t* fields[4] = {&dialog.x, &dialog.y, &dialog.width, &dialog.height};
    for (int16_t* field : fields) {
        int32_t value = 0;
        std::string problem;
        int read = ScriptExpression::evaluate(tokens, value, problem);
        if (read == 0 && field != fields[0]) {
            // A name in place of a number that is no macro.
            int type = tokens.nextToken();
            if (type == tokenIdent) {
                problem = std::string("`") + tokens.tag.text() + "' is not defined";
                read = -1;
            }
            pushBack(tokens, type);
        }
        if (read != 1) {
            if (read < 0)
                tokens.warn(problem + ": the dialog's rectangle is not read whole");
            return;
        }
        *field = static_cast<int16_t>(value);
        int type = tokens.nextToken();
        if (type != ',')
            pushBack(tokens, type);
    }
}

// Passes over what stands between DIALOG and the rectangle (memory options
// such as DISCARDABLE), reading macros in their place, up to the first
// character that begins a number or an expression, or the end of the input.
void reachRectangle(ScriptTokens& tokens) {
    for (;;) {
        int c = tokens.peekChar();
        while (isSpace(c)) {
            tokens.getChar();
            c = tokens.peekChar();
        }
        if (c == -1 || isDigit(c) || c == '(' || c == '-' || c == '+' || c == '~')
            return;
        int type = tokens.nextToken();
        if (type == tokenEnd)
            return;
        if (type == tokenIdent)
            tokens.expand(tokens.tag.text());
    }
}

// Whether `body` holds the word DIALOG or DIALOGEX: a macro that writes the
// head of a dialog (MY_PAGE for DIALOG 0, 0, xs, ys ...).
bool writesDialog(const std::string& body) {
    for (const char* word : {"DIALOG", "DIALOGEX"}) {
        size_t n = std::strlen(word);
        for (size_t at = body.find(word); at != std::string::npos; at = body.find(word, at + 1)) {
            bool before = at == 0 || !isWordChar(body[at - 1]);
            bool after = at + n == body.size() || !isWordChar(body[at + n]);
            if (before && after)
                return true;
        }
    }
    return false;
}

// A word before a dialog's keyword names the dialog, unless it is a macro
// that writes the keyword itself: that one is read in its place.
bool expandsToDialog(ScriptTokens& tokens) {
    const MacroTable::Macro* macro = tokens.macro(tokens.tag.text());
    return macro != nullptr && writesDialog(macro->body) && tokens.expand(tokens.tag.text()) > 0;
}

// Passes over the rest of a quoted text whose opening quote was read, up to
// its closing quote (two in a row stand for one) or the end of its line.
void skipQuoted(ScriptTokens& tokens) {
    for (;;) {
        int c = tokens.peekChar();
        if (c == -1 || c == '\n')
            return;
        tokens.getChar();
        if (c == '"') {
            if (tokens.peekChar() != '"')
                return;
            tokens.getChar();
        }
    }
}

// Passes over a block whose opening BEGIN or brace was read, with the blocks
// inside it, up to its closing END or brace (or the end of the input).
void skipBlock(ScriptTokens& tokens) {
    uint32_t depth = 1;
    for (;;) {
        switch (tokens.nextToken()) {
        case tokenEnd:
            return;
        case '{':
        case KT::beginKeyword:
            ++depth;
            break;
        case '}':
        case KT::endKeyword:
            if (--depth == 0)
                return;
            break;
        case '"':
            skipQuoted(tokens);
            break;
        default:
            break;
        }
    }
}

// Whether the token just read is the first of its line: only blanks stand
// between it and the line end before it (or the start of the input).
bool firstOfLine(ScriptTokens& tokens) {
    const Stream* text = tokens.from;
    uint32_t at = static_cast<uint32_t>(tokens.tagInPos);
    if (text == nullptr || at > text->length)
        return false;
    while (at > 0) {
        uint8_t c = text->data[at - 1];
        if (c == '\n')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v')
            return false;
        --at;
    }
    return true;
}

// Passes over a statement that is no control statement, whose first token
// was read: up to its line end, with the braces it holds, and a braced block
// that begins on a line after it. END, or a closing brace that closes none
// of its braces, ends the control block and is left to be read again.
void passOver(ScriptTokens& tokens, int first) {
    uint32_t depth = first == '{' ? 1 : 0;
    for (;;) {
        int type = tokens.nextToken();
        switch (type) {
        case tokenEnd:
            return;
        case '"':
            skipQuoted(tokens);
            break;
        case '{':
            ++depth;
            break;
        case '}':
            if (depth == 0) {
                pushBack(tokens, type);
                return;
            }
            --depth;
            break;
        case KT::endKeyword:
            if (depth == 0) {
                pushBack(tokens, type);
                return;
            }
            break;
        case '\n':
            if (depth == 0) {
                int next = tokens.nextToken();
                while (next == '\n')
                    next = tokens.nextToken();
                if (next != '{') {
                    pushBack(tokens, next);
                    return;
                }
                depth = 1;
            }
            break;
        default:
            break;
        }
    }
}

// An id kept as written is parenthesised unless one pair of parentheses
// holds it whole already.
std::string parenthesized(const std::string& text) {
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        size_t depth = 0;
        size_t i = 0;
        for (; i < text.size(); ++i) {
            if (text[i] == '(')
                ++depth;
            else if (text[i] == ')' && --depth == 0)
                break;
        }
        if (i + 1 == text.size())
            return text;
    }
    return "(" + text + ")";
}

// The name a variable takes from an id: the id itself, or for an id
// written as an expression its names and numbers joined by underscores
// ((IDC_TEXT_LINE + 1) gives IDC_TEXT_LINE_1).
std::string nameOfId(const char* id) {
    std::string name;
    bool gap = false;
    for (const char* p = id; *p != 0; ++p) {
        if (isWordChar(*p)) {
            if (gap && !name.empty())
                name += '_';
            name += *p;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// Whether the macro `name` gives a text: its replacement begins with a
// quote, or is the name of a macro that gives one (followed as deep as
// expansions nest).
bool givesText(ScriptTokens& tokens, std::string name) {
    for (int depth = 0; depth < 64; ++depth) {
        const MacroTable::Macro* macro = tokens.macro(name.c_str());
        if (macro == nullptr)
            return false;
        const std::string& body = macro->body;
        if (!body.empty() && (body[0] == '"' || (body.size() > 1 && body[0] == 'L' && body[1] == '"')))
            return true;
        size_t end = 0;
        while (end < body.size() && isWordChar(body[end]))
            ++end;
        if (end == 0 || end != body.size() || !isWordStart(body[0]))
            return false;
        name = body;
    }
    return false;
}

// Reads the macro that the current word is in its place when it gives a
// text; in class mode, any macro.
bool expandsToText(ScriptTokens& tokens, bool classMode) {
    const char* name = tokens.tag.text();
    if (tokens.macro(name) == nullptr || !(classMode || givesText(tokens, name)))
        return false;
    return tokens.expand(name) > 0;
}

// Passes over the arguments of a macro call, from its parenthesis (after
// blanks and line ends) to the one that closes it, the texts in them
// included.
void skipArguments(ScriptTokens& tokens) {
    int c = tokens.peekChar();
    while (isSpace(c)) {
        tokens.getChar();
        c = tokens.peekChar();
    }
    if (c != '(')
        return;
    uint32_t depth = 0;
    for (c = tokens.getChar(); c != -1; c = tokens.getChar()) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                return;
        } else if (c == '"') {
            skipQuoted(tokens);
        }
    }
}

bool isIdentifier(String& text) {
    const char* p = text.text();
    if (*p == 0 || (*p >= '0' && *p <= '9'))
        return false;
    for (; *p != 0; ++p) {
        char c = *p;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    }
    return true;
}

} // namespace

int DialogReader::readDialog(DialogDef& dialog, Stream& script, ScriptLines* lines,
                             FileNames* names, MacroTable* macros) {
    ScriptTokens& tokens = dialog.tokens;
    useTable(tokens, KT::dialogKeywords());
    tokens.setStreams(&script, nullptr);
    tokens.macros = macros;
    tokens.lines = lines;
    int dialogsSeen = 0;
    bool blockRead = false;
    uint32_t number = 1;
    // The token just before DIALOG names the dialog: a word, or a number
    // (dialog editors of IDEs number their dialogs).
    String name;
    int nameType = 0;
    uint32_t definedAt = 0;
    for (;;) {
        int type = tokens.nextToken();
        switch (type) {
        case tokenEnd:
            if (dialogsSeen > 0 || blockRead)
                std::printf("dialog `%s' has no END: not converted\n", dialog.className.text());
            return 0;
        case tokenIdent:
            if (dialogsSeen == 0 && expandsToDialog(tokens))
                break;
            if (dialogsSeen > 0) {
                // The words of the head (STYLE, FONT, ...) may be macros.
                tokens.expand(tokens.tag.text());
                break;
            }
            name.put(tokens.tag.text());
            nameType = type;
            break;
        case tokenInteger:
            if (dialogsSeen == 0) {
                name.put(tokens.tag.text());
                nameType = type;
            }
            break;
        case '"':
            skipQuoted(tokens);
            nameType = 0;
            break;
        case KT::dialogKeyword:
            if (dialogsSeen++ == 0) {
                nameDialog(dialog, nameType != 0 ? name.text() : "", nameType == tokenInteger);
                definedAt = tokens.scriptPosition();
                tokens.dialogName = dialog.className.text();
            }
            reachRectangle(tokens);
            readDialogRectangle(dialog);
            break;
        case KT::captionKeyword: {
            // A caption given by a macro of a text is read from it.
            tokens.skipBlanks();
            if (isWordStart(tokens.peekChar())) {
                int word = tokens.nextToken();
                if (!(word == tokenIdent && expandsToText(tokens, false)))
                    pushBack(tokens, word);
            }
            if (readQuoted(tokens, dialog.caption) == 0)
                dialog.caption.put("");
            break;
        }
        case '{':
        case KT::beginKeyword:
            if (dialogsSeen == 0) {
                // A menu, a string table or any other block that is not a
                // dialog: passed over with the blocks it holds.
                skipBlock(tokens);
                nameType = 0;
                break;
            }
            if (names != nullptr &&
                !names->assign(dialog, lines != nullptr ? lines->lineOf(definedAt) : 0)) {
                // A second definition: its block is passed over unread.
                skipBlock(tokens);
                dialog.convert = false;
                return 1;
            }
            std::printf("dialog `%s' -> ", dialog.className.text());
            std::printf("`%s.h/.cpp'.\n", dialog.fileBase.text());
            while (ControlDef* control = readControl(tokens, dialog.className.text(), lines)) {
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
        case '}':
        case KT::endKeyword:
            // An END that closes no control block of this dialog ends nothing.
            if (blockRead) {
                makeNamesUnique(dialog);
                return 1;
            }
            break;
        default:
            break;
        }
    }
}

void DialogReader::nameDialog(DialogDef& dialog, const char* name, bool numeric) {
    dialog.resourceName.put(name);
    dialogClass(name, numeric, dialog.className);
    shortFileName(dialog.className.text(), dialog.fileBase);
}

void DialogReader::dialogClass(const char* name, bool numeric, String& into) {
    if (numeric) {
        // A numbered dialog: the class is "Dialog" and the number.
        into.put("Dialog");
        into.append(name);
    } else {
        camelName(name, into);
    }
}

void DialogReader::listClasses(Stream& script, std::vector<std::string>& into,
                               MacroTable* macros) {
    ScriptTokens tokens;
    useTable(tokens, KT::dialogKeywords());
    script.seek(0);
    tokens.setStreams(&script, nullptr);
    tokens.macros = macros;
    // As readDialog names them: the word or number last before the keyword
    // of a dialog that is not inside another block.
    String name;
    int nameType = 0;
    bool inDialog = false;
    for (;;) {
        int type = tokens.nextToken();
        switch (type) {
        case tokenEnd:
            return;
        case tokenIdent:
        case tokenInteger:
            if (!inDialog && !(type == tokenIdent && expandsToDialog(tokens))) {
                name.put(tokens.tag.text());
                nameType = type;
            }
            break;
        case '"':
            skipQuoted(tokens);
            if (!inDialog)
                nameType = 0;
            break;
        case KT::dialogKeyword:
            if (!inDialog && nameType != 0) {
                String className;
                dialogClass(name.text(), nameType == tokenInteger, className);
                into.emplace_back(className.text());
            }
            inDialog = true;
            break;
        case '{':
        case KT::beginKeyword:
            skipBlock(tokens);
            inDialog = false;
            nameType = 0;
            break;
        default:
            break;
        }
    }
}

int DialogReader::readQuoted(ScriptTokens& tokens, String& into) {
    String* text = tokens.findTag();
    if (text == nullptr)
        return 0;
    into.put(text->text());
    // Two double quotes in a row stand for one inside the text; a quoted
    // text after blanks continues it (a text continued on the next line).
    for (;;) {
        int c = tokens.peekChar();
        if (c == '"') {
            tokens.getChar();
            into.append('"');
        } else if (c == ' ' || c == '\t' || c == '\r') {
            while (c == ' ' || c == '\t' || c == '\r') {
                tokens.getChar();
                c = tokens.peekChar();
            }
            if (c != '"')
                break;
            tokens.getChar();
        } else {
            break;
        }
        for (c = tokens.getChar(); c != -1 && c != '"'; c = tokens.getChar())
            into.append(static_cast<char>(c));
    }
    return 1;
}

void DialogReader::makeNamesUnique(DialogDef& dialog) {
    // Every name as read, so that a suffixed name never takes one of them;
    // then each repetition, in statement order, gets the next free number.
    std::unordered_set<std::string> names;
    uint32_t count = dialog.controlList.count();
    for (uint32_t i = 0; i < count; ++i)
        names.insert(dialog.control(i)->varName.text());
    std::unordered_set<std::string> taken;
    std::unordered_map<std::string, unsigned long> next;
    for (uint32_t i = 0; i < count; ++i) {
        String& name = dialog.control(i)->varName;
        if (name.length == 0 || taken.insert(name.text()).second)
            continue;
        unsigned long& number = next.emplace(name.text(), 2).first->second;
        std::string unique;
        do
            unique = std::string(name.text()) + std::to_string(number++);
        while (names.count(unique) != 0 || taken.count(unique) != 0);
        taken.insert(unique);
        name.put(unique.c_str());
    }
}

ControlDef* DialogReader::readControl(ScriptTokens& tokens, const char* dialogName,
                                      ScriptLines* lines) {
    ControlDef* control = new ControlDef();
    control->tokens = &tokens;
    useTable(tokens, KT::controlKeywords());
    while (control->status == ControlDef::reading) {
        int type = tokens.nextToken();
        if (type == tokenEnd || type == KT::endKeyword || type == '}') {
            pushBack(tokens, type);
            control->destroy();
            return nullptr;
        }
        bool first = (type == '{' || type == tokenIdent) && firstOfLine(tokens);
        if (type == '{' && !first) {
            // The data block of the control before it on the line (as
            // DIALOGEX controls may carry one): passed over.
            passOver(tokens, type);
            continue;
        }
        // A statement written as a macro (OK_CANCEL): its replacement is read.
        if (type == tokenIdent && first && tokens.expand(tokens.tag.text(), true) > 0)
            continue;
        if (type == '{' || (type == tokenIdent && first)) {
            // DIALOGRESIZE { 0, 125 } and the like: no control, and none of
            // its words may begin one.
            uint32_t at = tokens.scriptPosition();
            std::string word = type == '{' ? "{" : tokens.tag.text();
            const MacroTable::Macro* macro =
                tokens.macros != nullptr && type == tokenIdent
                    ? tokens.macros->find(word.c_str(), at)
                    : nullptr;
            bool call = macro != nullptr && macro->function;
            if (call)
                skipArguments(tokens);
            passOver(tokens, type);
            std::printf("warning: dialog `%s', line %u: `%s' is %s: passed over\n",
                        dialogName != nullptr ? dialogName : "",
                        static_cast<unsigned>(lines != nullptr ? lines->lineOf(at) : 0),
                        word.c_str(),
                        call ? "a macro with parameters, which are not expanded"
                            : "no control statement");
            continue;
        }
        if (type == '"')
            skipQuoted(tokens); // the words of a text begin no statement
        else if (type == KT::controlKeyword)
            control->status = readControlStatement(*control);
        else if (type == KT::iconType)
            control->status = readIcon(*control);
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
                camelName(nameOfId(control->id.text()).c_str(), camel);
                control->varName.putFormat("p%s", camel.text());
            }
        }
    }
    return control;
}

// A quoted text (plain mode: into `label`; class mode: the window class, by
// name or by number, which may name the control type) and the comma after it. A
// missing comma swallows the token in its place, unless that is the line
// feed or the closing brace, which end the statement or the block and are
// left to be read again.
int DialogReader::readText(ControlDef& control, bool classMode, bool nameAllowed) {
    ScriptTokens& tokens = *control.tokens;
    int type = tokens.nextToken();
    // A macro of the text, or in class mode of the class (and of what
    // follows it: "Button", BS_AUTOCHECKBOX), is read in its place.
    while (type == tokenIdent && expandsToText(tokens, classMode))
        type = tokens.nextToken();
    // A text of wide characters: L"...".
    if (type == tokenIdent && std::strcmp(tokens.tag.text(), "L") == 0 && tokens.peekChar() == '"')
        type = tokens.nextToken();
    if (classMode && type == tokenInteger) {
        // A predefined class given by its number.
        control.type = KT::classType(tokens.tag.text());
    } else if (classMode && type == tokenIdent) {
        // The macro of a class (WC_LISTVIEW), or one of the project's.
        control.windowClass.put(tokens.tag.text());
        control.type = KT::classType(tokens.tag.text(), true);
    } else if (nameAllowed && (type == tokenInteger || type == tokenIdent)) {
        // An icon or bitmap given by its resource number or name.
        control.label.put(tokens.tag.text());
    } else if (type != '"') {
        pushBack(tokens, type);
        return 0;
    } else if (!classMode) {
        tokens.backToTag();
        readQuoted(tokens, control.label);
    } else {
        tokens.backToTag();
        readQuoted(tokens, control.windowClass);
        control.type = KT::classType(control.windowClass.text());
    }
    type = tokens.nextToken();
    if (type != ',') {
        control.status = ControlDef::reading;
        if (type == '\n' || type == '}')
            pushBack(tokens, type);
    }
    return 1;
}

int DialogReader::readId(ControlDef& control) {
    ScriptTokens& tokens = *control.tokens;
    // An id written as an expression (IDC_TEXT_LINE + 1) is kept as written,
    // in parentheses, so that the generated code takes it whole.
    tokens.skipBlanks();
    ScriptTokens::Mark start = tokens.mark();
    std::string written;
    if (ScriptExpression::readSymbolic(tokens, written) > 0) {
        if (tokens.nextToken() == ',') {
            control.id.put(parenthesized(written).c_str());
            control.status = ControlDef::valid;
            return 1;
        }
    }
    if (!tokens.rewind(start))
        return 0;
    int type = tokens.nextToken();
    if (type != tokenInteger && type != tokenIdent) {
        pushBack(tokens, type);
        return 0;
    }
    if (type == tokenInteger)
        control.numericId = 1;
    control.id.put(tokens.tag.text());
    control.status = ControlDef::valid;
    type = tokens.nextToken();
    if (type != ',') {
        pushBack(tokens, type);
        control.status = ControlDef::reading;
    }
    return control.status == ControlDef::valid;
}

int DialogReader::readNumber(ControlDef& control, int16_t& into) {
    ScriptTokens& tokens = *control.tokens;
    tokens.skipBlanks();
    ScriptTokens::Mark start = tokens.mark();
    int32_t value = 0;
    std::string problem;
    int read = ScriptExpression::evaluate(tokens, value, problem);
    if (read < 0) {
        tokens.warn(problem);
        return 0;
    }
    if (read == 0) {
        // Else a number past characters that begin no token, as tokens are
        // read everywhere else.
        if (!tokens.rewind(start))
            return 0;
        int type = tokens.nextToken();
        if (type != tokenInteger) {
            if (type == tokenIdent)
                tokens.warn(std::string("`") + tokens.tag.text() + "' is not defined");
            pushBack(tokens, type);
            return 0;
        }
        value = static_cast<int32_t>(tokens.tag.toLong());
    }
    into = static_cast<int16_t>(value);
    int type = tokens.nextToken();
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
    ScriptTokens& tokens = *control.tokens;
    bool negated = false;
    for (;;) {
        int type = tokens.nextToken();
        if (type == tokenEnd || type == ',' || type == '\n' || type == '}') {
            if (type == '}')
                pushBack(tokens, type);
            return;
        }
        // NOT before a style takes its flags away.
        if (type == tokenIdent && std::strcmp(tokens.tag.text(), "NOT") == 0) {
            negated = true;
            continue;
        }
        // A macro of styles (MY_COMBO) is read in its place.
        if (type == tokenIdent && tokens.expand(tokens.tag.text()) > 0)
            continue;
        if (negated && (type & KT::styleBit) != 0) {
            control.style &= ~(type & KT::styleMask & ~static_cast<int32_t>(KT::styleBit));
            negated = false;
            continue;
        }
        negated = false;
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
    bool complete = readText(control, false, true) && readId(control) && readText(control, true);
    if (complete) {
        // The style keywords choose among the kinds of the predefined
        // classes; a common control or a class of the project's stays what
        // its class is.
        uint16_t classType = control.type;
        readStyles(control);
        if (KT::keepsItsType(classType))
            control.type = classType;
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
    // The window class "button" with no button style is a push button; only
    // a text that can be a class name makes it a button class of the user's.
    if (control.type == KT::buttonType && !isIdentifier(control.label))
        control.type = KT::pushButtonType;
    return ControlDef::valid;
}

// ICON name, id, x, y [, width, height [, styles]]: the name is a quoted
// text, a word or a number; the size is optional.
int32_t DialogReader::readIcon(ControlDef& control) {
    control.type = KT::iconType;
    bool complete = readText(control, false, true) && readId(control) &&
                    readNumber(control, control.x) && readNumber(control, control.y);
    if (!complete) {
        std::printf("Invalid control specification for type `%s' ",
                    KT::typeEntry(control.type)->className);
        return reject(control);
    }
    if (readNumber(control, control.width))
        readNumber(control, control.height);
    readStyles(control);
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
