// The name of a documentation file as pagegen prints, sorts and finds it.
#ifndef ZQ_PAGEGEN_DOCNAME_H
#define ZQ_PAGEGEN_DOCNAME_H

#include "containers/String.h"

#include <cstdint>

extern Class* DocNameCls;

/// A `String` key (normally the bare file name lowered to lower case, which
/// is what the driver prints and sorts by) with the directory the file was
/// found in and its name as it is on disk. Sorted like any `String`; hashed
/// over every character so that large sets of similar names spread well.
class DocName : public String {
    ZQ_CLASS(DocName)
public:
    /// "" or a directory ending in "/", as the match wrote it.
    String directory;
    /// The bare name with its letter case as found.
    String found;

    DocName();
    /// Key `key`, directory and name on disk as given (null: empty).
    DocName(const char* key, const char* directoryPart, const char* foundName);
    ~DocName() override;

    uint32_t hash() const override;
    int destroy() override;

    /// Appends `text` with the letters A to Z lowered (other bytes unchanged).
    static void appendLowered(String& target, const char* text);
};

#endif
