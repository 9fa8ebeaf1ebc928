// The keyword tables of the class scanners: built once, kept for the program.
#include "TokenTables.h"

#include "streams/Tokens.h"

#include <initializer_list>
#include <new>

// Builds the scanners' keyword sets on first use and keeps them in globals until the program ends.
// The sets for file, head and member grow by copying: each starts from the one before, so words
// added before a copy are inherited and words added after it are not. The include set is built
// separately.
Tokens* fileTokens = nullptr;
Tokens* headTokens = nullptr;
Tokens* memberTokens = nullptr;
Tokens* includeTokens = nullptr;

const char* const defineMacros[2][4] = {
    {"defineTopAbstractClass", "defineAbstractClass", "defineSubAbstractClass",
     "defineSubSubAbstractClass"},
    {"defineTopClass", "defineClass", "defineSubClass", "defineSubSubClass"},
};

namespace {
Tokens* copyOf(Tokens* set) {
    // The copy comes back as a plain Object; one that is not a Tokens is destroyed here, and the
    // caller gets null, as it does for a null set.
    Object* made = set != nullptr ? set->copy() : nullptr;
    Tokens* copied = kindCast<Tokens>(made);
    if (copied == nullptr && made != nullptr)
        made->destroy();
    return copied;
}

void buildIncludeTokens() {
    // This set has its own guard, so a failed allocation here is tried again at the next call even
    // when the other tables exist.
    if (includeTokens != nullptr)
        return;
    includeTokens = new (std::nothrow) Tokens();
    if (includeTokens == nullptr)
        return;
    includeTokens->addTokens('"', '\n', '#', tokenIdent, 0);
    includeTokens->addKeyword(codeInclude, "include");
    includeTokens->prepare();
}

// The sets go when the program ends, with the other module objects.
struct TablesOwner {
    TablesOwner() = default;
    TablesOwner(const TablesOwner&) = delete;
    TablesOwner& operator=(const TablesOwner&) = delete;
    ~TablesOwner() {
        for (Tokens** set : {&fileTokens, &headTokens, &memberTokens, &includeTokens}) {
            if (*set != nullptr)
                (*set)->destroy();
            *set = nullptr;
        }
    }
} tablesOwner;
} // namespace

void buildTokenTables() {
    if (fileTokens == nullptr) {
        Tokens* file = new (std::nothrow) Tokens();
        if (file == nullptr)
            return;
        file->addTokens('(', ')', '*', '&', '{', '}', ';', '\n', 6, tokenControl, 0);
        file->addKeyword(codeClass, "class");
        file->addKeyword(codeScope, "::");
        file->prepare();

        Tokens* head = copyOf(file);
        Tokens* member = nullptr;
        if (head != nullptr) {
            head->addTokens(',', ':', '~', tokenIdent, 0);
            head->addKeyword(codePublic, "public");
            head->addKeyword(codePrivate, "private");
            head->addKeyword(codeProtected, "protected");
            head->addKeyword(codeOperator, "operator");
            head->addKeyword(codeFriend, "friend");
            head->addKeyword(codeVirtual, "virtual");
            head->prepare();
            member = copyOf(head);
        }
        if (member != nullptr) {
            member->addTokens('=', '[', ']', 0);
            // These came from the file set by way of the head set; a declaration may run over
            // several lines, so a line end must not count as a token here.
            member->removeTokens('\n', 6, tokenControl, 0);
            // The member analysis sorts words by code range: "static" is 147, within 144 to 159,
            // and becomes the specifier; "unsigned" is 164, within 160 to 175, and counts as a
            // type. Words may share codeOtherType because the signature takes their spelling from
            // the tag.
            static const struct {
                int code;
                const char* text;
            } words[] = {
                {codeChar, "char"},          {codeShort, "short"},       {codeInt, "int"},
                {codeLong, "long"},          {codeOtherType, "double"},  {codeOtherType, "float"},
                {codeOtherType, "unsigned"}, {codeOtherType, "void"},    {codeEnum, "enum"},
                {codePrivate, "private"},    {codeStruct, "struct"},     {codeUnion, "union"},
                {codeInline, "inline"},      {codeOverload, "overload"}, {codeStatic, "static"},
                {codeEllipsis, "..."},
            };
            for (const auto& w : words)
                member->addKeyword(w.code, w.text);
            member->prepare();
        }
        // Added after the copies were made, so only the file scan knows the macros; the second
        // prepare covers these late additions.
        for (const auto& row : defineMacros)
            for (const char* name : row)
                file->addKeyword(codeDefineMacro, name);
        file->prepare();
        fileTokens = file;
        headTokens = head;
        memberTokens = member;
    }
    buildIncludeTokens();
}
