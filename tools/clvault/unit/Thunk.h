// Member records and skeletons: text cut out of a header or source file.
#ifndef ZQ_CLVAULT_UNIT_THUNK_H
#define ZQ_CLVAULT_UNIT_THUNK_H

#include "streams/TokenStream.h"

#include <cstdint>
#include <string>
#include <vector>

extern Class* ThunkCls;

/// A token stream holding one piece of a class unit's text: a member
/// declaration (with its leading comment), a member-function definition, or
/// a whole skeleton in which the class parts were replaced by tags. With
/// `skipComments` set its character reader folds comments into character 5
/// and preprocessor lines into character 6 and drops string and character
/// literals, so the scanners see declarations only; every character read is
/// still copied to the output side.
class Thunk : public TokenStream {
    ZQ_CLASS(Thunk)
public:
    /// Bits of the stream's `flags`.
    enum : uint16_t {
        skipComments = 0x10, ///< the folding character reader is on
        pureMember = 0x20,   ///< a member function declared with `= ...`
    };
    /// Values of `memberKind`.
    enum : uint16_t {
        sourceSkeletonKind = 0, ///< a source skeleton or a fresh record
        dataMember = 1,
        memberFunction = 2,
        friendFunction = 3,
        headerSkeletonKind = 4,
        /// A nested class, struct, union or enum, a typedef or a `using`
        /// declaration: treated as a data member, but never abstract and
        /// never looked up in the source.
        nestedType = 5,
    };
    /// Values of `access`.
    enum : uint16_t { accessPublic = 0, accessProtected = 1, accessPrivate = 2 };
    /// Marker characters of the folding reader.
    enum : int { commentMark = 5, directiveMark = 6 };
    /// The name of the tag that stands for a '$' of the text in a skeleton
    /// (`$`, byte 1, `$`); no signature or section name holds that byte.
    static constexpr char dollarTag[] = "\x01";

    /// Keyword code of the last specifier ("inline", "virtual", ...), 0 if none.
    uint16_t specifier = 0;
    uint16_t memberKind = 0;
    uint16_t access = 0;
    /// 1 when the function body is written inside the class body.
    int32_t hasBody = 0;
    /// The declared name (the first one of a declaration of several).
    String memberName;
    /// The normalised declaration: the record's key and tag name.
    String signature;
    /// Length of the comment or preprocessor line the last marker stood for
    /// (32 bits: a comment or continued line may be longer than 65535 bytes).
    uint32_t commentLength = 0;

    Thunk();
    Thunk(const Thunk&) = delete;
    Thunk& operator=(const Thunk&) = delete;
    ~Thunk() override;

    void copyTo(Object& dest) const override;
    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int destroy() override;
    /// The folding reader while `skipComments` is set, else the plain one.
    int getChar() override;
    /// Pushes `c` back, except the comment marker, which is never pushed back;
    /// a byte 0xFF just read is given back too (see `giveBack`).
    void ungetChar(int c) override;

    /// `Stream::skipTo` and `Stream::skipBalanced` with the same result,
    /// taking the runs of plain bytes of the own text between the characters
    /// that matter at once. While the reader folds preprocessor lines,
    /// `skipBalanced` counts the braces of one branch of a conditional only:
    /// the first, or the one after "#if 0".
    int skipTo(int c);
    int skipBalanced(int open, int close);

    /// `Stream::split`: a new record with this one's fields and the text
    /// from `at` on, which this one gives up.
    Stream* split(int32_t at) override;
    /// Cuts the text to `n` bytes, keeping the room when it shrinks.
    int setLength(int32_t n) override;
    /// Gives back the room beyond the text.
    void compact();
    /// Gives back the token buffer (`tag`) of a record that is read no
    /// further for now; the next `nextToken` makes it again.
    void releaseTokenRoom();

    /// Where the reader of the own text stands after a token, with the
    /// state of the folding reader: `restore` comes back to it, as reading
    /// the token again from its start would (the tag text aside).
    struct ReadMark {
        uint32_t position = 0;
        int32_t tagInPos = 0;
        int32_t tagOutPos = 0;
        uint32_t commentLength = 0;
        bool lastFolded = false;
    };
    ReadMark mark() const;
    /// Only for a stream that reads its own text (no `from`, no `to`).
    void restore(const ReadMark& at);

    /// Replaces `memberName` by `text`, kept whole.
    void setMemberName(const char* text);

    /// 1 when the two signatures agree character by character up to the end
    /// of both, or up to a position where both hold '.' (an ellipsis). A
    /// qualifier ("std::") that only one of them has where they differ is
    /// passed over, and so is "void" in "(void)" against "()" and "int"
    /// after "unsigned", "signed", "short" or "long".
    static int signaturesMatch(const Thunk& a, const Thunk& b);
    /// The record's name and its signature with every part left out that
    /// `signaturesMatch` may pass over (qualifiers, class keys, "void" in
    /// "(void)", a needless "int"), cut after the first '.': records that
    /// match have equal keys, so a table by key finds the candidates.
    static std::string matchKey(const Thunk& t);

protected:
    uint32_t takeRun(RunKind kind, uint8_t* copy, uint32_t room) override;
    int readAndGiveBack() override;

private:
    /// Copies the fields of a member record (kind, specifier, access, body
    /// mark, names, comment length) into `other`.
    void copyRecordTo(Thunk& other) const;
    /// The plain reader: the next character of the input, copied to the output.
    int rawChar();
    /// Reads on after the opening quote of a raw string literal (the word
    /// before it was "R" or a prefixed "R"): through its closing delimiter
    /// and quote, or to the end, answering true. False when no delimiter and
    /// '(' follow the quote: the literal is an ordinary one, to be read on
    /// from here.
    bool readRawString();
    /// Gives back the character `c` just read, the byte 0xFF included, which
    /// the streams themselves take for the end and never push back.
    void giveBack(int c);
    /// `takeBytes` for the reader outside of folding: only the bytes it
    /// returns unchanged (from '0' up) that `accept` takes.
    template <class Accept> uint32_t takePlain(Accept accept, uint8_t* copy, uint32_t room);
    /// `takePlain` for an `accept` that takes no byte that the folding
    /// reader would not return as it is.
    template <class Accept>
    uint32_t takeReturned(Accept accept, uint8_t* copy = nullptr, uint32_t room = 0);
    /// Fills `taken` (256 entries) with 1 for the bytes a run of the reader
    /// in force may take and that are neither `stop1` nor `stop2`, else 0.
    void runTable(uint8_t* taken, int stop1, int stop2) const;
    /// `takePlain` for a run of word bytes.
    uint32_t takeWords(uint8_t* copy, uint32_t room);
    /// Reads at once the bytes of the own text up to the first that `accept`
    /// refuses, and no more than `most`, as the plain reader would one by
    /// one; the first `room` go to `copy` as well. Answers the count (0:
    /// none taken, read on by the byte: the text is read through another
    /// stream).
    template <class Accept>
    uint32_t takeBytes(Accept accept, uint8_t* copy = nullptr, uint32_t room = 0,
                       uint32_t most = UINT32_MAX);

    /// Set while the folding reader runs, so reads made from inside it are plain.
    bool folding = false;
    /// Set when the last character returned was a marker for folded text.
    bool lastFolded = false;
};

#endif
