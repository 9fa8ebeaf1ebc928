// Tests of grouping and emission beyond the golden cases: deep nesting and
// many overlapping boxes.
#include "CodeEmitter.h"
#include "ControlDef.h"
#include "DialogDef.h"
#include "KeywordTables.h"
#include "TemplateExpander.h"

#include "support/Timing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <pthread.h>
#include <string>
#include <string_view>

namespace {

using KT = KeywordTables;

uint32_t countOf(Stream& text, const char* what) {
    // Not strstr: a sanitizer's strstr measures the whole rest of the text
    // on every call.
    std::string_view all(text.text(), text.length);
    uint32_t n = 0;
    for (size_t p = all.find(what); p != std::string_view::npos; p = all.find(what, p + 1))
        ++n;
    return n;
}

void* buildValues(void* dialog) {
    TemplateExpander::buildTagValues(*static_cast<DialogDef*>(dialog));
    return nullptr;
}

// Each box's right edge holds the next box's corner, and nothing else: a
// chain of boxes nested 3,000 deep. The emitter walks it without recursion,
// so it needs no more stack for it than for one box: it runs here on a
// thread with a 256 KB stack.
TEST(CodeEmitterTest, DeepChainOfBoxes) {
    const int depth = 3000;
    DialogDef dialog(1);
    dialog.width = 20000;
    dialog.height = 10;
    for (int i = 0; i < depth; ++i) {
        ControlDef* box = new ControlDef();
        box->x = static_cast<int16_t>(i);
        box->width = 1;
        box->height = 1;
        box->type = KT::groupType;
        box->typeEntry = KT::typeEntry(box->type);
        box->status = ControlDef::valid;
        box->varName.putFormat("pBox%d", i);
        dialog.addControl(box);
    }
    CodeEmitter::groupControls(dialog);
    ASSERT_EQ(dialog.controlList.count(), 1u);
    EXPECT_EQ(dialog.control(0)->childCount(), 1u);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, buildValues, &dialog), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(countOf(dialog.controlsText, "\tGroup *pBox"), static_cast<uint32_t>(depth));
    EXPECT_EQ(countOf(dialog.sourceText, " = new Group(\"\","), static_cast<uint32_t>(depth));
    EXPECT_EQ(countOf(dialog.sourceText, "->addControl("), static_cast<uint32_t>(depth - 1));
    // The innermost box is added to its parent before the outer ones are.
    const char* source = dialog.sourceText.text();
    const char* innermost = std::strstr(source, "\tpBox2998->addControl(pBox2999);\r\n");
    const char* outermost = std::strstr(source, "\tpBox0->addControl(pBox1);\r\n");
    ASSERT_NE(innermost, nullptr);
    ASSERT_NE(outermost, nullptr);
    EXPECT_LT(innermost, outermost);
}

// `count` boxes along a falling diagonal, each `count` wide and high: no
// box's corner lies in another box, yet all of them hold the point
// (count, count), where `count` check boxes stand. Each check box goes into
// one box, so the code holds each control once and grows with the script.
TEST(CodeEmitterTest, OverlappingBoxesCostLinearTimeAndSpace) {
    auto convert = [](uint32_t count) {
        auto dialog = std::make_unique<DialogDef>(1);
        dialog->width = dialog->height = static_cast<int16_t>(2 * count);
        for (uint32_t i = 0; i < 2 * count; ++i) {
            ControlDef* c = new ControlDef();
            bool box = i < count;
            c->x = static_cast<int16_t>(box ? i : count);
            c->y = static_cast<int16_t>(box ? count - i : count);
            c->width = c->height = static_cast<int16_t>(box ? count : 10);
            c->type = box ? KT::groupType : KT::checkBoxType;
            c->typeEntry = KT::typeEntry(c->type);
            c->status = ControlDef::valid;
            c->varName.putFormat(box ? "pBox%u" : "pCheck%u", i);
            dialog->addControl(c);
        }
        CodeEmitter::groupControls(*dialog);
        TemplateExpander::buildTagValues(*dialog);
        return dialog;
    };
    uint32_t length[2] = {0, 0};
    for (uint32_t count : {4000u, 16000u}) {
        SCOPED_TRACE(count);
        auto dialog = convert(count);
        ASSERT_EQ(dialog->controlList.count(), count);
        EXPECT_EQ(countOf(dialog->controlsText, "\tCheckBox *pCheck"), count);
        EXPECT_EQ(countOf(dialog->sourceText, "\tpCheck"), 2 * count)
            << "each check box built and labelled once";
        // The innermost of the boxes holding them: the one whose corner is
        // last by x.
        std::string last = "\tpBox" + std::to_string(count - 1) + "->addControl(pCheck";
        EXPECT_EQ(countOf(dialog->sourceText, last.c_str()), count);
        length[count == 4000 ? 0 : 1] = dialog->controlsText.length + dialog->sourceText.length;
    }
    EXPECT_LT(length[1], 5 * length[0]);
    auto [t1, t4] = bestTimes([&](uint32_t count) { convert(count); }, 4000, 16000);
    EXPECT_LT(t4, 8 * t1 + 0.05) << t1 << " " << t4;
}

} // namespace

namespace {

// A label is written into a C++ string literal: a backslash that begins no
// escape of the language (a label ending in one, the second byte of a
// character of a multibyte code page) made the generated source fail to
// compile, and one before a quote ended the literal early.
TEST(CodeEmitterTest, LiteralText) {
    struct Row {
        const char* label;
        const char* literal;
    };
    const Row rows[] = {
        {"plain", "plain"},
        {"Press `OK'", "Press \\140OK'"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"line\\none\\ttab\\\\", "line\\none\\ttab\\\\"},
        {"C:\\", "C:\\\\"},
        {"\x83\\\x81|", "\x83\\\\\x81|"},
        {"a\\\"b", "a\\\\\\\"b"},
        {"a\\`", "a\\\\\\140"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        String literal;
        CodeEmitter::literalText(row.label, literal);
        EXPECT_STREQ(literal.text(), row.literal);
    }
}

} // namespace
