// The panelgen driver: banner, options, scripts, dialogs.
#include "Panelgen.h"

#include "DialogDef.h"
#include "DialogReader.h"
#include "TemplateExpander.h"

#include "streams/File.h"

#include <cstdio>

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
    int coordinateMode = 1;
    int next = 1;
    for (; next < argc && argv[next][0] == '-'; ++next) {
        if (argv[next][1] != 'r') {
            printUsage();
            return 0;
        }
        coordinateMode = 0;
    }
    for (; next < argc; ++next) {
        File script(argv[next]);
        script.setExtension("dlg");
        if (!script.open(File::fileRead)) {
            std::printf("cannot open %s\n", script.name.text());
            return 1;
        }
        for (;;) {
            DialogDef* dialog = new DialogDef(coordinateMode);
            int read = DialogReader::readDialog(*dialog, script);
            if (read != 0)
                TemplateExpander::processDialog(*dialog);
            dialog->destroy();
            if (read == 0)
                break;
        }
        script.close();
    }
    // Every script was read; an output that could not be written fails the run.
    return TemplateExpander::failedOutputs != 0 ? 1 : 0;
}
