#include "driver/Pellork.h"

#include <exception>
#include <new>
#include <string_view>

#include "analysis/Annotate.h"
#include "analysis/BasicBlocks.h"
#include "analysis/CostCentres.h"
#include "analysis/Simplifier.h"
#include "driver/Dumps.h"
#include "driver/Options.h"
#include "instrument/Level1.h"
#include "instrument/Level2.h"
#include "instrument/Level2Text.h"
#include "instrument/Peephole.h"
#include "instrument/WriteOutput.h"
#include "model/Failure.h"
#include "model/HookSource.h"
#include "model/Output.h"
#include "model/Pretty.h"
#include "reader/LineReader.h"
#include "reader/ParseStage.h"
#include "reader/Preparser.h"
#include "reader/ReadStage.h"

namespace pellork {

namespace {

Output* gStdout = nullptr;
Output* gStderr = nullptr;

void flushStreams() {
    // Standard output first: everything completed before the failure goes out.
    if (gStdout) gStdout->flush();
    if (gStderr) gStderr->flush();
}

// Standard error is not buffered: a report goes out as soon as it is made.
void writeStderr(Output& err, std::string_view s) {
    err.write(s);
    err.flush();
}

std::string ppBlockText(const BasicBlock& b) { return ppBlockDebug(b); }

// The synth stage by level: the simplified lines unchanged at level 0, the
// level-1 synthesis over annotated at level 1, the level-2 synthesis (with
// its supply/usage check before the first line) over ccs at level 2. Only
// the stream of the level is ever pulled; the others are empty.
Generator<AsmLine> synthStage(int level, Generator<AsmLine> simplified, Generator<AsmLine> level1,
                              Generator<AsmLine> ccs) {
    if (level == 0) return simplified;
    if (level == 1) return level1;
    return synthLevel2(std::move(ccs));
}

// Steps from the input to the output: the stages wired as streams, each dump
// written in stage order, then the output.
void doFile(const Options& opts, int inFd, HookSource& hook, Output& out, Output& err) {
    const int level = opts.level;
    // The reading stages run fused unless the statements are dumped.
    Generator<AsmLine> parsed;
    if (dumpWanted("--ddump-preparsed", opts)) {
        Generator<PreLine> preparsed = preparse(numberFrom(1, readLines(inFd)));
        preparsed = writeDump("--ddump-preparsed", opts, std::move(preparsed), ppPreLine, err);
        parsed = parseLines(std::move(preparsed));
    } else {
        parsed = readParsedLines(inFd);
    }
    parsed = writeDump("--ddump-parsed", opts, std::move(parsed), ppAsmLineDebug, err);

    Generator<AsmLine> simplified = simpl_wrk(0, std::move(parsed));
    simplified = writeDump("--ddump-simplified", opts, std::move(simplified), ppAsmLineDebug, err);

    // Whether the synthesis or the peephole pass is printed: past the
    // synthesis only those dumps look at anything but the final text.
    const bool linesPrinted = dumpWanted("--ddump-synth", opts) || dumpWanted("--ddump-peephole", opts);
    Generator<AsmLine> level1Synth, annotated, ccsOut;
    if (level > 0) {
        Generator<BasicBlock> identBbs = merge_bbs(std::move(simplified));
        identBbs = writeDump("--ddump-ident-bbs", opts, std::move(identBbs), ppBlockText, err);

        Generator<AsmLine> useBbs = use_bb(std::move(identBbs));
        useBbs = writeDump("--ddump-use-bbs", opts, std::move(useBbs), ppAsmLineDebug, err);

        if (level == 1 && !linesPrinted && !dumpWanted("--ddump-annotated", opts)) {
            // No annotated line is printed: the plain instructions are
            // counted without their annotations.
            level1Synth = synthLevel1Unannotated(std::move(useBbs));
        } else {
            annotated = annotate(std::move(useBbs));
            annotated = writeDump("--ddump-annotated", opts, std::move(annotated), ppAsmLineDebug, err);

            if (level == 1) level1Synth = synthLevel1(std::move(annotated));
        }
    }
    if (level == 2) {
        Generator<AsmLine> ccs = attachCCsFromStart(std::move(annotated));
        ccsOut = writeDump("--ddump-ccs", opts, std::move(ccs), ppAsmLineDebug, err);
        if (!linesPrinted) {
            // Only the final text is wanted: the program is held as text.
            writeLevel2Text(std::move(ccsOut), out);
            finishOutput(hook, out, err, opts.verbose);
            return;
        }
    }
    Generator<AsmLine> synth = synthStage(level, std::move(simplified), std::move(level1Synth), std::move(ccsOut));
    synth = writeDump("--ddump-synth", opts, std::move(synth), ppAsmLineDebug, err);

    Generator<AsmLine> final = peephole(std::move(synth));
    final = writeDump("--ddump-peephole", opts, std::move(final), ppAsmLineDebug, err);

    writeOutput(std::move(final), hook, out, err, opts.verbose);
}

int run(const std::vector<std::string>& args, int inFd, Output& out, Output& err) {
    if (args.empty()) internal("lib_path not supplied by `zorvane'");
    const std::string& lib_path = args[0];
    const Options opts = parseOptions(std::vector<std::string>(args.begin() + 1, args.end()));

    if (!opts.badDumpFlags.empty()) {
        std::string report = "pellork: bad debugging flag(s): ";
        for (std::size_t i = 0; i < opts.badDumpFlags.size(); ++i) {
            if (i) report += ' ';
            report += opts.badDumpFlags[i];
        }
        report += "\n   valid debugging flags are\n";
        for (const auto& d : validDumpFlags()) {
            report += "      ";
            report += d.flag;
            report += '\n';
        }
        writeStderr(err, report);
        return 1;
    }

    if (opts.verbose) writeStderr(err, "pellork-0.01: annotating ...\n");

    if (opts.level < 0) internal("profiling level not supplied by `zorvane'");
    const int level = opts.level;

    // The hook file is opened now, before any input is read; its text is
    // read only while it is copied behind the program.
    HookSource hook;
    if (level == 1) hook = HookSource::open(lib_path + "/zorvane_hooks1_x86.s");
    if (level == 2) hook = HookSource::open(lib_path + "/zorvane_hooks2_x86.s");

    doFile(opts, inFd, hook, out, err);
    out.flush();
    return 0;
}

}  // namespace

int runMain(const std::vector<std::string>& args, StdFds fds) {
    Output out(fds.out, 1 << 16);
    Output err(fds.err, 1 << 16);
    gStdout = &out;
    gStderr = &err;
    int status;
    try {
        status = run(args, fds.in, out, err);
    } catch (const RunFailure& f) {
        status = reportFailure(f, flushStreams, fds.err);
    } catch (const std::bad_alloc&) {
        status = reportFailure(RunFailure("out of memory"), flushStreams, fds.err);
    } catch (const std::exception& e) {
        status = reportFailure(RunFailure(e.what()), flushStreams, fds.err);
    }
    gStdout = nullptr;
    gStderr = nullptr;
    return status;
}

}  // namespace pellork
