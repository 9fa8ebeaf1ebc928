// The #define constants of a script, by name and position.
#include "MacroTable.h"

#include "ScriptChars.h"

#include <algorithm>

namespace {

// Blanks and the line ends of continuation lines are skipped alike.
size_t skipSpace(const std::string& text, size_t i) {
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

size_t wordEnd(const std::string& text, size_t i) {
    if (i >= text.size() || !isWordStart(text[i]))
        return i;
    while (i < text.size() && isWordChar(text[i]))
        ++i;
    return i;
}

std::string trimmed(const std::string& text, size_t from) {
    size_t begin = skipSpace(text, from);
    size_t end = text.size();
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

int MacroTable::noteDirective(uint32_t at, const std::string& text, std::string& included) {
    size_t i = skipSpace(text, 0);
    if (i >= text.size() || text[i] != '#')
        return 0;
    i = skipSpace(text, i + 1);
    size_t end = wordEnd(text, i);
    std::string directive = text.substr(i, end - i);
    i = skipSpace(text, end);
    if (directive == "include") {
        if (i >= text.size() || text[i] != '"')
            return 0;
        size_t close = text.find('"', i + 1);
        if (close == std::string::npos || close == i + 1)
            return 0;
        included = text.substr(i + 1, close - i - 1);
        return 1;
    }
    end = wordEnd(text, i);
    if (end == i)
        return 0;
    std::string name = text.substr(i, end - i);
    if (directive == "undef") {
        undefine(at, name);
    } else if (directive == "define") {
        // A parenthesis right after the name opens the parameter list.
        if (end < text.size() && text[end] == '(') {
            size_t close = text.find(')', end);
            define(at, name, close == std::string::npos ? "" : trimmed(text, close + 1), true);
        } else {
            define(at, name, trimmed(text, end));
        }
    }
    return 0;
}

void MacroTable::define(uint32_t at, const std::string& name, const std::string& body,
                        bool function) {
    add(name, Macro{at, true, function, body});
}

void MacroTable::undefine(uint32_t at, const std::string& name) {
    // A name never defined needs no record.
    if (macros.count(name) != 0)
        add(name, Macro{at, false, false, std::string()});
}

void MacroTable::add(const std::string& name, Macro macro) {
    std::vector<Macro>& list = macros[name];
    // Definitions come in the order of the script; one out of order is put
    // in its place, after those made at the same position.
    if (list.empty() || list.back().at <= macro.at) {
        list.push_back(std::move(macro));
        return;
    }
    auto place = std::upper_bound(list.begin(), list.end(), macro.at,
                                  [](uint32_t position, const Macro& m) { return position < m.at; });
    list.insert(place, std::move(macro));
}

const MacroTable::Macro* MacroTable::find(const char* name, uint32_t at) const {
    auto found = macros.find(name);
    if (found == macros.end())
        return nullptr;
    const std::vector<Macro>& list = found->second;
    // The last definition made before `at`.
    auto after = std::lower_bound(list.begin(), list.end(), at,
                                  [](const Macro& m, uint32_t position) { return m.at < position; });
    if (after == list.begin())
        return nullptr;
    const Macro& macro = *(after - 1);
    return macro.defined ? &macro : nullptr;
}
