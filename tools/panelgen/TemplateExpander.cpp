// Tag values of a dialog and the expansion of its templates into files.
#include "TemplateExpander.h"

#include "CodeEmitter.h"
#include "ControlDef.h"
#include "DialogDef.h"

#include "containers/String.h"
#include "streams/File.h"
#include "streams/System.h"
#include "streams/TagStream.h"

#include <cstdio>
#include <cstring>

namespace {

const char backquote = '`';

// The tag names: keys of every dialog's `tags`, alive as long as the program.
String* tagName(unsigned index) {
    // The order must match `values` in `buildTagValues`, which pairs the two by index: 2 is
    // "controls" and `controlsText`. A new tag needs an entry in both and a higher loop bound.
    static String names[] = {"classes", "dialog", "controls", "file", "includes", "source", "args"};
    return &names[index];
}

void openRegion(Stream& text, const char* name) {
    CodeEmitter::writeFormat(text, "%c%s%c%c*/\r\n", backquote, name, backquote, backquote);
}

void closeRegion(Stream& text) { CodeEmitter::writeFormat(text, "/*%c", backquote); }

} // namespace

// Groups the controls, gathers the tag values, then writes the header and, if that succeeded, the
// source. A failure on the source leaves the header already written.
int TemplateExpander::processDialog(DialogDef& dialog) {
    if (dialog.fileBase.length == 0) {
        std::printf("dialog has no name: no files written\n");
        return 0;
    }
    // The templates are the user's own: a dialog never writes over them.
    if (std::strcmp(dialog.fileBase.text(), "dlgtmpl") == 0) {
        std::printf("dialog `%s' would write over the templates `dlgtmpl.h/.cpp': not converted\n",
                    dialog.className.text());
        return 0;
    }
    CodeEmitter::groupControls(dialog);
    buildTagValues(dialog);
    return expandTemplate(dialog, "h") && expandTemplate(dialog, "cpp") ? 1 : 0;
}

void TemplateExpander::buildTagValues(DialogDef& dialog) {
    // The regions are opened before other text goes in and closed after the loop, so that the
    // generated lines fall between the markers.
    openRegion(dialog.controlsText, "controls");
    openRegion(dialog.sourceText, "source");
    openRegion(dialog.classesText, "classes");
    openRegion(dialog.includesText, "includes");
    if (dialog.coordinateMode != 0) {
        String caption;
        CodeEmitter::literalText(dialog.caption.text(), caption);
        CodeEmitter::writeFormat(dialog.sourceText, "\tsetTitle(\"%s\");\r\n", caption.text());
        // With coordinates the arguments are four numbers, such as 10, 20, 200, 100; otherwise
        // they are the quoted resource name. Either way the value has its markers on the same
        // line.
        CodeEmitter::writeFormat(dialog.argsText, "%cargs%c%c*/%d, %d, %d, %d/*%c", backquote,
                                 backquote, backquote, dialog.x, dialog.y, dialog.width,
                                 dialog.height, backquote);
    } else {
        CodeEmitter::writeFormat(dialog.argsText, "%cargs%c%c*/\"%s\"/*%c", backquote, backquote,
                                 backquote, dialog.resourceName.text(), backquote);
    }
    CodeEmitter::writeFormat(dialog.includesText, "#include \"%s.h\"\r\n", dialog.fileBase.text());

    BaseRect whole{0, 0, dialog.width, dialog.height};
    uint32_t count = dialog.controlList.count();
    for (uint32_t i = 0; i < count; ++i) {
        ControlDef& control = *dialog.control(i);
        CodeEmitter::emitDeclaration(dialog.controlsText, dialog.coordinateMode, control);
        CodeEmitter::emitConstruction(dialog.sourceText, dialog.coordinateMode, whole, "this",
                                      control);
        CodeEmitter::noteClassUses(dialog, control);
    }

    closeRegion(dialog.controlsText);
    closeRegion(dialog.sourceText);
    closeRegion(dialog.classesText);
    closeRegion(dialog.includesText);

    Object* values[] = {&dialog.classesText, &dialog.className,    &dialog.controlsText,
                        &dialog.fileBase,    &dialog.includesText, &dialog.sourceText,
                        &dialog.argsText};
    for (unsigned i = 0; i < 7; ++i)
        dialog.tags.atPut(tagName(i), values[i]);
}

// Adds up over all dialogs the outputs that could not be created or fully written and the
// templates that are no regular file. A template without tags makes `expandTemplate` return 0 but
// is not counted.
unsigned TemplateExpander::failedOutputs = 0;

int TemplateExpander::expandTemplate(DialogDef& dialog, const char* extension) {
    File output(dialog.fileBase.text());
    output.setExtension(extension);
    File source("dlgtmpl");
    source.setExtension(extension);
    // A file generated before is its own template.
    if (output.open(File::fileRead)) {
        // For the base name login and the extension h, an existing login.h is read in place of
        // dlgtmpl.h.
        source.name.put(output.name);
        output.close();
    }
    if (!source.open(File::fileRead)) {
        std::printf("Cannot open `%s'\r\n", source.name.text());
        // A template that is no regular file (a pipe, a device) fails the run.
        if (sys::pathKind(source.name.text()) == sys::pathOther)
            ++failedOutputs;
        return 0;
    }

    TagStream expanded;
    expanded.setStreams(&source, nullptr);
    expanded.seek(0);
    source.seek(0);
    expanded.openDelim = backquote;
    expanded.closeDelim = backquote;
    if (expanded.findTag() == nullptr) {
        std::printf("No tags in file `%s'\n", source.name.text());
        // Nothing has been written yet, so an existing file without tags stays as it was.
        return 0;
    }
    // `findTag` has already read into the source, so everything is set back to the start;
    // otherwise the text before the first tag could be missing from the result.
    expanded.setStreams(&source, nullptr);
    expanded.seek(0);
    source.seek(0);
    expanded.replaceTags(TagStream::tagValue | TagStream::tagDropUnknown, dialog.tags);
    // Closed before the output is opened, because both can be the same file; the expanded text is
    // held in memory by now.
    source.close();

    if (!output.open(File::fileCreate)) {
        std::printf("Cannot open `%s'\r\n", output.name.text());
        ++failedOutputs;
        return 0;
    }
    // The whole expanded text, NUL bytes included; the file is replaced only
    // when all of it was written.
    output.seek(0);
    // Empty text counts as whole without a write. After a short write the output is discarded, and
    // the test below then skips `close`.
    bool whole = expanded.length == 0 || output.write(expanded.data, expanded.length) ==
                                             static_cast<int32_t>(expanded.length);
    if (!whole)
        output.discard();
    if (!whole || !output.close()) {
        std::printf("Cannot write `%s'\r\n", output.name.text());
        ++failedOutputs;
        return 0;
    }
    return 1;
}
