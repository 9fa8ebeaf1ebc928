// The class archiver's entry: banner, options and the loop over the units.
#include "Clvault.h"

#include "BrowseApp.h"
#include "BrowseFile.h"
#include "EnvironmentLine.h"
#include "NameList.h"
#include "Options.h"
#include "Settings.h"
#include "WriteFailure.h"
#include "streams/File.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void printBanner() {
    std::printf("Vantrel clvault class archiver V1.1\n");
    std::printf("Copyright (C) Vantrel. All rights reserved.\n\n");
}

void printUsage() {
    std::printf("Usage: clvault [-a] [-u] [-h] [-e file] files...\n");
    std::printf("\t-a archive files\n");
    std::printf("\t-u unarchive files\n");
    std::printf("\t-h unarchive header\n");
    std::printf("\t-d document class\n");
    std::printf("\t-e use environment file for archival\n");
    std::printf("Usage: clvault file\n");
    std::printf("\tupdate environment file\n");
}

/// The environment's base: `name` without the extension of its last path
/// component (the directory part may hold dots of its own).
std::string environmentBase(const char* name) {
    std::string base(name);
    std::string::size_type start = base.find_last_of('/');
    start = start == std::string::npos ? 0 : start + 1;
    std::string::size_type dot = base.find('.', start);
    if (dot != std::string::npos)
        base.erase(dot);
    return base;
}

/// Archives, documents or restores the unit `name` (modes 0 to 2).
void processUnit(const Options& options, BrowseApp* environment, const char* name) {
    BrowseFile* unit = nullptr;
    if (environment != nullptr) {
        unit = environment->unitForFile(name);
        if (unit == nullptr)
            return;
    } else {
        unit = new BrowseFile();
        unit->name.put(name);
        unit->setSearchPath("BROWSE");
    }
    if (options.mode == Options::unarchive) {
        if (!unit->loadArchive()) {
            std::printf("cannot access archive file `%s'\n", unit->name.text());
        } else {
            unit->requestHeader(1);
            if (options.headerOnly == 0)
                unit->requestSource(1);
            unit->restoreFiles(nullptr, nullptr);
        }
    } else if (!unit->parseHeader()) {
        std::printf("cannot read header file `%s'\n", unit->name.text());
    } else {
        int sourceRead = unit->parseSource();
        if (!sourceRead)
            std::printf("cannot read source file `%s'\n", unit->name.text());
        if (options.mode == Options::archive && sourceRead)
            unit->saveArchive(1);
        if (options.mode == Options::document)
            unit->writeDocumentation(options.listMembers ? 1 : 0);
    }
    if (environment != nullptr) {
        // Documenting parses and restoring stamps the unit: its archive is due.
        if (options.mode == Options::document || options.mode == Options::unarchive)
            unit->saveArchive(1);
    } else {
        unit->destroy();
    }
}

/// Puts the environment file back from its backup after a failed update;
/// answers the exit status, 1. The copy is whole or not made, so a failed
/// copy leaves the environment file as the update left it: untouched unless
/// its final write failed, and that is reported.
int restoreEnvironment(const std::string& backupPath, const std::string& environmentPath) {
    if (!File::copyFile(backupPath.c_str(), environmentPath.c_str()))
        std::printf("cannot put `%s' back from `%s'\n", environmentPath.c_str(),
                    backupPath.c_str());
    return 1;
}

/// Rewrites the environment file with one line per listed unit (mode 3).
int updateEnvironment(const NameList& list, const std::string& environmentPath,
                      const std::string& backupPath) {
    EnvironmentLine writer;
    writer.dollarLine.put(list.dollarLine.c_str());
    if (!writer.writeEnvironmentLine(environmentPath.c_str(), nullptr))
        return restoreEnvironment(backupPath, environmentPath);
    for (const std::string& name : list.names) {
        std::printf("%s\n", name.c_str());
        if (!writer.writeEnvironmentLine(nullptr, name.c_str()))
            return restoreEnvironment(backupPath, environmentPath);
    }
    // finish reports a file it could not write whole; the backup then goes back.
    if (!writer.finish())
        return restoreEnvironment(backupPath, environmentPath);
    return 0;
}

} // namespace

int runClvault(int argc, char** argv) {
    printBanner();
    if (argc < 2) {
        printUsage();
        return 0;
    }
    Options options;
    options.read(argc, argv);
    if (options.request == Options::help)
        printUsage();
    if (options.request != Options::run)
        return 0;
    readSettings();

    const char* firstName = options.firstName < argc ? argv[options.firstName] : nullptr;
    bool environmentWanted = options.environmentWanted;
    BrowseApp* environment = nullptr;
    NameList list;
    std::string environmentPath;
    std::string backupPath;
    if (options.mode == Options::update || environmentWanted) {
        const char* baseName =
            options.environmentName != nullptr ? options.environmentName : firstName;
        if (baseName == nullptr) {
            // "-e" with nothing after it, or options only in the update mode.
            printUsage();
            return 0;
        }
        std::string base = environmentBase(baseName);
        environmentPath = base + ".env";
        backupPath = base + ".bak";

        int status = BrowseApp::malformed;
        environment = new BrowseApp(environmentPath.c_str(), status);
        if (status != BrowseApp::loaded) {
            environment->destroy();
            environment = nullptr;
        }
        std::FILE* stream = std::fopen(environmentPath.c_str(), "r");
        if (stream == nullptr) {
            std::printf("cannot open `%s'\n", environmentPath.c_str());
            if (environment != nullptr)
                environment->destroy();
            return 0;
        }
        list.read(stream);
        std::fclose(stream);
        environmentWanted = true;
    }

    int status = 0;
    if (options.mode == Options::update) {
        // The environment file is rewritten only once a whole copy of it exists.
        if (!File::copyFile(environmentPath.c_str(), backupPath.c_str())) {
            std::printf("cannot write the backup `%s'; `%s' left as it was\n", backupPath.c_str(),
                        environmentPath.c_str());
            status = 1;
        } else {
            status = updateEnvironment(list, environmentPath, backupPath);
        }
    } else if (!environmentWanted) {
        if (firstName == nullptr) {
            printUsage();
            return 0;
        }
        for (int i = options.firstName; i < argc; i++) {
            std::printf("%s\n", argv[i]);
            processUnit(options, nullptr, argv[i]);
        }
    } else {
        for (const std::string& name : list.names) {
            std::printf("%s\n", name.c_str());
            processUnit(options, environment, name.c_str());
        }
    }
    if (environment != nullptr)
        environment->destroy();
    // An output that could not be written whole fails the run.
    return status != 0 || writeFailures() != 0 ? 1 : 0;
}
