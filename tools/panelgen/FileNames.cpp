// File names of the dialogs of a run: one pair of files per dialog.
#include "FileNames.h"

#include "DialogDef.h"
#include "DialogReader.h"
#include "ScriptChars.h"
#include "ScriptText.h"


#include <cstdio>
#include <vector>

namespace {

// `base` with the number `n` in the last places, in at most eight characters.
std::string numbered(const std::string& base, unsigned long n) {
    std::string digits = std::to_string(n);
    size_t room = digits.size() < 8 ? 8 - digits.size() : 0;
    return base.substr(0, room) + digits;
}

} // namespace

void FileNames::noteScript(Stream& script, MacroTable* macros) {
    std::vector<std::string> names;
    DialogReader::listClasses(script, names, macros);
    classes.insert(names.begin(), names.end());
}

void FileNames::startScript() { scriptDialogs.clear(); }

int FileNames::assign(DialogDef& dialog, uint32_t line) {
    std::string base = dialog.fileBase.text();
    std::string className = dialog.className.text();
    if (base.empty())
        return 1;
    if (!scriptDialogs.insert(dialog.resourceName.text()).second) {
        std::printf("warning: dialog `%s' is defined again on line %u: only its first "
                    "definition is converted\n",
                    className.c_str(), static_cast<unsigned>(line));
        return 0;
    }
    // The templates are refused later, under their own name.
    if (base == "dlgtmpl")
        return 1;
    // The first reason to move on is the one reported.
    std::string name = base;
    std::string owner;
    bool refused = false;
    auto natural = taken.find(base);
    if (natural == taken.end() && !refuses(base, className)) {
        taken.emplace(base, className);
    } else {
        refused = natural == taken.end();
        if (!refused)
            owner = natural->second;
        // The numbers below `first` are all given out, so that many dialogs
        // of one name cost linear time.
        unsigned long& first = firstFree.emplace(base, 2).first->second;
        for (unsigned long n = first;; ++n) {
            name = numbered(base, n);
            if (taken.count(name) == 0 && !refuses(name, className))
                break;
        }
        taken.emplace(name, className);
        while (taken.count(numbered(base, first)) != 0)
            ++first;
    }
    if (name != base) {
        if (refused)
            std::printf("warning: `%s.h/.cpp' holds another dialog's class: `%s' writes "
                        "`%s.h/.cpp'\n",
                        base.c_str(), className.c_str(), name.c_str());
        else
            std::printf("warning: dialogs `%s' and `%s' both give `%s.h/.cpp': `%s' writes "
                        "`%s.h/.cpp'\n",
                        owner.c_str(), className.c_str(), base.c_str(), className.c_str(),
                        name.c_str());
        dialog.fileBase.put(name.c_str());
    }
    return 1;
}

// An existing header or source of `base` is no template of the class
// `className` when it names another dialog's class of the run and not this
// one's. Each file is read once: a file is looked at only while no dialog of
// the run has its name, so the run has not written it.
bool FileNames::refuses(const std::string& base, const std::string& className) {
    for (const char* extension : {".h", ".cpp"}) {
        std::string name = base + extension;
        auto known = namedClasses.find(name);
        if (known == namedClasses.end()) {
            known = namedClasses.emplace(name, std::unordered_set<std::string>()).first;
            std::string text;
            if (ScriptText::readFile(name.c_str(), text)) {
                for (size_t i = 0; i < text.size();) {
                    if (!isWordChar(text[i])) {
                        ++i;
                        continue;
                    }
                    size_t start = i;
                    while (i < text.size() && isWordChar(text[i]))
                        ++i;
                    std::string word = text.substr(start, i - start);
                    if (classes.count(word) != 0)
                        known->second.insert(word);
                }
            }
        }
        const std::unordered_set<std::string>& named = known->second;
        if (!named.empty() && named.count(className) == 0)
            return true;
    }
    return false;
}
