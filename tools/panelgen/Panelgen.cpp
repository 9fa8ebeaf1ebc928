// The panelgen driver: banner, options, scripts, dialogs.
#include "Panelgen.h"

#include "DialogDef.h"
#include "DialogReader.h"
#include "ScriptText.h"
#include "TemplateExpander.h"

#include "streams/File.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

void Panelgen::printBanner() {
    std::printf("\n");
    std::printf("PANELGEN  Vantrel Dialog Converter  V2.0\n");
    std::printf("Copyright (c) Vantrel. All rights reserved.\n");
}

void Panelgen::printUsage() { std::printf("Usage:  panelgen [-r] files...\n"); }

int Panelgen::run(int argc, const char* const* argv) {
    printBanner();
    TemplateExpander::failedOutputs = 0;
    if (argc < 2) {
        printUsage();
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0)
        return 0;
    int coordinateMode = 1;
    int next = 1;
    for (; next < argc && argv[next][0] == '-'; ++next) {
        if (argv[next][1] != 'r') {
            printUsage();
            return 0;
        }
        coordinateMode = 0;
    }
    int status = 0;
    // The files of each dialog of the run, to warn when two share them.
    std::unordered_map<std::string, std::string> written;
    for (; next < argc; ++next) {
        File script(argv[next]);
        script.setExtension("dlg");
        if (!script.open(File::fileRead)) {
            // my.dialogs.dlg: the name as given, when the name with the
            // extension put in place of everything after the first dot names
            // no file.
            File given(argv[next]);
            if (std::strcmp(given.name.text(), script.name.text()) == 0 ||
                !given.open(File::fileRead)) {
                std::printf("cannot open %s\n", script.name.text());
                return 1;
            }
            given.close();
            script.name.put(argv[next]);
            script.open(File::fileRead);
        }
        Stream text;
        int readable = ScriptText::load(script, text);
        script.close();
        if (!readable) {
            std::printf("cannot read %s as text: not converted\n", script.name.text());
            status = 1;
            continue;
        }
        unsigned dialogs = 0;
        for (;;) {
            DialogDef* dialog = new DialogDef(coordinateMode);
            int read = DialogReader::readDialog(*dialog, text);
            // A dialog cut off by the end of the script was found (and reported).
            if (read != 0 || dialog->className.length != 0)
                ++dialogs;
            if (read != 0) {
                if (dialog->fileBase.length != 0) {
                    auto entry = written.emplace(dialog->fileBase.text(), dialog->className.text());
                    if (!entry.second)
                        std::printf("warning: dialogs `%s' and `%s' both write `%s.h/.cpp'\n",
                                    entry.first->second.c_str(), dialog->className.text(),
                                    dialog->fileBase.text());
                    entry.first->second = dialog->className.text();
                }
                TemplateExpander::processDialog(*dialog);
            }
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
