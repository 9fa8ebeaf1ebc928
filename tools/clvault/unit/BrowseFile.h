// One class unit: a header that declares a class and a source that defines it.
#ifndef ZQ_CLVAULT_UNIT_BROWSEFILE_H
#define ZQ_CLVAULT_UNIT_BROWSEFILE_H

#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "containers/String.h"
#include "streams/File.h"

#include <cstdint>
#include <string>

class BrowseApp;
class FoldedReader;
class Stream;
class Thunk;
class TokenStream;

extern Class* BrowseFileCls;

/// A class unit named by its base name (`name`, the extension changed as
/// needed). Parsing splits the header's class body and the source's member
/// definitions into member records (`Thunk`) and leaves a skeleton of each
/// file with tags in their place; the class archive keeps all of it, and a
/// restore expands the skeletons back into files. Units are equal, hash and
/// order by their class name. A unit owns its records, skeletons and names.
class BrowseFile : public File {
    ZQ_CLASS(BrowseFile)
public:
    /// State bits kept in the stream's `flags` (0x20 to 0x100 are archived).
    enum : uint16_t {
        restored = 0x10,
        abstractClass = 0x20,
        hasPrivate = 0x40,
        hasProtected = 0x80,
        hasPublic = 0x100,
        unloaded = 0x200,
        sourceDue = 0x400,
        headerDue = 0x800,
        /// The skeletons keep the include lines, the class head and every
        /// '$' of the text as written, and a restore ends the lines it
        /// generates as the file's lines end. Set by a header parse; stored
        /// in the archive with the bits above (archives written before it
        /// was known lack it and restore as they always did).
        exactForm = 0x1000,
        /// The archive records the names of the unit's files (header and
        /// source, "" for none) after its other items. Set for a unit whose
        /// files are not named by the configured extensions, and for a unit
        /// without source.
        namedFiles = 0x2000,
        /// The unit has no source file: its class is written wholly in its
        /// header. Archived; an archive with it has no source part.
        withoutSource = 0x4000,
    };

    /// The environment that owns this unit, or null.
    BrowseApp* environment = nullptr;
    /// Last header parse, restore request or file write (seconds since 1970).
    int32_t changeTime = 0;
    /// Last archive write; 0 = never.
    int32_t archiveTime = 0;
    /// Last use, read by the environment's memory handler; stays 0 here.
    int32_t useTime = 0;
    String className;
    /// Names of the direct bases (`String`s, owned).
    Set baseClasses;
    /// Bases not marked public, and bases marked virtual: the very strings
    /// of `baseClasses` (never destroyed through these). Made on first use.
    Set* privateBases = nullptr;
    Set* virtualBases = nullptr;
    /// Units whose class names this class as a base (not owned); for a unit
    /// of an environment, filled when first asked for (`subclassList`).
    OrdCollect* subClasses = nullptr;
    /// Set once the environment filled `subClasses`.
    bool subclassesLinked = false;
    /// The unit's line in the environment file it was made from, or -1.
    int32_t environmentLine = -1;
    Thunk* headerSkeleton = nullptr;
    Thunk* sourceSkeleton = nullptr;
    /// Include names of quoted includes, and of includes in angle brackets
    /// of units of the environment, in file order (`String`s, owned).
    OrdCollect headerIncludes;
    OrdCollect sourceIncludes;
    /// Names of the friend functions of the class body (owned).
    Set* friendNames = nullptr;
    /// Every member record made by header parses (not owned through it).
    OrdCollect* memberPool = nullptr;
    /// The class body's member records, in file order (owned).
    OrdCollect* headerMembers = nullptr;
    /// The source's member-function definitions, in file order (owned).
    OrdCollect* sourceMembers = nullptr;
    /// The names of the header and source read (their last path component),
    /// or those an archive records; empty when not known (and `sourceFile`
    /// for a unit without source).
    String headerFile;
    String sourceFile;
    /// Which of the files end their lines in a carriage return alone: the
    /// parse read those as line feeds, and a restore writes them back so.
    /// Archived with the state bits, as `headerCarriageReturns` << 16 and
    /// `sourceCarriageReturns` << 16.
    enum : uint8_t { headerCarriageReturns = 1, sourceCarriageReturns = 2 };
    uint8_t carriageReturns = 0;

    BrowseFile();
    BrowseFile(const BrowseFile&) = delete;
    BrowseFile& operator=(const BrowseFile&) = delete;
    /// `releaseParse` with class data, then the embedded objects.
    ~BrowseFile() override;

    int isEqual(const Object& other) const override;
    uint32_t hash() const override;
    int16_t compare(const Object& other) const override;
    int destroy() override;
    /// The unit record: `changeTime`, then the objects `name`, `className`,
    /// `baseClasses`, `headerIncludes`, `sourceIncludes`.
    void storeOn(Archiver& archiver) override;
    void readFrom(Archiver& archiver) override;

    // Parsing.
    /// Why the last `parseHeader` failed.
    enum HeaderFault : uint8_t {
        noFault = 0,
        headerUnreadable, ///< no header file could be opened
        noClassInHeader,  ///< it holds no class or struct head
        headDisagrees,    ///< its class or bases differ from those known
    };
    HeaderFault headerFault = noFault;

    /// Splits the header's class into member records and the header skeleton.
    /// 0 on failure, with `headerFault` saying why.
    int parseHeader();
    /// Reads the class head text (name and bases; with `isStruct` a base
    /// without an access word is public); 1 when it agrees with what the
    /// unit knows already.
    int parseClassHead(Thunk& head, int isStruct = 0);
    /// Splits the source's member definitions out of the source skeleton.
    /// 0 when there is none: `withoutSource` is then set when no source file
    /// exists (the unit is its header alone), and clear when one exists that
    /// cannot be read; the name is then the source's as messages give it. A
    /// unit found without source is not looked for again until the next
    /// header parse.
    int parseSource();
    /// Prepares the include handling of one file: empties `list` (destroying
    /// its strings) and remembers it. `tagName`, the section that stands for
    /// the include lines in archives of the old form, is not written: the
    /// lines stay in the skeleton.
    void beginIncludes(const char* tagName, OrdCollect& list);
    /// Examines the preprocessor line the scan just read: the name of a
    /// quoted include is recorded, and so is that of an include in angle
    /// brackets that names a unit of the environment; the line stays in the
    /// skeleton.
    void takeDirective(FoldedReader& scan);
    /// Destroys the parse results; with `withClassData` also the class data.
    void releaseParse(int withClassData);
    /// Gives `member` its `memberName` and `signature` (and kind marks).
    void analyseMember(Thunk& member);

    // Class archive files.
    /// Writes the class archive when the unit changed since the last write;
    /// with `release`, then `unload`.
    void saveArchive(int release);
    /// Reads the class archive into the unit; 1 on success.
    int loadArchive();
    /// Drops the parse results, keeping the class data; sets `unloaded`.
    void unload();
    /// 1 when the class archive `saveArchive` would write exists and holds
    /// a source part: a unit whose source is gone must not replace it.
    int archiveHoldsSource();

    /// The name of the unit's header file: `headerFile`, else the name with
    /// the configured header extension.
    std::string headerFileName();
    /// The name the header (`source` 0) or source (1) is restored under: the
    /// last component of the unit's name with the extension of the file the
    /// archive records, else with the configured one.
    std::string restoredName(int source);

    // Restoring.
    void requestHeader(int due);
    void requestSource(int due);
    /// Writes the due files; `notify`, when `target` is not null, is called
    /// with the target and each file name just before that file is written.
    int restoreFiles(Object* target, void (*notify)(Object* target, const char* fileName));
    /// Refills the section table from this unit.
    void fillSections();
    /// Empties `stream` and writes one include line per name of `names`.
    void writeIncludeLines(OrdCollect& names, Stream& stream);
    /// Writes this unit's file under its current name from `skeleton`, with
    /// the records of `members` and the sections filling its tags.
    int expandSkeleton(OrdCollect* members, Thunk* skeleton);

    // Documentation files.
    /// Writes the documentation file; with `listMembers` every member of
    /// the header gets its access, declaration and name records, commented
    /// or not. 0 when the file could not be created or written whole.
    int writeDocumentation(int listMembers = 0);
    void documentText(Thunk& thunk);
    uint32_t writeUsedClasses(OrdCollect& includes);
    /// The header's member record of signature `text`: while the unit's
    /// documentation file is written, the next one in file order that no
    /// earlier call answered (null after the last); otherwise the first.
    Thunk* findMember(const String& text);
    /// The source's definition of a header member function that has no
    /// inline body, or null. While the unit's documentation file is
    /// written, a definition is given to one member only.
    Thunk* findDefinition(Thunk& member);
    /// `subClasses`, filled by the environment first when it has not yet
    /// (null for none).
    OrdCollect* subclassList();
    /// Offers `candidate` as a subclass; 1 when it was added here.
    int collectSubclass(BrowseFile* candidate, uint32_t& counter);

private:
    /// Include handling of the file being scanned (`beginIncludes`).
    OrdCollect* includeList = nullptr;
    /// The documentation file while it is being written.
    Stream* docFile = nullptr;
    /// Where the member being analysed begins in the file being scanned (-1
    /// when unknown), and how far its lines are counted, for the messages
    /// of the analysis.
    int32_t memberOffset = -1;
    /// The bytes of the header and of the source last parsed, which the
    /// member records read in place (their texts are slices of them), and
    /// the scan of the file being parsed, whose text the messages count lines
    /// in. Made by a parse; the bytes go with the records.
    struct ParsedTexts;
    ParsedTexts* texts = nullptr;
    /// Keeps `bytes` (owned, from `reallocate`) as the header's (`source` 0)
    /// or the source's, giving back those it replaces.
    void keepText(int source, uint8_t* bytes);
    /// Gives back the header's or the source's bytes; their records must be
    /// gone.
    void releaseText(int source);
    /// Copies the `n` bytes at `text` and a NUL into the room kept for the
    /// names and signatures of the header's (`source` 0) or the source's
    /// records, which go with their bytes; answers where they stand.
    const uint8_t* keepName(int source, const char* text, uint32_t n);
    /// 1 when `scan` reads the source's bytes, 0 for the header's.
    int readsSource(const FoldedReader& scan) const;
    /// The scan in progress, or null.
    const FoldedReader* scanning() const;
    void setScanning(const FoldedReader* scan);
    int32_t countedOffset = 0;
    uint32_t countedLine = 1;

    /// The line end of the text that ends at `end` in `text` ("\r\n" or
    /// "\n"); "\r\n" when it ends without one. Tags that stand for lines
    /// end as the lines they replace.
    static const char* lineEndAt(const Stream& text, uint32_t end);
    static const char* lineEndAt(const FoldedReader& text, uint32_t end);
    /// Writes `name` into `skeleton` as a tag followed by `lineEnd`.
    static void writeTagLine(FoldedReader& skeleton, const char* name, const char* lineEnd);
    /// A skeleton record of `kind` (its text comes from the scan's `finish`).
    static Thunk* newSkeleton(uint16_t kind);
    /// The record of the text the scan kept from `begin` on, which leaves
    /// the skeleton; its fields are those of `skeleton`, as a split gives them.
    /// `inputAt` is set to where the text stood in the input, -1 when it is
    /// not all of the input as read.
    static Thunk* cutRecord(FoldedReader& scan, int32_t begin, const Thunk& skeleton,
                            int32_t& inputAt);
    /// `analyseMember`, taking the tokens `scan` recorded of the member's
    /// text, which began at `inputAt` of its input.
    void analyseMember(Thunk& member, const FoldedReader* scan, int32_t inputAt);
    /// Finds the unit's class in the header (`ClassHead::find`), reads the
    /// skeleton through its opening brace and reads its head
    /// (`parseClassHead`); the head stays in the skeleton as written. 0 when
    /// there is no class or its head fails (`headerFault` says which);
    /// `isStruct` tells a struct.
    int findClassHead(FoldedReader& skeleton, bool& isStruct);
    /// Splits the class body, which the skeleton stands in, into member
    /// records and tags, through the closing brace (`endClassBody`); the
    /// members before any label have `access`.
    void splitClassBody(FoldedReader& skeleton, uint16_t access);
    /// Replaces the closing brace line, just read, by the "class end" tag.
    void endClassBody(FoldedReader& skeleton);
    /// Starts counting the lines of the file about to be scanned.
    void beginLineCount();
    /// The line of the scanned file at `offset`, counted on from the last
    /// line asked for; 0 when the file's window no longer holds those bytes.
    uint32_t lineAt(int32_t offset);
    /// Prints `message` (the opening quote included) for `member`, with the
    /// file name, the line and the member's line from `at` (its first token),
    /// as one line.
    void reportMember(const char* message, const Thunk& member, uint32_t at);
    /// Replaces the access label from `labelStart` through its colon (and
    /// through its line end when nothing else stands on the line) by its tag.
    void replaceLabel(FoldedReader& skeleton, int32_t labelStart, uint16_t access);
};

#endif
