// The head of a class declaration: the class name and its bases as written,
// and which class of a header is the unit's.
#ifndef ZQ_CLVAULT_READING_CLASSHEAD_H
#define ZQ_CLVAULT_READING_CLASSHEAD_H

#include <cstdint>
#include <string>
#include <vector>

class File;

/// What a class head says: the text after the keyword "class" up to the
/// opening brace of the body. Names are recorded as a class would carry
/// them: the last component of a qualified name, without template arguments
/// (`public ns::Base<T>` gives the base `Base`). Attributes, export macros
/// (`class DLL_API Foo`), `final`, comments and preprocessor lines inside the
/// head do not count as names.
class ClassHead {
public:
    struct Base {
        std::string name;
        /// Not public: marked `private` or `protected`, or without a mark in
        /// a class (a struct's bases are public unless marked).
        bool isPrivate = true;
        bool isVirtual = false;
    };

    std::string name;
    /// In the order written; a base written twice is listed once.
    std::vector<Base> bases;
    /// Written with `struct` (found by `find`): its members are public
    /// until a label says otherwise.
    bool isStruct = false;

    /// Reads the head text of `length` bytes at `text`; it may run on past
    /// the brace, which ends it. With `isStructHead` (the keyword was
    /// "struct") a base without an access word is public. 0 when it names
    /// no class.
    int read(const uint8_t* text, uint32_t length, bool isStructHead = false);

    /// Where a class head stands in a file: input positions of the keyword
    /// ("class" or "struct") and of the body's opening brace.
    struct Place {
        int32_t keyword = -1;
        int32_t brace = -1;
    };

    /// Finds the unit's class in `header`, read from its start (comments,
    /// literals and preprocessor lines folded as the header parser reads
    /// them): the first class or struct whose name equals `unitName` (its
    /// part after the last directory separator, without extension) compared
    /// without regard to case; when there is none, a class whose name ends
    /// as that name ends or begins with all of it (a project prefix or
    /// suffix: `OgreCamera` holds `Camera`), sharing the most characters (at
    /// least three), then closest to it in length; else the last "class"
    /// before the first brace that follows one; without any class, a struct
    /// chosen the same way. Heads without a name ("struct {") are passed
    /// over. A "class" or "struct" inside `template <...>` or parentheses,
    /// after "enum", or in a declaration that ends at ";" never starts a
    /// head, nor does a "struct" inside a class or struct body.
    /// Fills `head` and `place`; 0 when the header has neither. The file
    /// stands at its start afterwards.
    static int find(File& header, const char* unitName, ClassHead& head, Place& place);
    /// `find` over the `length` bytes of a header's text at `text`.
    static int find(const uint8_t* text, uint32_t length, const char* unitName, ClassHead& head,
                    Place& place);

    /// Prints that the header file `header` holds no class or struct.
    static void reportNone(const char* header);
};

#endif
