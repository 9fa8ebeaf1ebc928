// The panelgen driver: banner, options, scripts, dialogs.
#include "Panelgen.h"

#include "DialogDef.h"
#include "DialogReader.h"
#include "FileNames.h"
#include "MacroTable.h"
#include "ScriptLines.h"
#include "ScriptText.h"
#include "TemplateExpander.h"

#include "streams/File.h"

#include <cstdio>
#include <cstring>

void Panelgen::printBanner() {
    std::printf("\n");
    std::printf("PANELGEN  Vantrel Dialog Converter  V2.0\n");
    std::printf("Copyright (c) Vantrel. All rights reserved.\n");
}

void Panelgen::printUsage() { std::printf("Usage:  panelgen [-r] files...\n"); }

namespace {

// Opens the script named `given`: the name with the extension dlg in place
// of everything after the first dot of its last component, or, when that
// names no file, my.dialogs.dlg as given. `script` holds the first name
// when neither opens.
bool openScript(File& script, const char* given) {
    script.setExtension("dlg");
    if (script.open(File::fileRead))
        return true;
    File asGiven(given);
    if (std::strcmp(asGiven.name.text(), script.name.text()) == 0 ||
        !asGiven.open(File::fileRead))
        return false;
    asGiven.close();
    script.name.put(given);
    return script.open(File::fileRead) != 0;
}

} // namespace

int Panelgen::run(int argc, const char* const* argv) {
    printBanner();
    TemplateExpander::failedOutputs = 0;
    if (argc < 2) {
        printUsage();
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0)
        return 0;
    if (std::strcmp(argv[1], "--help") == 0) {
        printUsage();
        return 0;
    }
    int coordinateMode = 1;
    int next = 1;
    // Only '-' begins an option ("/src/app.dlg" is a name, and so is "-"
    // alone); "--" ends them.
    for (; next < argc && argv[next][0] == '-' && argv[next][1] != 0; ++next) {
        if (std::strcmp(argv[next], "--") == 0) {
            ++next;
            break;
        }
        if (argv[next][1] != 'r') {
            std::printf("unknown option `%s'\n", argv[next]);
            printUsage();
            return 1;
        }
        coordinateMode = 0;
    }
    int status = 0;
    // The classes of all dialogs of the run are known before the first one
    // is converted, so that no dialog takes another one's files.
    FileNames names;
    for (int i = next; i < argc; ++i) {
        File script(argv[i]);
        if (!openScript(script, argv[i]))
            break;
        Stream text;
        MacroTable macros;
        macros.quiet = true;
        int readable = ScriptText::load(script, text, &macros, script.name.text());
        script.close();
        if (readable)
            names.noteScript(text, &macros);
    }
    for (; next < argc; ++next) {
        File script(argv[next]);
        if (!openScript(script, argv[next])) {
            std::printf("cannot open %s\n", script.name.text());
            return 1;
        }
        Stream text;
        MacroTable macros;
        int readable = ScriptText::load(script, text, &macros, script.name.text());
        script.close();
        if (!readable) {
            std::printf("cannot read %s as text: not converted\n", script.name.text());
            status = 1;
            continue;
        }
        unsigned dialogs = 0;
        ScriptLines lines(text);
        names.startScript();
        for (;;) {
            DialogDef* dialog = new DialogDef(coordinateMode);
            int read = DialogReader::readDialog(*dialog, text, &lines, &names, &macros);
            // A dialog cut off by the end of the script was found (and
            // reported); like any dialog that could not be converted, it
            // fails the run, which goes on with the next dialog.
            if (read != 0 || dialog->className.length != 0)
                ++dialogs;
            if (read == 0 && dialog->className.length != 0)
                status = 1;
            if (read != 0 && dialog->convert && TemplateExpander::processDialog(*dialog) == 0)
                status = 1;
            dialog->destroy();
            if (read == 0)
                break;
        }
        if (dialogs == 0)
            std::printf("no dialog found in %s\n", script.name.text());
    }
    // Every script was read; an output that could not be written fails the run.
    return status != 0 || TemplateExpander::failedOutputs != 0 ? 1 : 0;
}
