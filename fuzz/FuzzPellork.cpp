// libFuzzer target: runs the whole program in-process on the fuzz bytes.
//
// Input layout: byte 0 chooses the level (value % 3), "-v" (bit 2) and the
// last dump flag (bit 3); byte 1 chooses the other eight dump flags, one bit
// each. The rest is the program text, handed over as standard input through
// a memory file; standard output and standard error go into memory files too.
//
// Every run must end in one of two ways, else the target traps:
//   - status 0; with "-v" the last text on standard error is the closing
//     progress report, and at levels 1 and 2 standard output ends with the
//     hook file's text;
//   - status 1 with a failure report: standard error holds "\nFail: " and
//     ends with a newline.
//
// PELLORK_FUZZ_STRICT=1 in the environment adds two checks for exploratory
// runs: an internal error (other than the unsimplified-opcode one that input
// reaches by design) traps, and so does a failure whose message is none of
// the program's own forms (a library exception that escaped to the top).
// Every input is also read twice more, outside the program run: the direct
// statement reader must agree with the lexer and token parsers on every
// instruction statement it takes, and the fused reading stage must give the
// lines and the failure of the separate stages; a disagreement traps.
// The level-2 program of every input is also written both ways outside the
// program run: held as text (as a run without the later dumps writes it)
// and as the synthesised lines behind the peephole pass; both must give the
// same text up to the same failure, or trap.
// A run at level 1 or 2 without dumps is also run again with the dumps that
// make the program take its staged way (separate reading stages, separate
// block stages, the line-by-line synthesis): both succeed with the same
// output, or both fail. (Their failures may differ: a dumped stage is read
// to its end before the stages behind it run, so a failure further on in
// the input can come first.)
// PELLORK_FUZZ_ROUNDTRIP=1 reruns every successful level-0 run without dumps
// on its own output, twice, and traps unless both reruns succeed and the
// second gives the same text as the first.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/Annotate.h"
#include "analysis/BasicBlocks.h"
#include "analysis/CostCentres.h"
#include "analysis/Simplifier.h"
#include "driver/Pellork.h"
#include "instrument/Level1.h"
#include "instrument/Level2.h"
#include "instrument/Level2Text.h"
#include "instrument/Peephole.h"
#include "instrument/FinalLine.h"
#include "model/Failure.h"
#include "model/Output.h"
#include "model/Pretty.h"
#include "reader/FastInsn.h"
#include "reader/LineReader.h"
#include "reader/ParseStage.h"
#include "reader/Preparser.h"
#include "reader/ReadStage.h"

#ifndef PELLORK_FUZZ_HOOK_DIR
#error "PELLORK_FUZZ_HOOK_DIR must name the directory of the two hook files"
#endif

namespace {

const char* const kDumpFlags[9] = {
    "--ddump-preparsed", "--ddump-parsed", "--ddump-simplified", "--ddump-ident-bbs", "--ddump-use-bbs",
    "--ddump-annotated", "--ddump-ccs",    "--ddump-synth",      "--ddump-peephole",
};

int gIn = -1, gOut = -1, gErr = -1;
std::string gHook[3];  // the hook text each level appends (none at level 0)
bool gStrict = false;
bool gRoundTrip = false;

int makeMemFile(const char* name) {
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return fd;
}

void resetFile(int fd) {
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        std::perror("reset memory file");
        std::abort();
    }
}

void writeFile(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t w = write(fd, data, size);
        if (w <= 0) {
            std::perror("write memory file");
            std::abort();
        }
        data += w;
        size -= static_cast<size_t>(w);
    }
    if (lseek(fd, 0, SEEK_SET) != 0) std::abort();
}

std::string readFile(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) std::abort();
    std::string s(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < s.size()) {
        ssize_t r = pread(fd, s.data() + got, s.size() - got, static_cast<off_t>(got));
        if (r <= 0) std::abort();
        got += static_cast<size_t>(r);
    }
    return s;
}

std::string readPath(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

[[noreturn]] void fail(const char* what, int status, const std::vector<std::string>& args, const std::string& err) {
    std::fprintf(stderr, "\n==== pellork fuzz check failed: %s (status %d)\n==== args:", what, status);
    for (const auto& a : args) std::fprintf(stderr, " %s", a.c_str());
    std::string_view tail(err);
    if (tail.size() > 2000) tail = tail.substr(tail.size() - 2000);
    std::fprintf(stderr, "\n==== end of standard error:\n%.*s\n====\n", static_cast<int>(tail.size()), tail.data());
    __builtin_trap();
}

// The failure message proper: what follows the last "\nFail: " header.
std::string_view failureMessage(std::string_view err) {
    size_t at = err.rfind("\nFail: ");
    return at == std::string_view::npos ? std::string_view() : err.substr(at + 7);
}

// Whether a failure message has one of the forms the program's reporters
// write: the three reporters, an unhandled case (a source position), the
// unreadable line number, an input/output failure on the hook file, and the
// report for exhausted memory.
bool knownFailureForm(std::string_view m) {
    for (std::string_view prefix : {"\npellork: Bad input: ", "\npellork: Unhandled instruction set artefact:\n   ",
                                    "\npellork: Internal error: ", "unreadable line number: `", "out of memory"})
        if (startsWith(m, prefix)) return true;
    return m.find(": unhandled case in function `") != std::string_view::npos;
}

// The one internal error that input reaches by design is an opcode that the
// simplifier should have rewritten (pushfl in the input, for instance).
bool unexpectedInternalError(std::string_view m) {
    return startsWith(m, "\npellork: Internal error: ") &&
           !startsWith(m, "\npellork: Internal error: unsimplified opcode: ");
}

struct Run {
    int status;
    std::string out, err;
};

Run runOnce(const std::vector<std::string>& args, const uint8_t* text, size_t size) {
    resetFile(gIn);
    resetFile(gOut);
    resetFile(gErr);
    writeFile(gIn, text, size);
    int status = pellork::runMain(args, pellork::StdFds{gIn, gOut, gErr});
    return Run{status, readFile(gOut), readFile(gErr)};
}

Run runOnce(const std::vector<std::string>& args, const std::string& text) {
    return runOnce(args, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A disagreement between two ways of doing the same work; `detail` is the
// statement read, or the failure of the way checked.
[[noreturn]] void mismatch(const char* what, std::string_view detail) {
    std::fprintf(stderr, "\n==== pellork fuzz check failed: %s\n==== at: `%.*s'\n====\n", what,
                 static_cast<int>(detail.size()), detail.data());
    __builtin_trap();
}

// The lines a reading stage gives, and the failure that ends it.
struct ReadRun {
    std::vector<pellork::AsmLine> lines;
    std::string failure;
    bool failed = false;
};

ReadRun drainReader(pellork::Generator<pellork::AsmLine> g) {
    ReadRun r;
    try {
        while (pellork::AsmLine* l = g.pull()) r.lines.push_back(std::move(*l));
    } catch (const pellork::RunFailure& f) {
        r.failed = true;
        r.failure = f.message();
    }
    return r;
}

// The direct reader's instruction, or nothing when it leaves the text to the
// general reader.
std::optional<pellork::Insn> fastInsn(std::string_view text) {
    pellork::Insn insn;
    if (!pellork::fastInsnInto(text, insn)) return std::nullopt;
    return insn;
}

void checkReaders(const uint8_t* text, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(text), size);
    for (size_t start = 0; start <= all.size();) {
        size_t nl = all.find('\n', start);
        if (nl == std::string_view::npos) nl = all.size();
        // The statements of this line, as the preparser splits it.
        pellork::Generator<pellork::PreLine> statements = pellork::preparse(pellork::replay(
            std::vector<std::pair<std::int32_t, std::string>>{{1, std::string(all.substr(start, nl - start))}}));
        while (const pellork::PreLine* p = statements.pull()) {
            if (!std::holds_alternative<pellork::PreReal>(*p)) continue;
            const std::string& s = p->text();
            const std::optional<pellork::Insn> fast = fastInsn(s);
            if (!fast) continue;
            try {
                if (!(pellork::parseInsnGeneral(1, s) == *fast)) mismatch("direct reader differs", s);
            } catch (const pellork::RunFailure&) {
                mismatch("direct reader takes a statement that fails", s);
            }
        }
        start = nl + 1;
    }

    resetFile(gIn);
    writeFile(gIn, text, size);
    const ReadRun staged = drainReader(pellork::parseLines(pellork::preparse(pellork::numberFrom(1, pellork::readLines(gIn)))));
    if (lseek(gIn, 0, SEEK_SET) != 0) std::abort();
    const ReadRun fused = drainReader(pellork::readParsedLines(gIn));
    if (fused.failed != staged.failed || fused.failure != staged.failure) mismatch("fused reader fails otherwise", fused.failure);
    if (!(fused.lines == staged.lines)) mismatch("fused reader gives other lines", "");
}

// The cost-centre stage of the input, read from its start.
pellork::Generator<pellork::AsmLine> level2Ccs() {
    if (lseek(gIn, 0, SEEK_SET) != 0) std::abort();
    return pellork::attachCCsFromStart(
        pellork::annotate(pellork::use_bb(pellork::merge_bbs(pellork::simpl_wrk(0, pellork::readParsedLines(gIn))))));
}

// The final text of a level-2 program written one way, and its failure.
struct TextRun {
    std::string text, failure;
    bool failed = false;
};

void checkLevel2Text(const uint8_t* text, size_t size) {
    resetFile(gIn);
    writeFile(gIn, text, size);
    TextRun held;
    resetFile(gOut);
    {
        pellork::Output out(gOut, 1 << 12);
        try {
            pellork::writeLevel2Text(level2Ccs(), out);
        } catch (const pellork::RunFailure& f) {
            held.failed = true;
            held.failure = f.message();
        }
        out.flush();
    }
    held.text = readFile(gOut);

    TextRun lines;
    try {
        pellork::Generator<pellork::AsmLine> g = pellork::peephole(pellork::synthLevel2(level2Ccs()));
        while (pellork::AsmLine* l = g.pull()) {
            const pellork::Pseudo* p = std::get_if<pellork::Pseudo>(l);
            if (p && pellork::isStabDirective(p->text)) continue;
            lines.text += pellork::toText(
                [&](pellork::TextBuffer& b) { pellork::printAsmLine(b, pellork::PPMode::PPFinal, *l); });
            lines.text += '\n';
        }
    } catch (const pellork::RunFailure& f) {
        lines.failed = true;
        lines.failure = f.message();
    }
    if (held.failed != lines.failed || held.failure != lines.failure)
        mismatch("level 2 held as text fails otherwise", held.failure);
    if (held.text != lines.text) mismatch("level 2 held as text writes other text", "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gIn = makeMemFile("pellork-stdin");
    gOut = makeMemFile("pellork-stdout");
    gErr = makeMemFile("pellork-stderr");
    gHook[1] = readPath(std::string(PELLORK_FUZZ_HOOK_DIR) + "/zorvane_hooks1_x86.s");
    gHook[2] = readPath(std::string(PELLORK_FUZZ_HOOK_DIR) + "/zorvane_hooks2_x86.s");
    gStrict = envSet("PELLORK_FUZZ_STRICT");
    gRoundTrip = envSet("PELLORK_FUZZ_ROUNDTRIP");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t b0 = size > 0 ? data[0] : 0;
    uint8_t b1 = size > 1 ? data[1] : 0;
    const uint8_t* text = size > 2 ? data + 2 : data + size;
    size_t textSize = size > 2 ? size - 2 : 0;

    int level = b0 % 3;
    bool verbose = (b0 & 4) != 0;
    std::vector<std::string> args{PELLORK_FUZZ_HOOK_DIR, "--level" + std::to_string(level)};
    if (verbose) args.emplace_back("-v");
    bool anyDump = false;
    for (int i = 0; i < 9; ++i) {
        bool on = i < 8 ? ((b1 >> i) & 1) != 0 : (b0 & 8) != 0;
        if (on) {
            args.emplace_back(kDumpFlags[i]);
            anyDump = true;
        }
    }

    checkReaders(text, textSize);
    if (gStrict) checkLevel2Text(text, textSize);

    Run r = runOnce(args, text, textSize);
    if (r.status == 0) {
        if (verbose && !endsWith(r.err, "pellork-0.01: done\n")) fail("-v run without the closing report", 0, args, r.err);
        if (!endsWith(r.out, gHook[level])) fail("output does not end with the hook text", 0, args, r.err);
    } else if (r.status == 1) {
        if (r.err.find("\nFail: ") == std::string::npos) fail("status 1 without a failure report", 1, args, r.err);
        if (!endsWith(r.err, "\n")) fail("failure report not ended by a newline", 1, args, r.err);
        if (gStrict) {
            std::string_view m = failureMessage(r.err);
            if (!knownFailureForm(m)) fail("failure message of no known form", 1, args, r.err);
            if (unexpectedInternalError(m)) fail("internal error", 1, args, r.err);
        }
    } else {
        fail("exit status neither 0 nor 1", r.status, args, r.err);
    }

    if (gStrict && level > 0 && !anyDump) {
        std::vector<std::string> staged = args;
        for (const char* d : {"--ddump-preparsed", "--ddump-ident-bbs", "--ddump-synth"}) staged.emplace_back(d);
        Run s = runOnce(staged, text, textSize);
        if (s.status != r.status) fail("the staged way ends otherwise", s.status, staged, s.err);
        if (r.status == 0 && s.out != r.out) fail("the staged way writes other output", 0, staged, s.err);
    }

    if (gRoundTrip && r.status == 0 && level == 0 && !anyDump) {
        // The debugging directives are dropped only when the text is written,
        // so the first rerun may legitimately differ (a prefix or a counter
        // increment that a directive kept apart now meets its partner); from
        // then on the text must stay as it is.
        const std::vector<std::string> again{PELLORK_FUZZ_HOOK_DIR, "--level0"};
        Run r2 = runOnce(again, r.out);
        if (r2.status != 0) fail("level-0 output is not accepted again", r2.status, again, r2.err);
        Run r3 = runOnce(again, r2.out);
        if (r3.status != 0) fail("level-0 output is not accepted again", r3.status, again, r3.err);
        if (r3.out != r2.out) fail("level-0 output changes when run again", 0, again, r3.err);
    }
    return 0;
}
