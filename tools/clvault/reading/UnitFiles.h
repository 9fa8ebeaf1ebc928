// Finding a unit's header and source by the extensions C++ projects use.
#ifndef ZQ_CLVAULT_READING_UNITFILES_H
#define ZQ_CLVAULT_READING_UNITFILES_H

#include <string>

class File;

/// The files of a class unit. A unit's header is the first of name.h,
/// name.hpp, name.hh and name.hxx that is found, its source the first of
/// name.cpp, name.cc, name.cxx and name.C, each looked for as named (the
/// current directory, or the directory the name holds) and then along the
/// file's search path; an extension that zq.cfg fixes is the only one
/// tried. A name that ends in one of these extensions names that file.
class UnitFiles {
public:
    enum Kind : int { header = 0, source = 1 };

    /// The outcome of `open`.
    enum Found : int { opened = 1, absent = 0, unreadable = -1 };

    /// Opens the header or source of the unit that `file.name` names (with
    /// any extension or none) for reading. On success `file.name` is the
    /// path opened (`opened`). Otherwise the name is the unit's with the
    /// first extension tried, as messages name the file, and the answer says
    /// whether no such file exists (`absent`) or one exists that could not
    /// be read (`unreadable`: no permission, or no regular file).
    static Found open(File& file, Kind kind);

    /// The extensions tried for `kind`, in order, ending with a null.
    static const char* const* extensions(Kind kind);

    /// 1 when `extension` is one of the extensions of `kind`.
    static int isExtensionOf(const char* extension, Kind kind);

    /// The extension of the last component of `name` (after its first dot),
    /// "" when it has none.
    static std::string extensionOf(const char* name);

    /// The unit a name stands for: its last component without extension
    /// ("src/list.h" is "list"), as units and include names are matched.
    static std::string stem(const char* name);

    /// The name a unit's file gets where no name was recorded: the last
    /// component of `name` with its extension replaced by the configured
    /// extension of `kind` ("list.h", "list.cpp").
    static std::string configuredName(const char* name, Kind kind);
};

#endif
