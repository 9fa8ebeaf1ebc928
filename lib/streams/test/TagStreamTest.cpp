// Tests of ToFromStream and TagStream: echoing, tags and template filling.
#include "streams/TagStream.h"

#include "containers/Dictionary.h"
#include "streams/Archiver.h"
#include "streams/File.h"
#include "streams/Stream.h"
#include "streams/ToFromStream.h"

#include "support/ScratchDir.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <string>

// ---------------------------------------------------------------- ToFromStream

TEST(ToFromStream, GetCharAndReadEchoIntoTo) {
    // The ToFromStream holds only pointers to both streams. It is declared after them so that it
    // is destroyed first.
    Stream in, out;
    fill(in, "abcdef");
    ToFromStream ts(&in, &out);
    EXPECT_EQ(ts.getChar(), 'a');
    // Peeking must not echo, or the 'b' would appear twice in out once it is read.
    EXPECT_EQ(ts.peekChar(), 'b');
    char buf[4] = {};
    EXPECT_EQ(ts.read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "bcd");
    EXPECT_EQ(contents(out), "abcd");
    EXPECT_EQ(ts.length, 0u) << "nothing goes into the own buffer";
    // Direct writes go to the same target as the echo and continue behind it.
    ts.putChar('!');
    ts.write("?", 1);
    EXPECT_EQ(contents(out), "abcd!?");
}

TEST(ToFromStream, UngetCharWithdrawsTheEcho) {
    Stream in, out;
    fill(in, "xy");
    ToFromStream ts(&in, &out);
    ts.getChar();
    ts.getChar();
    // Both streams step back from 2 to 1. If out stayed at 2, reading 'y' again would echo it a
    // second time and leave "xyy".
    ts.ungetChar('y');
    EXPECT_EQ(in.tell(), 1);
    EXPECT_EQ(out.tell(), 1);
    EXPECT_EQ(ts.getChar(), 'y');
    EXPECT_EQ(contents(out), "xy");
    EXPECT_EQ(ts.getChar(), -1);
    EXPECT_EQ(contents(out), "xy") << "the end is not echoed";
}

TEST(ToFromStream, SameStreamOnBothSidesIsNotEchoed) {
    // An echo into the stream being read would destroy what comes next: after 'a' the position is
    // 1, and writing 'a' there would turn "abc" into "aac".
    Stream both;
    fill(both, "abc");
    ToFromStream ts(&both, &both);
    EXPECT_EQ(ts.getChar(), 'a');
    EXPECT_EQ(ts.getChar(), 'b');
    EXPECT_EQ(contents(both), "abc");
    // One step back, not two: nothing was echoed that could be withdrawn.
    ts.ungetChar('b');
    EXPECT_EQ(both.tell(), 1);
    EXPECT_EQ(ts.getChar(), 'b');
}

TEST(ToFromStream, OwnBufferWhenNeitherIsSet) {
    ToFromStream ts;
    // The object itself as source or target is stored as null, which stands for its own buffer. A
    // pointer to itself would make each call forward to itself without end.
    ts.setStreams(&ts, &ts);
    EXPECT_EQ(ts.from, nullptr);
    EXPECT_EQ(ts.to, nullptr);
    ts.write("hello", 5);
    ts.seek(0);
    EXPECT_EQ(ts.getChar(), 'h');
    EXPECT_EQ(ts.peekChar(), 'e');
    EXPECT_EQ(contents(ts), "hello");
    // With the own buffer as the source, pushing back a different character overwrites the byte,
    // as in a plain Stream.
    ts.ungetChar('H');
    EXPECT_EQ(contents(ts), "Hello");
}

TEST(ToFromStream, ClearDetachesAndEmpties) {
    Stream in, out;
    fill(in, "abc");
    ToFromStream ts(&in, &out);
    // One character is read first, so that there is progress in the streams for clear to leave
    // behind.
    ts.getChar();
    ts.clear();
    EXPECT_EQ(ts.from, nullptr);
    EXPECT_EQ(ts.to, nullptr);
    EXPECT_EQ(ts.length, 0u);
    EXPECT_EQ(ts.tell(), 0);
}

TEST(ToFromStream, CopyKeepsTheStreams) {
    Stream in, out;
    ToFromStream ts(&in, &out);
    ts.write("data", 4);
    Object* made = ts.copy();
    ToFromStream* copy = kindCast<ToFromStream>(made);
    ASSERT_NE(copy, nullptr);
    // The copy refers to the same two streams and does not duplicate them. They are locals here,
    // so destroying the copy must leave them alone.
    EXPECT_EQ(copy->from, &in);
    EXPECT_EQ(copy->to, &out);
    made->destroy();
}

TEST(ToFromStream, ReadingAFileLeavesACopyInTheOwnBuffer) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // Longer than one buffer load of the file.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    dir.write("input.txt", text);
    std::string path = dir.path("input.txt");
    File file;
    ASSERT_EQ(file.open(File::fileRead, path.c_str()), 1);
    // With a source but no target the echo goes to the own buffer, which so collects all that has
    // been read.
    ToFromStream ts(&file, nullptr);
    std::string seen;
    for (int c = ts.getChar(); c != -1; c = ts.getChar())
        seen += static_cast<char>(c);
    EXPECT_EQ(seen, text);
    EXPECT_EQ(contents(ts), text);
    // The file steps back, and the own copy is cut by one character to match. The next getChar
    // reads it from the file again and restores the copy.
    ts.ungetChar('\n');
    EXPECT_EQ(contents(ts), text.substr(0, text.size() - 1)) << "the copy loses the character";
    EXPECT_EQ(ts.getChar(), '\n');
    EXPECT_EQ(contents(ts), text);
    file.close();
}

// ------------------------------------------------------------------- TagStream

TEST(TagStream, FindTagRecordsBothStartsAndEchoesTheTag) {
    Stream in, out;
    fill(in, "ab $one$ cd $two");
    TagStream ts;
    ts.setStreams(&in, &out);
    String* t = ts.findTag();
    // The result points to the member tag and is no new String. The next findTag overwrites it, so
    // a caller has to use or copy the name before searching on.
    ASSERT_EQ(t, &ts.tag);
    EXPECT_STREQ(t->text(), "one");
    EXPECT_EQ(ts.tagInPos, 3);
    EXPECT_EQ(ts.tagOutPos, 3);
    EXPECT_EQ(contents(out), "ab $one$");
    // An unclosed tag takes the rest of the input as its name.
    ASSERT_NE(ts.findTag(), nullptr);
    EXPECT_STREQ(ts.tag.text(), "two");
    EXPECT_EQ(ts.tagInPos, 12);
    EXPECT_EQ(ts.findTag(), nullptr);
    EXPECT_EQ(contents(out), "ab $one$ cd $two");
    // A failed search moves tagInPos as well: it ends at 15, one less than the 16 characters of
    // input, so it marks a tag only when findTag returned one.
    EXPECT_EQ(ts.tagInPos, 15);
}

TEST(TagStream, QuotesAsDelimitersAndBackToTag) {
    Stream in;
    fill(in, "editor \"my edit\" rest");
    TagStream ts;
    ts.setStreams(&in, nullptr);
    // Opening and closing delimiter may be the same character; the first one met opens the tag and
    // the next one closes it.
    ts.openDelim = ts.closeDelim = '"';
    ASSERT_NE(ts.findTag(), nullptr);
    EXPECT_STREQ(ts.tag.text(), "my edit");
    EXPECT_EQ(ts.tagInPos, 7);
    // The input returns to the opening quote at 7, and the own copy goes back to the same place,
    // so the tag can be read again without appearing twice.
    ts.backToTag();
    EXPECT_EQ(in.tell(), 7);
    EXPECT_EQ(ts.tell(), 7);
    EXPECT_EQ(ts.getChar(), '"');
    // Besides emptying the stream, clear puts both delimiters back to '$', so custom ones have to
    // be set again after it.
    ts.clear();
    EXPECT_EQ(ts.openDelim, '$');
    EXPECT_EQ(ts.closeDelim, '$');
}

TEST(TagStream, FindTagTakesALongNameInLinearTime) {
    // No time is measured. A name copied whole for each added character would move about 2^39
    // bytes for these 2^20, and that would show as a run that hardly ends.
    std::string text = "$" + std::string(1 << 20, 'n');
    TagStream ts;
    ts.write(text.data(), static_cast<uint32_t>(text.size()));
    ts.seek(0);
    ASSERT_NE(ts.findTag(), nullptr);
    EXPECT_EQ(ts.tag.length, 1u << 20);
}

TEST(TagStream, WriteTextDelimitsAndEndsLines) {
    struct Case {
        unsigned flags;
        const char* expected;
    };
    // 0x08 puts the delimiters around the text and 0x20 adds a line end. With both, the line end
    // comes after the closing delimiter.
    const Case cases[] = {
        {0x00, "v a"},
        {0x08, "<v a>"},
        {0x20, "v a\r\n"},
        {0x28, "<v a>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Both overloads, for a String and for a C string, have to give the same output.
        for (int form = 0; form < 2; ++form) {
            Stream out;
            TagStream ts;
            ts.setStreams(nullptr, &out);
            ts.openDelim = '<';
            ts.closeDelim = '>';
            String value("v a");
            if (form == 0)
                ts.writeText(c.flags, &value);
            else
                ts.writeText(c.flags, "v a");
            // A null text writes nothing at all, not even delimiters or a line end, so the output
            // stays that of the single value. The casts choose the overload; a bare nullptr would
            // fit both.
            ts.writeText(c.flags, static_cast<String*>(nullptr));
            ts.writeText(c.flags, static_cast<const char*>(nullptr));
            EXPECT_EQ(contents(out), c.expected);
        }
    }
}

namespace {
// The dictionary of the template cases: values longer and shorter than
// their tags, one a stream (which keeps no NUL after its data).
struct Values {
    String className{"Class"}, classValue{"Foo"};
    String longName{"X"};
    Stream longValue;
    String shortName{"LongTagName"}, shortValue{"s"};
    // Holds the addresses of the members above, so a Values must stay in place while its
    // dictionary is in use. As the last member it is destroyed before the strings and the stream
    // it points to.
    Dictionary dictionary;
    Values() {
        fill(longValue, "a much longer value");
        dictionary.atPut(&className, &classValue);
        dictionary.atPut(&longName, &longValue);
        dictionary.atPut(&shortName, &shortValue);
    }
};

// Each arrangement takes another path for source and result, yet all of them have to give the same
// output for the same input.
enum Mode { fromTo, inPlace, fromOnly, sameStream };
const char* modeName(Mode m) {
    switch (m) {
    case fromTo:
        return "from and to";
    case inPlace:
        return "in place";
    case fromOnly:
        return "from, to null";
    default:
        return "from and to the same";
    }
}

// Runs replaceTags on `input` in one of the stream arrangements and answers
// the output. Outputs start with junk longer than any result.
std::string replaceIn(Mode mode, const std::string& input, unsigned flags, Dictionary& d) {
    // Output that is not cut to its new length would keep some of these characters behind the
    // result and fail the comparison.
    const std::string junk(80, '#');
    Stream in, out;
    TagStream ts;
    switch (mode) {
    case fromTo:
        fill(in, input);
        fill(out, junk);
        ts.setStreams(&in, &out);
        ts.replaceTags(flags, d);
        // The source is only read, and the output is rewound to its start. The checks here are
        // EXPECT because ASSERT needs a function that returns void.
        EXPECT_EQ(contents(in), input);
        EXPECT_EQ(out.tell(), 0);
        EXPECT_EQ(ts.to, &out);
        return contents(out);
    case inPlace:
        // Source and result share the own buffer here. The result may be longer than the input, so
        // input not yet read must not be overwritten by it.
        fill(ts, input);
        ts.replaceTags(flags, d);
        EXPECT_EQ(ts.to, nullptr);
        EXPECT_EQ(ts.tell(), 0);
        return contents(ts);
    case fromOnly:
        fill(in, input);
        // The own buffer is the target here, so its old content has to give way to the result.
        fill(ts, junk);
        ts.setStreams(&in, nullptr);
        ts.replaceTags(flags, d);
        EXPECT_EQ(contents(in), input);
        return contents(ts);
    default:
        fill(in, input);
        ts.setStreams(&in, &in);
        ts.replaceTags(flags, d);
        // Whatever replaceTags does with the streams while it works, the caller's settings are in
        // place again afterwards.
        EXPECT_EQ(ts.from, &in);
        EXPECT_EQ(ts.to, &in);
        EXPECT_EQ(in.tell(), 0);
        return contents(in);
    }
}
} // namespace

TEST(TagStream, ReplaceTagsByFlags) {
    struct Case {
        const char* input;
        unsigned flags;
        const char* expected;
    };
    // 0x80 puts the value in place of the tag, 0x01 keeps the tag before the value and 0x02 after
    // it. 0x10 removes tags without a value, which otherwise stay as they are. 0x40 swallows the
    // line end behind a tag; without it a kept tag takes its line end along, so the value starts
    // on the next line. 0x08 and 0x20 act on the value as in writeText. 0x100 uses each name once:
    // in 0x190 the second $Class$ has no value any more and is removed. An unclosed tag runs to
    // the end and, when kept, gets no closing delimiter.
    const Case cases[] = {
        {"no tags at all\r\n", 0x90, "no tags at all\r\n"},
        {"", 0x90, ""},
        {"class $Class$ {", 0x80, "class Foo {"},
        {"class $Class$ {", 0x01, "class $Class$Foo {"},
        {"class $Class$ {", 0x03, "class $Class$Foo$Class$ {"},
        {"class $Class$ {", 0x02, "class Foo$Class$ {"},
        {"$Class$\r\nnext", 0xD0, "Foonext"},
        {"$Class$\r\nnext", 0x80, "Foo\r\nnext"},
        {"$Class$\nnext", 0xC0, "Foonext"},
        // A lone carriage return is eaten alone; what follows it stays.
        {"$Class$\rnext", 0xC0, "Foonext"},
        {"$Class$\r\nnext", 0x01, "$Class$\r\nFoonext"},
        {"$Class$\r\nnext", 0x03, "$Class$\r\nFoo$Class$\r\nnext"},
        {"$Class$\r\nnext", 0x41, "$Class$Foonext"},
        {"$Class$", 0x88, "$Foo$"},
        {"$Class$", 0xA0, "Foo\r\n"},
        {"a $nope$ b", 0x90, "a  b"},
        {"a $nope$ b", 0x80, "a $nope$ b"},
        {"a$$b", 0x90, "ab"},
        {"a$$b", 0x80, "a$$b"},
        {"$Class$$Class$", 0x80, "FooFoo"},
        {"end: $X$", 0x80, "end: a much longer value"},
        {"end: $LongTagName$", 0x80, "end: s"},
        {"$LongTagName$ and $X$ and $LongTagName$", 0x80, "s and a much longer value and s"},
        {"$Class$ $Class$", 0x180, "Foo $Class$"},
        {"$Class$ $Class$", 0x190, "Foo "},
        {"keep $open to the end", 0x90, "keep "},
        {"keep $open to the end", 0x80, "keep $open to the end"},
    };
    for (const Case& c : cases)
        for (Mode mode : {fromTo, inPlace, fromOnly, sameStream}) {
            SCOPED_TRACE(std::string(c.input) + " / flags " + std::to_string(c.flags) + " / " +
                         modeName(mode));
            // Built anew for each run, since flag 0x100 takes entries out of the dictionary and a
            // shared one would make the next arrangement fail.
            Values v;
            EXPECT_EQ(replaceIn(mode, c.input, c.flags, v.dictionary), c.expected);
        }
}

TEST(TagStream, ReplaceTagsBetweenFilesAcrossBufferLoads) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // Tags on every line, so that some straddle the file's buffer windows.
    std::string templ, expected;
    for (int i = 0; i < 150; ++i) {
        // The number makes each "gone" name different, and none is in the dictionary. Flag 0x10
        // removes those tags, which leaves the two blanks around them side by side in the expected
        // text.
        std::string n = std::to_string(i);
        templ += "line " + n + " `Class` and `gone" + n + "` end\r\n";
        expected += "line " + n + " Foo and  end\r\n";
    }
    dir.write("dlgtmpl.h", templ);
    Values v;
    // A template file read into the own buffer, as the dialog converter does.
    {
        File in;
        ASSERT_EQ(in.open(File::fileRead, dir.path("dlgtmpl.h").c_str()), 1);
        TagStream ts;
        ts.setStreams(&in, nullptr);
        // The delimiters belong to the TagStream and not to the files, so each of the two has to
        // be given the backquote before replaceTags runs.
        ts.openDelim = ts.closeDelim = '`';
        ts.replaceTags(0x90, v.dictionary);
        EXPECT_EQ(contents(ts), expected);
        in.close();
    }
    // The own buffer written into a new file, as restoring a class does.
    {
        File out;
        ASSERT_EQ(out.open(File::fileCreate, dir.path("out.h").c_str()), 1);
        TagStream ts;
        fill(ts, templ);
        // A null source means that the template is read from the own buffer, while the result goes
        // to the file.
        ts.setStreams(nullptr, &out);
        ts.openDelim = ts.closeDelim = '`';
        ts.replaceTags(0x90, v.dictionary);
        // Closing comes before the comparison, because the text may still be in the file's buffer
        // until then and dir.read looks at the file itself.
        out.close();
        EXPECT_EQ(dir.read("out.h"), expected);
    }
}

TEST(TagStream, ReplaceTagsSpecialValues) {
    String empty(""), dash("-"), name("Class");
    Dictionary d;
    d.atPut(&empty, &dash);
    // The name is present but has nothing to insert, so 0x10 strikes its tag and only the blank
    // and the full stop remain.
    d.atPut(&name, nullptr);
    // The empty name is a name like any other; a null value counts as absent.
    EXPECT_EQ(replaceIn(fromTo, "a$$b $Class$.", 0x90, d), "a-b .");
}

TEST(TagStream, OnceRemovesTheTagFromTheDictionary) {
    Values v;
    // The output does not matter here, only what the run does to the dictionary: 0x100 takes out
    // the two names that were used and leaves the one that did not occur.
    replaceIn(fromTo, "$Class$ $X$", 0x180, v.dictionary);
    EXPECT_EQ(v.dictionary.at(&v.className), nullptr);
    EXPECT_EQ(v.dictionary.at(&v.longName), nullptr);
    EXPECT_EQ(v.dictionary.at(&v.shortName), &v.shortValue);
}

TEST(TagStream, ReplaceTagForms) {
    TagStream ts;
    String key("k"), value("VALUE"), same("x");
    fill(ts, "[$k$][$x$]");
    // Only the given key counts as known; without 0x10 the tag $x$ is left for the next call,
    // which starts at the beginning again.
    ts.replaceTag(0x80, &key, &value);
    EXPECT_EQ(contents(ts), "[VALUE][$x$]");
    // With one string the name is its own value, so the tag loses just its delimiters.
    ts.replaceTag(0x80, &same);
    EXPECT_EQ(contents(ts), "[VALUE][x]");
    // Filled again because the calls above used up both tags. Without a key no tag has a value,
    // and 0x10 removes them all.
    fill(ts, "[$k$][$x$]");
    ts.replaceTag(0x90);
    EXPECT_EQ(contents(ts), "[][]");
}

TEST(TagStream, CopyTakesTagAndDelimiters) {
    TagStream ts;
    ts.openDelim = '<';
    ts.closeDelim = '>';
    // The name is set by hand, as no search has run, so that the copy has a tag to take over.
    ts.tag.put("name");
    Stream in;
    ts.setStreams(&in, nullptr);
    Object* made = ts.copy();
    TagStream* copy = kindCast<TagStream>(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->openDelim, '<');
    EXPECT_EQ(copy->closeDelim, '>');
    EXPECT_STREQ(copy->tag.text(), "name");
    EXPECT_EQ(copy->from, &in);
    made->destroy();
}

// ------------------------------------------------------------- archive forms

namespace {
// Stores `object` in a memory archive of the given encoding and reads it back.
Object* roundTrip(Object& object, bool text) {
    Archiver archiver;
    archiver.flags |= Stream::growable;
    // The encoding is chosen before anything is stored, and the same archiver reads the record
    // back, so both directions agree on it.
    if (text)
        archiver.flags |= Stream::textArchive;
    archiver.storeObject(&object);
    archiver.seek(0);
    // The object read is a new one that outlives the archiver, and the caller has to destroy it.
    return archiver.readObject(nullptr);
}
} // namespace

TEST(TagStream, ArchiveFormKeepsDelimitersAndTextNotStreams) {
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text encoding" : "binary encoding");
        Stream in, out;
        TagStream ts;
        fill(ts, "a <b> c");
        ts.seek(2);
        ts.openDelim = '<';
        ts.closeDelim = '>';
        ts.setStreams(&in, &out);
        // Values other than 0, so that the zeros expected below show that the tag positions are
        // not stored. The position in the text, 2, is stored and comes back.
        ts.tagInPos = 5;
        ts.tagOutPos = 6;
        Object* read = roundTrip(ts, text);
        TagStream* back = kindCast<TagStream>(read);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->isA(), TagStreamCls);
        EXPECT_EQ(back->openDelim, '<');
        EXPECT_EQ(back->closeDelim, '>');
        EXPECT_EQ(contents(*back), "a <b> c");
        EXPECT_EQ(back->tell(), 2);
        EXPECT_EQ(back->from, nullptr);
        EXPECT_EQ(back->to, nullptr);
        EXPECT_EQ(back->tagInPos, 0);
        EXPECT_EQ(back->tagOutPos, 0);
        read->destroy();
    }
}

TEST(TagStream, ArchiveRecordIsDelimitersThenTheStreamForm) {
    TagStream ts;
    fill(ts, "body");
    ts.openDelim = '[';
    ts.closeDelim = ']';
    Archiver whole;
    whole.flags |= Stream::growable;
    // storeObject puts a header before the fields, while the storeOn call below writes the fields
    // alone. That is why only the end of the record is compared.
    whole.storeObject(&ts);
    // The same fields written by hand: two characters, then a stream's form.
    Stream plain;
    fill(plain, "body");
    Archiver fields;
    fields.flags |= Stream::growable;
    fields.storeChar('[');
    fields.storeChar(']');
    plain.storeOn(fields);
    std::string a = contents(whole), b = contents(fields);
    // The record must be longer by its header. The check also keeps the subtraction below from
    // wrapping around, since the sizes are unsigned.
    ASSERT_GT(a.size(), b.size());
    EXPECT_EQ(a.substr(a.size() - b.size()), b);
}
