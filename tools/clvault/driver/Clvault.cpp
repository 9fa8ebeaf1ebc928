// The class archiver's entry: banner, options and the loop over the units.
#include "driver/Clvault.h"

#include "environment/BrowseApp.h"
#include "unit/BrowseFile.h"
#include "environment/EnvironmentLine.h"
#include "environment/NameList.h"
#include "driver/Options.h"
#include "environment/Settings.h"
#include "driver/UnitWorkers.h"
#include "reading/ClassHead.h"
#include "reading/UnitFiles.h"
#include "archive/WriteFailure.h"
#include "reading/TokenTables.h"
#include "streams/File.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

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

/// `--help`: the usage text, then every option and where the files are.
void printHelp() {
    printUsage();
    std::printf("\nOptions (before the names; only '-' begins one):\n"
                "  -a        archive: read the header and source, write name.arc\n"
                "  -u        unarchive: restore the header and source from name.arc\n"
                "  -h        unarchive the header only\n"
                "  -d        document: write the documentation file name.doc\n"
                "  -m        with -d: list every member, commented or not\n"
                "  -e file   work on the units of the environment file.env (names\n"
                "            after the options pick some of them)\n"
                "  -jN       run the units in N worker processes (-j: one per processor)\n"
                "  -odir     write archives and documentation files into the folder dir\n"
                "            (-u and -h look for the archives there first)\n"
                "  --help    print this text\n"
                "  --version print the banner\n"
                "Without -a, -u, -h or -d the environment file named is updated.\n"
                "\nA unit's header is the first of name.h, .hpp, .hh, .hxx found, its\n"
                "source the first of name.cpp, .cc, .cxx, .C (a unit may have none);\n"
                "files are looked for here, then in the folders of BROWSE. In zq.cfg,\n"
                "\"header hpp\", \"source cc\" or \"cxx\" fix an extension.\n"
                "The exit status is 1 when a unit could not be done or an option\n"
                "was used wrongly.\n");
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

/// With `-o`, points the unit's name into the output folder, so that its
/// archive and documentation file go there instead of beside the header read.
void placeOutputs(const Options& options, BrowseFile& unit) {
    if (options.outputFolder == nullptr)
        return;
    std::string name = options.outputFolder;
    if (!name.empty() && name.back() != '/')
        name += '/';
    name += unit.baseName();
    unit.name.put(name.c_str());
}

/// What became of a unit.
enum UnitOutcome : int { unitFailed = 0, unitDone = 1, unitNotHeld = 2 };

/// Archives, documents or restores the unit `name` (modes 0 to 2).
UnitOutcome processUnit(const Options& options, BrowseApp* environment, const char* name) {
    BrowseFile* unit = nullptr;
    if (environment != nullptr) {
        unit = environment->unitForFile(name);
        // A name the environment does not hold is passed over without a message.
        if (unit == nullptr)
            return unitNotHeld;
        // Memory running out must not archive the unit being worked on:
        // half parsed, or without its source, it would replace its archive.
        environment->currentUnit = unit;
    } else {
        unit = new BrowseFile();
        unit->name.put(name);
        unit->setSearchPath("BROWSE");
    }
    bool partial = false;
    UnitOutcome done = unitDone;
    if (options.mode == Options::unarchive) {
        // The archive is looked for where -a with this name and -o wrote it
        // first, then along BROWSE.
        placeOutputs(options, *unit);
        if (!unit->loadArchive()) {
            std::printf("cannot access archive file `%s'\n", unit->name.text());
            done = unitFailed;
        } else {
            unit->requestHeader(1);
            if (options.headerOnly == 0)
                unit->requestSource(1);
            unit->restoreFiles(nullptr, nullptr);
        }
    } else if (!unit->parseHeader()) {
        if (unit->headerFault == BrowseFile::noClassInHeader)
            ClassHead::reportNone(unit->name.text());
        else
            std::printf("cannot read header file `%s'\n", unit->name.text());
        done = unitFailed;
    } else {
        int sourceRead = unit->parseSource();
        const std::string sourceName = unit->name.text();
        placeOutputs(options, *unit);
        // A unit without source is whole with its header, unless its archive
        // holds a source: that source went missing, and the archive stays.
        if (!sourceRead && (unit->flags & BrowseFile::withoutSource) != 0)
            sourceRead = !unit->archiveHoldsSource();
        if (!sourceRead)
            std::printf("cannot read source file `%s'\n", sourceName.c_str());
        partial = !sourceRead;
        done = sourceRead ? unitDone : unitFailed;
        if (options.mode == Options::archive && sourceRead)
            unit->saveArchive(1);
        if (options.mode == Options::document)
            unit->writeDocumentation(options.listMembers ? 1 : 0);
    }
    if (environment != nullptr) {
        // Documenting parses and restoring stamps the unit: its archive is
        // due. A unit without its source would make an archive that cannot
        // be loaded: the old one stays, and the parse results go.
        if (partial) {
            unit->unload();
        } else if (options.mode == Options::document || options.mode == Options::unarchive) {
            placeOutputs(options, *unit);
            unit->saveArchive(1);
        }
        environment->currentUnit = nullptr;
    } else {
        unit->destroy();
    }
    return done;
}

/// Prints each name and processes its unit, in `options.jobs` processes;
/// answers 1 when a unit could not be done or a worker failed. With
/// `namesGiven` (names of the command line) a name the environment does not
/// hold is a unit not done; one of the environment file (after the empty
/// line that ends its units, say) is not.
int processUnits(const Options& options, BrowseApp* environment,
                 const std::vector<std::string>& names, bool namesGiven) {
    class Units : public UnitWorkers {
    public:
        Units(const Options& o, BrowseApp* e, const std::vector<std::string>& n, bool given)
            : options(o), environment(e), names(n), namesGiven(given) {}
        bool anyFailed = false;

    protected:
        int work(std::size_t index, std::string&) override {
            std::printf("%s\n", names[index].c_str());
            const UnitOutcome outcome = processUnit(options, environment, names[index].c_str());
            return outcome == unitDone || (outcome == unitNotHeld && !namesGiven) ? 1 : 0;
        }
        int take(std::size_t, int ok, const std::string&) override {
            anyFailed = anyFailed || ok == 0;
            return 1;
        }
        int workerStatus() override { return writeFailures() != 0 ? 1 : 0; }

    private:
        const Options& options;
        BrowseApp* environment;
        const std::vector<std::string>& names;
        bool namesGiven;
    };
    // Built once here, the token tables and the environment's lookups are
    // shared by all workers.
    buildTokenTables();
    if (environment != nullptr && options.jobs > 1)
        environment->prepareLookups(options.mode == Options::document);
    Units units(options, environment, names, namesGiven);
    const int failed = units.run(names, options.jobs);
    return failed != 0 || units.anyFailed ? 1 : 0;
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

/// Rewrites the environment file with one line per listed unit (mode 3);
/// the units are scanned in `jobs` processes, their lines written in order.
int updateEnvironment(const NameList& list, const std::string& environmentPath,
                      const std::string& backupPath, unsigned jobs) {
    EnvironmentLine writer;
    writer.dollarLine.put(list.dollarLine.c_str());
    // Includes in angle brackets of the units listed count as quoted ones.
    std::unordered_set<std::string> units;
    for (const std::string& n : list.names)
        units.insert(UnitFiles::stem(n.c_str()));
    if (!writer.writeEnvironmentLine(environmentPath.c_str(), nullptr))
        return restoreEnvironment(backupPath, environmentPath);
    // The first unit that cannot be scanned stops the update.
    class Scans : public UnitWorkers {
    public:
        Scans(EnvironmentLine& w, const std::vector<std::string>& n,
              const std::unordered_set<std::string>& u)
            : writer(w), names(n), units(u) {}

    protected:
        int work(std::size_t index, std::string& result) override {
            std::printf("%s\n", names[index].c_str());
            EnvironmentLine scanner;
            scanner.unitNames = &units;
            String line;
            if (!scanner.scanLine(names[index].c_str(), line))
                return 0;
            result.assign(line.text(), line.length);
            return 1;
        }
        int take(std::size_t, int ok, const std::string& result) override {
            return ok && writer.appendLine(String(result.c_str()));
        }
        int workerStatus() override { return 0; }

    private:
        EnvironmentLine& writer;
        const std::vector<std::string>& names;
        const std::unordered_set<std::string>& units;
    };
    Scans scans(writer, list.names, units);
    if (scans.run(list.names, jobs) != 0 || scans.stopped)
        return restoreEnvironment(backupPath, environmentPath);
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
        printHelp();
    if (options.request == Options::misuse) {
        std::printf("%s\n", options.misuseText.c_str());
        return 1;
    }
    if (options.request != Options::run)
        return 0;
    // An input that is no regular file is reported and fails the run.
    File::setRefusalHandler(&reportRefusedInput);
    readSettings();

    const char* firstName = options.firstName < argc ? argv[options.firstName] : nullptr;
    bool environmentWanted = options.environmentWanted;
    bool environmentRefused = false;
    BrowseApp* environment = nullptr;
    NameList list;
    std::string environmentPath;
    std::string backupPath;
    if (options.mode == Options::update || environmentWanted) {
        const char* baseName =
            options.environmentName != nullptr ? options.environmentName : firstName;
        if (baseName == nullptr) {
            // "-e" with nothing after it, or options only in the update mode:
            // nothing was done.
            printUsage();
            return 1;
        }
        std::string base = environmentBase(baseName);
        environmentPath = base + ".env";
        backupPath = base + ".bak";

        // The names first: a file that cannot be read is no environment.
        // One that is no regular file (a pipe would never end) has been
        // reported, and fails the run.
        unsigned failuresBefore = writeFailures();
        File names(environmentPath.c_str());
        if (!names.open(File::fileRead)) {
            if (writeFailures() != failuresBefore)
                return 1;
            // No unit can be done without the names.
            std::printf("cannot open `%s'\n", environmentPath.c_str());
            return 1;
        }
        list.read(names);
        names.close();

        int status = BrowseApp::malformed;
        environment = new BrowseApp(environmentPath.c_str(), status);
        if (status != BrowseApp::loaded) {
            // The units are done without it; their documentation would lack
            // every subclass, so the run does not end as one that worked.
            // The update rewrites the file and needs no environment.
            if (options.mode != Options::update) {
                if (status == BrowseApp::malformed)
                    std::printf("`%s' is not an environment: %s; going on without it\n",
                                environmentPath.c_str(), environment->fault.c_str());
                else
                    std::printf("cannot open `%s'\n", environmentPath.c_str());
                environmentRefused = true;
            }
            environment->destroy();
            environment = nullptr;
        }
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
            status = updateEnvironment(list, environmentPath, backupPath, options.jobs);
        }
    } else if (!environmentWanted) {
        if (firstName == nullptr) {
            // An action without a name to do it on.
            printUsage();
            return 1;
        }
        status = processUnits(options, nullptr,
                              std::vector<std::string>(argv + options.firstName, argv + argc),
                              true);
    } else {
        // Names after the options pick the environment's units to process.
        if (firstName != nullptr)
            list.names.assign(argv + options.firstName, argv + argc);
        status = processUnits(options, environment, list.names, firstName != nullptr);
    }
    if (environment != nullptr)
        environment->destroy();
    // An output that could not be created or written whole, or an input that
    // is no file, fails the run.
    return status != 0 || environmentRefused || writeFailures() != 0 ? 1 : 0;
}
