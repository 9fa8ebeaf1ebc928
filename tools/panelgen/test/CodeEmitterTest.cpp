// Tests of grouping and emission beyond the golden cases: deep nesting.
#include "CodeEmitter.h"
#include "ControlDef.h"
#include "DialogDef.h"
#include "KeywordTables.h"
#include "TemplateExpander.h"

#include <gtest/gtest.h>

#include <cstring>
#include <pthread.h>

namespace {

using KT = KeywordTables;

uint32_t countOf(Stream& text, const char* what) {
    uint32_t n = 0;
    const char* p = text.text();
    size_t length = std::strlen(what);
    while ((p = std::strstr(p, what)) != nullptr) {
        ++n;
        p += length;
    }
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

} // namespace
