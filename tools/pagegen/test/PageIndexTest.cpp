// Tests of the page's classes and anchor ids.
#include "PageIndex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

TEST(PageIndex, IdTextOfEveryByte) {
    // Oracle: the C library's hex formatting; every byte but letters, digits
    // and '_' is escaped, so the id text reads back as the bytes it came from.
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    std::string id;
    PageIndex::appendIdText(id, all.data(), static_cast<uint32_t>(all.size()));
    std::string expected;
    for (int c = 0; c < 256; ++c) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            c == '_') {
            expected += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, ".%02X", c);
            expected += escaped;
        }
    }
    EXPECT_EQ(id, expected);
}

TEST(PageIndex, UniqueIds) {
    PageIndex page;
    struct Case {
        const char* base;
        const char* id;
    };
    const Case cases[] = {
        {"a", "a"},
        {"a", "a-2"},
        {"a", "a-3"},
        // A base that is an id given already counts on from it.
        {"a-2", "a-2-2"},
        {"b-2", "b-2"},
        {"b", "b"},
        {"b", "b-3"},
        {"", "id"},
        {"", "id-2"},
        {"id", "id-3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page.uniqueId(c.base), c.id) << "base " << c.base;
}

TEST(PageIndex, ClassesInIndexOrderAndByFile) {
    PageIndex page;
    page.addClass("beta", "1", 0);
    page.addClass("Alpha", "2", 0);
    page.addClass("alpha", "3", 1);
    page.addClass("Alpha", "4", 2);
    page.addClass("gamma", "5", 3);
    std::string order;
    for (const PageIndex::Entry* e : page.sorted())
        order += e->anchor;
    EXPECT_EQ(order, "24315") << "case ignored first, then bytes, then page order";
    ASSERT_NE(page.classNamed("Alpha"), nullptr);
    EXPECT_EQ(page.classNamed("Alpha")->anchor, "2") << "the first section of the name";
    EXPECT_EQ(page.classNamed("ALPHA"), nullptr);

    // Each file hands out its own sections, whatever was asked before.
    std::string walked;
    for (uint32_t file : {2u, 0u, 7u, 1u}) {
        page.beginFile(file);
        while (const PageIndex::Entry* e = page.nextClass())
            walked += e->anchor;
        walked += '|';
    }
    EXPECT_EQ(walked, "4|12||3|");
}
