// The keyword tables of the class scanners, built once for the program.
#ifndef ZQ_CLVAULT_TOKENTABLES_H
#define ZQ_CLVAULT_TOKENTABLES_H

class Tokens;

/// Keyword codes shared by the scanners and the member analysis. Codes are
/// grouped by their high nibble: 0x90 specifiers, 0xA0 basic type words,
/// 0xC0 class keys and access words.
enum : int {
    codeScope = 128,      ///< "::"
    codeEllipsis = 129,   ///< "..."
    codeClassName = 130,  ///< the current class name
    codeOperator = 131,   ///< "operator"
    codeInline = 144,
    codeVirtual = 145,
    codeOverload = 146,
    codeStatic = 147,
    codeFriend = 148,     ///< "friend", and friend function names in sources
    codeChar = 160,
    codeShort = 161,
    codeInt = 162,
    codeLong = 163,
    codeOtherType = 164,  ///< "double", "float", "unsigned", "void"
    codeClass = 192,
    codeStruct = 193,
    codeUnion = 194,
    codeEnum = 195,
    codePublic = 196,
    codePrivate = 197,
    codeProtected = 198,
    codeDefineMacro = 256,
    codeInclude = 105,    ///< "include" in `includeTokens`
};

/// Scanning a file for the class and its member definitions.
extern Tokens* fileTokens;
/// The class head and body.
extern Tokens* headTokens;
/// One member declaration (the member analysis).
extern Tokens* memberTokens;
/// A preprocessor line examined for a quoted include.
extern Tokens* includeTokens;

/// The class-definition macros by abstractness (0 abstract, 1 concrete) and
/// number of bases (0 to 3).
extern const char* const defineMacros[2][4];

/// Builds `fileTokens`, `headTokens`, `memberTokens` and `includeTokens`
/// the first time it is called; later calls do nothing.
void buildTokenTables();

#endif
