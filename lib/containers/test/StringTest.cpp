// Tests of String: growth, comparison, hashing and formatting.
#include "containers/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Exercises String through its public calls, with each test building its own strings so that no
// test relies on another. Several tests also read `data`, `length` and `capacity` directly, or set
// `length` by hand after `copyIn` or `borrowStorage`, so they fix how storage is managed as well
// as what the text says. A string without storage and an empty string with storage are kept apart
// throughout, because some calls answer differently for them. Table-driven tests wrap each row in
// `SCOPED_TRACE`, so a failure names its case.
TEST(String, NewStringHasNoStorageUntilText) {
    String s;
    EXPECT_EQ(s.data, nullptr);
    EXPECT_EQ(s.capacity, 0u);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_STREQ(s.text(), "");
    // The `text()` call above had to allocate one byte for the terminator, so even reading an
    // empty string changes its capacity.
    EXPECT_EQ(s.capacity, 1u);
}

TEST(String, GrowthIsExact) {
    String s;
    EXPECT_EQ(s.put("abc"), 3u);
    EXPECT_EQ(s.size(), 3u);
    // Three characters plus the terminator, with no spare room.
    EXPECT_EQ(s.capacity, 4u);
    EXPECT_STREQ(s.text(), "abc");
    EXPECT_EQ(s.append("de"), 2u);
    EXPECT_STREQ(s.text(), "abcde");
    EXPECT_EQ(s.capacity, 6u);
    String t("xy");
    // Appending a String answers the new total, 5 + 2 = 7, whereas the C string form above
    // answered only the 2 characters added.
    EXPECT_EQ(s.append(t), 7u);
    EXPECT_STREQ(s.text(), "abcdexy");
    EXPECT_EQ(s.append('!'), 1u);
    // Appending a NUL adds nothing and answers 0.
    EXPECT_EQ(s.append('\0'), 0u);
    EXPECT_STREQ(s.text(), "abcdexy!");
}

TEST(String, PutNullAndClearKeepStorage) {
    String s("hello");
    uint32_t room = s.capacity;
    // Null text counts as empty: the length drops to 0 but the buffer stays for reuse.
    EXPECT_EQ(s.put(static_cast<const char*>(nullptr)), 0u);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.capacity, room);
    EXPECT_STREQ(s.text(), "");
    s.put("abc");
    s.clear();
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.capacity, room);
}

TEST(String, AppendsToItselfAndFromItsOwnText) {
    String s("ab");
    // The source is the very buffer that has to grow, so its characters must survive the
    // reallocation.
    s.append(s);
    EXPECT_STREQ(s.text(), "abab");
    s.append(s.text() + 1);
    EXPECT_STREQ(s.text(), "ababbab");
    // Index 4 of "ababbab" starts "bab", so source and destination overlap in one buffer.
    s.put(s.text() + 4);
    EXPECT_STREQ(s.text(), "bab");
}

TEST(String, RoomConstructorAndCopy) {
    String room(5);
    // The integer is room for characters; one more byte is reserved for the terminator.
    EXPECT_EQ(room.capacity, 6u);
    EXPECT_EQ(room.size(), 0u);
    String a("copy me");
    String b(a);
    EXPECT_STREQ(b.text(), "copy me");
    EXPECT_NE(b.data, a.data);
    EXPECT_EQ(b.isEqual(a), 1);
}

TEST(String, Compare) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // The expected signs follow from comparing bytes as signed values: "\xe9" is -23 and sorts
    // below 'a' (97), and "\x80" is -128, below even the terminator that ends "".
    const Case cases[] = {
        {"abc", "abd", -1}, {"abd", "abc", 1}, {"abc", "abc", 0},  {"ab", "abc", -1},
        {"abc", "ab", 1},   {"", "", 0},       {"\xe9", "a", -1},  {"a", "\xe9", 1},
        {"\x80", "", -1},   {"B", "a", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        String a(c.a), b(c.b);
        a.text();
        b.text();
        EXPECT_EQ(a.compare(b), c.expected);
    }
    String none;
    String empty("");
    // `text()` makes sure `empty` has storage. Both strings read as "", yet the one without
    // storage sorts first.
    empty.text();
    EXPECT_EQ(none.compare(empty), -1);
    EXPECT_EQ(empty.compare(none), 1);
    EXPECT_EQ(none.compare(String()), 0);
    Object o;
    // An object that is not a String sorts below a String.
    EXPECT_EQ(empty.compare(o), 1);
}

TEST(String, EqualityIgnoresStorageSize) {
    String a("same");
    String b(40);
    b.put("same");
    EXPECT_NE(a.capacity, b.capacity);
    EXPECT_EQ(a.isEqual(b), 1);
    String c("samf");
    EXPECT_EQ(a.isEqual(c), 0);
    Object o;
    EXPECT_EQ(a.isEqual(o), 0);
}

TEST(String, HashSumsEvenIndexedCharacters) {
    struct Case {
        const char* text;
        uint32_t expected;
    };
    // Indexes 0, 2, 4 and so on are summed, so "abc" gives 0x61 + 0x63 = 0xC4, and "ab" and "ac"
    // collide.
    const Case cases[] = {
        {"a", 0x61},
        {"ab", 0x61},
        {"ac", 0x61},
        {"abc", 0x61 + 0x63},
        {"\xe1", 0x61}, // the top bit does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(String(c.text).hash(), c.expected);
    }
    EXPECT_EQ(String().hash(), 0u);
}

TEST(String, CharacterAccess) {
    String s("abc");
    EXPECT_EQ(s.at(0), 'a');
    EXPECT_EQ(s.at(2), 'c');
    EXPECT_EQ(s.at(3), '\0');
    // Index 3 is the terminator; past it the answer is 0xFF. The cast is needed because a signed
    // `char` would compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(s.at(4)), 0xFF);
    EXPECT_EQ(s.contains('b'), 1);
    EXPECT_EQ(s.contains('z'), 0);
    EXPECT_EQ(s.contains('\0'), 0);
    EXPECT_EQ(String().contains('a'), 0);
}

TEST(String, GetTextForms) {
    String s("abc");
    char buf[16];
    // The limit counts characters without the terminator, so the buffer needs one byte more than
    // the limit.
    EXPECT_EQ(s.getText(buf, 2), 2u);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(s.getText(buf, 10), 3u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_STREQ(s.getText(buf), "abc");
    // A NUL inside the text ends the C string, and the count with it.
    String inner;
    // Six bytes are five characters, the inner NUL among them, and the final terminator.
    inner.copyIn(0, "ab\0cd", 6);
    inner.length = 5;
    EXPECT_EQ(inner.getText(buf, 10), 2u);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(inner.getText(buf, 1), 1u);
}

TEST(String, GetUntil) {
    String s("key=value");
    char buf[32] = "untouched";
    // The count includes the character that stopped the copy: 3 + 1 here, and 9 + 1 for the
    // terminator when '#' is not found.
    EXPECT_EQ(s.getUntil(buf, '='), 4u);
    EXPECT_STREQ(buf, "key");
    EXPECT_EQ(s.getUntil(buf, '#'), 10u);
    EXPECT_STREQ(buf, "key=value");
    String none;
    std::strcpy(buf, "untouched");
    // Without storage nothing is written, not even a terminator.
    EXPECT_EQ(none.getUntil(buf, '='), 0u);
    EXPECT_STREQ(buf, "untouched");
}

TEST(String, CompareTextAndConversions) {
    EXPECT_EQ(String().compareText("a"), -1);
    EXPECT_EQ(String("abc").compareText("abc"), 0);
    // Only the sign is checked for unequal text, so the size of the result is not relied on.
    EXPECT_LT(String("abc").compareText("abd"), 0);
    EXPECT_GT(String("abd").compareText("abc"), 0);
    EXPECT_EQ(String("  -42xyz").toLong(), -42);
    EXPECT_EQ(String("+17").toLong(), 17);
    EXPECT_EQ(String("x").toLong(), 0);
    EXPECT_DOUBLE_EQ(String("3.5e2").toDouble(), 350.0);
    EXPECT_DOUBLE_EQ(String().toDouble(), 0.0);
}

TEST(String, PutCharacterReplacesText) {
    String s("long text");
    // The character form of `put` answers the string itself, so calls can be chained, unlike the C
    // string form, which answers a count.
    EXPECT_STREQ(s.put('x').text(), "x");
}

TEST(String, FormattingCutsAtTwoHundredAndOneCharacters) {
    String s("> ");
    EXPECT_EQ(s.appendFormat("%d-%s", 7, "up"), 4u);
    EXPECT_STREQ(s.text(), "> 7-up");
    std::string longText(300, 'z');
    // `putFormat` answers 1 even when the text was cut, while `appendFormat` answers the
    // characters added.
    EXPECT_EQ(s.putFormat("%s", longText.c_str()), 1);
    EXPECT_EQ(s.size(), 201u);
    String t;
    EXPECT_EQ(t.appendFormat("%s", longText.c_str()), 201u);
    EXPECT_EQ(t.size(), 201u);
}

TEST(String, WriteToAppendsToTarget) {
    String a("head:");
    String b("tail");
    b.writeTo(a);
    EXPECT_STREQ(a.text(), "head:tail");
}

TEST(String, BorrowedTextIsReadInPlaceAndCopiedBeforeAChange) {
    // Text that ends in its terminator is read where it is; any change, or
    // text without the terminator, makes a copy first.
    const char block[] = "name\0rest";
    String s;
    // Five bytes cover "name" and its terminator; the length, 4, is set separately.
    s.borrowStorage(reinterpret_cast<const uint8_t*>(block), 5);
    s.length = 4;
    EXPECT_EQ(s.text(), block);
    EXPECT_TRUE(s.isEqual(String("name")));
    struct Case {
        const char* what;
        void (*change)(String&);
        const char* expected;
    };
    const Case cases[] = {
        {"append", [](String& t) { t.append("s"); }, "names"},
        {"put", [](String& t) { t.put("other"); }, "other"},
        {"put a string", [](String& t) { t.put(String("x")); }, "x"},
        {"clear", [](String& t) { t.clear(); }, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        String t;
        t.borrowStorage(reinterpret_cast<const uint8_t*>(block), 5);
        t.length = 4;
        k.change(t);
        EXPECT_STREQ(t.text(), k.expected);
        EXPECT_NE(t.text(), block);
        // Ten bytes are the nine characters and the final terminator, so a write anywhere in the
        // borrowed block would show.
        EXPECT_EQ(std::memcmp(block, "name\0rest", 10), 0);
    }
    String cut;
    // One byte less leaves the terminator outside the borrowed range, so `text()` has to copy to
    // supply one.
    cut.borrowStorage(reinterpret_cast<const uint8_t*>(block), 4);
    cut.length = 4;
    EXPECT_STREQ(cut.text(), "name");
    EXPECT_NE(cut.text(), block);
}
