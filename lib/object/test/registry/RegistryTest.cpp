// Every library class is in the registry of a program that names none of
// them: the class modules must not be dropped by the linker.
#include "object/Class.h"

#include <gtest/gtest.h>

TEST(Registry, EveryLibraryClassRegistersWithoutBeingReferenced) {
    const char* names[] = {
        "Object",  "Container",   "Collection", "OrdCollect",   "Set",       "Dictionary",
        "String",  "ObjArray",    "Iterator",   "Assoc",        "IntAssoc",  "Stream",
        "File",    "Archiver",    "ToFromStream", "TagStream",  "TokenStream", "Tokens",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Class* cls = findClass(name);
        ASSERT_NE(cls, nullptr);
        EXPECT_STREQ(cls->name, name);
        EXPECT_NE(cls->factory, nullptr);
    }
}
