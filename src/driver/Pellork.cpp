#include "driver/Pellork.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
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
#include "model/Version.h"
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

// A counted block as the lines it stands for, one per dumped line.
std::string ppCountedBlock(const CountedBlock& b) {
    return toText([&](TextBuffer& t) {
        for (const Insn& i : b.increment) {
            printAsmLine(t, PPMode::PPDebug, b.incrementLine(i));
            t.put('\n');
        }
        for (std::size_t k = 0; k < b.lines.size(); ++k) {
            if (k > 0) t.put('\n');
            printAsmLine(t, PPMode::PPDebug, b.lines[k]);
        }
    });
}

// When a stage runs in its fast form. A stage's plain form makes every
// intermediate form a dump can print; its fast form writes the same output,
// and fails at the same places, without making some of them. The one rule:
// a stage whose intermediate forms nobody prints runs in its fast form.
struct FastForms {
    // Reading and parsing in one pass, without the preparsed statements.
    bool fusedReading;
    // Level 1 over the plain instructions, without their annotations, which
    // the annotated lines show and the synthesised lines carry.
    bool level1Unannotated;
    // Level 2 held as its final text, without the synthesised lines.
    bool level2Text;
};

FastForms fastFormsOf(const Options& opts) {
    const auto nonePrinted = [&](std::initializer_list<std::string_view> flags) {
        return std::none_of(flags.begin(), flags.end(), [&](std::string_view f) { return dumpWanted(f, opts); });
    };
    return {
        .fusedReading = nonePrinted({"--ddump-preparsed"}),
        .level1Unannotated = nonePrinted({"--ddump-annotated", "--ddump-synth", "--ddump-peephole"}),
        .level2Text = nonePrinted({"--ddump-synth", "--ddump-peephole"}),
    };
}

// What the stages of one run share: the options, the forms they run in,
// and where the dumps and the output go.
struct Run {
    const Options& opts;
    FastForms fast;
    HookSource& hook;
    Output& out;
    Output& err;

    // The stage, written to standard error first when its dump is asked for
    // (writeDump): each dump is complete before the next stage is wired.
    template <class T, class Printer>
    Generator<T> dump(std::string_view flag, Generator<T> stage, Printer print) const {
        return writeDump(flag, opts, std::move(stage), print, err);
    }
    Generator<AsmLine> dump(std::string_view flag, Generator<AsmLine> stage) const {
        return dump(flag, std::move(stage), ppAsmLineDebug);
    }
};

// The input as parsed statements.
Generator<AsmLine> parsedStage(const Run& run, int inFd) {
    if (run.fast.fusedReading) return readParsedLines(inFd);
    Generator<PreLine> preparsed = preparse(numberFrom(1, readLines(inFd)));
    return parseLines(run.dump("--ddump-preparsed", std::move(preparsed), ppPreLine));
}

// What levels 1 and 2 start from: the basic blocks, then each block with
// the increment of its instruction count.
Generator<CountedBlock> usedBlocksStage(const Run& run, Generator<AsmLine> simplified) {
    Generator<BasicBlock> identBbs = run.dump("--ddump-ident-bbs", merge_bbs(std::move(simplified)), ppBlockText);
    return run.dump("--ddump-use-bbs", use_bb(std::move(identBbs)), ppCountedBlock);
}

// Level 1's synthesis: the counted program.
Generator<AsmLine> level1Stage(const Run& run, Generator<AsmLine> simplified) {
    Generator<CountedBlock> useBbs = usedBlocksStage(run, std::move(simplified));
    if (run.fast.level1Unannotated) return synthLevel1Unannotated(std::move(useBbs));
    return synthLevel1(run.dump("--ddump-annotated", annotate(std::move(useBbs))));
}

// Level 2 up to its synthesis: the annotated lines with their cost centres.
Generator<AsmLine> ccsStage(const Run& run, Generator<AsmLine> simplified) {
    Generator<AsmLine> annotated = annotate(usedBlocksStage(run, std::move(simplified)));
    annotated = run.dump("--ddump-annotated", std::move(annotated));
    return run.dump("--ddump-ccs", attachCCsFromStart(std::move(annotated)));
}

// Every level's synthesised lines through the peephole pass to the output.
void writeSynthesised(const Run& run, Generator<AsmLine> synth) {
    synth = run.dump("--ddump-synth", std::move(synth));
    Generator<AsmLine> final = run.dump("--ddump-peephole", peephole(std::move(synth)));
    writeOutput(std::move(final), run.hook, run.out, run.err, run.opts.verbose);
}

// Steps from the input to the output: the stages wired as streams, each
// dump written in stage order, then the output.
void doFile(const Options& opts, int inFd, HookSource& hook, Output& out, Output& err) {
    const Run run{opts, fastFormsOf(opts), hook, out, err};
    Generator<AsmLine> parsed = run.dump("--ddump-parsed", parsedStage(run, inFd));
    Generator<AsmLine> simplified = run.dump("--ddump-simplified", simpl_wrk(0, std::move(parsed)));
    switch (opts.level) {
    case 0: writeSynthesised(run, std::move(simplified)); break;
    case 1: writeSynthesised(run, level1Stage(run, std::move(simplified))); break;
    default: {
        Generator<AsmLine> ccs = ccsStage(run, std::move(simplified));
        if (run.fast.level2Text) {
            // The held text goes through the peephole pass as it is written.
            writeLevel2Text(std::move(ccs), out);
            finishOutput(hook, out, err, opts.verbose);
        } else {
            writeSynthesised(run, synthLevel2(std::move(ccs)));
        }
    }
    }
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

    if (opts.verbose) writeStderr(err, std::string(kNameAndVersion) + ": annotating ...\n");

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
