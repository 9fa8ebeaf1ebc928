// Documentation file names: key, directory and name on disk.
#include "DocName.h"

ZQ_DEFINE_CLASS(DocName, String)

DocName::DocName() = default;

DocName::DocName(const char* key, const char* directoryPart, const char* foundName)
    : String(key), directory(directoryPart), found(foundName) {}

DocName::~DocName() = default;

uint32_t DocName::hash() const {
    // FNV-1a: String's own hash sums every other character, which gives
    // names such as class0001.doc ... class2000.doc a handful of values.
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < length; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

int DocName::destroy() {
    delete this;
    return 1;
}

void DocName::appendLowered(String& target, const char* text) {
    if (text == nullptr)
        return;
    for (const char* p = text; *p != '\0'; ++p) {
        char c = *p;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        target.append(c);
    }
}
