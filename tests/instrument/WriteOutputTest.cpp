#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "instrument/FinalLine.h"
#include "instrument/RepeatedInsnText.h"
#include "instrument/WriteOutput.h"
#include "model/HookSource.h"
#include "model/Output.h"
#include "Lines.h"
#include "support/RunStage.h"

using namespace pellork;
using namespace pellork::testing;

namespace {

// A temporary file, removed at the end of the test.
class TempFile {
public:
    explicit TempFile(const std::string& contents = "") {
        char name[] = "/tmp/pellork-render-XXXXXX";
        fd_ = ::mkstemp(name);
        path_ = name;
        if (::write(fd_, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) std::abort();
    }
    ~TempFile() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    std::string read() const {
        std::string out, block(4096, '\0');
        int fd = ::open(path_.c_str(), O_RDONLY);
        for (ssize_t r; (r = ::read(fd, block.data(), block.size())) > 0;) out.append(block.data(), r);
        ::close(fd);
        return out;
    }

private:
    int fd_;
    std::string path_;
};

std::vector<AsmLine> program() {
    return {Pseudo{1, "\t.stabs \"x.c\",100,0,0,.Ltext0"},
            Pseudo{2, ".file \"x.c\""},
            Pseudo{3, ".stabn 68,0,4,.LM1"},
            Label{4, ".stabby:"},
            Pseudo{5, "  # .stabs in a comment"},
            Pseudo{6, "\t.sta"},
            Pseudo{7, " \t.stab"},
            realLine(8, annotatedInsn("movl %eax,%ebx")),
            realLine(9, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 9, "f")),
            realLine(10, parsedInsn("ret"))};
}

const std::string kProgramText =
    ".file \"x.c\"\n.stabby:\n  # .stabs in a comment\n\t.sta\n\tmovl %eax,%ebx\n\tmovl 8(%ebp),%eax\n\tret\n";

std::string written(std::vector<AsmLine> lines, HookSource& hook) {
    TempFile out;
    Output o(out.fd(), 16);  // a small buffer: lines go out as they are produced
    writeOutput(replay(std::move(lines)), hook, o, o, false);
    o.flush();
    return out.read();
}

}  // namespace

TEST(WriteOutput, ProgramThenHookTextUnchanged) {
    TempFile hookFile("\t.data\nzorvane_hook_Rd4:\n\tret");  // no final newline
    HookSource hook = HookSource::open(hookFile.path());
    EXPECT_EQ(written(program(), hook), kProgramText + "\t.data\nzorvane_hook_Rd4:\n\tret");
}

TEST(WriteOutput, EmptyProgramGivesTheHookTextAlone) {
    TempFile hookFile("# hooks\n");
    HookSource hook = HookSource::open(hookFile.path());
    EXPECT_EQ(written({Pseudo{1, "\t.stabs \"x\",1"}}, hook), "# hooks\n");
    HookSource none;
    EXPECT_EQ(written({}, none), "");
    EXPECT_EQ(written(program(), none), kProgramText);
}

TEST(WriteOutput, FailureStopsTheTextAndTheHook) {
    TempFile hookFile("HOOK\n");
    HookSource hook = HookSource::open(hookFile.path());
    TempFile out;
    Output o(out.fd(), 1 << 16);
    std::string msg = failureOf([&] {
        writeOutput(linesThenFail({Pseudo{1, "a"}, Pseudo{2, "b"}}, "stop"), hook, o, o, false);
    });
    EXPECT_EQ(msg, "stop");
    o.flush();
    EXPECT_EQ(out.read(), "a\nb\n");
}

TEST(WriteOutput, VerboseReportsDoneAfterTheOutput) {
    TempFile hookFile("HOOK\n");
    HookSource hook = HookSource::open(hookFile.path());
    TempFile out, err;
    Output o(out.fd(), 1 << 16);
    Output e(err.fd(), 1 << 16);
    writeOutput(replay(std::vector<AsmLine>{Pseudo{1, "a"}}), hook, o, e, true);
    // Standard output was flushed before the report was written, and the
    // report went to the run's own error stream.
    std::string outBeforeFlush = out.read();
    EXPECT_EQ(outBeforeFlush, "a\nHOOK\n");
    EXPECT_EQ(err.read(), "pellork-0.01: done\n");

    // Without -v nothing goes to standard error.
    TempFile err2;
    Output e2(err2.fd(), 1 << 16);
    HookSource none;
    writeOutput(replay(std::vector<AsmLine>{Pseudo{1, "a"}}), none, o, e2, false);
    e2.flush();
    EXPECT_EQ(err2.read(), "");
}

namespace {

// Instructions the program makes itself: they share operand lists.
AsmLine made(Opcode op, const SharedVec<Operand>& ops) { return Real{0, NoCC{}, Insn{DontAnnMe{}, op, ops}}; }

// Lines made one at a time, each with a fresh operand list of its own that
// is gone once the line is written: the next list may take its memory.
Generator<AsmLine> freshListsOneByOne(int n) {
    for (int i = 0; i < n; ++i) {
        AsmLine l = made(Opcode::O_addl, SharedVec<Operand>({OP_LIT{constOf(posNum(std::to_string(i)))},
                                                             OP_D{constOf(posName("zorvane_icount"))}}));
        co_yield std::move(l);
    }
}

}  // namespace

// Texts remembered for repeated instructions are those of the lines
// themselves: the same list under another opcode, other lists, input
// instructions that share a list, and lists made and dropped one by one.
TEST(WriteOutput, RepeatedInstructionsAgreeWithTheirOwnText) {
    SharedVec<Operand> counter({OP_LIT{constOf(posNum("1"))}, OP_D{constOf(posName("zorvane_icount"))}});
    SharedVec<Operand> carry({OP_LIT{constOf(posNum("0"))}, OP_D{Const{{posNum("4"), posName("zorvane_icount")}}}});
    SharedVec<Operand> save({OP_REG{Register::EAX}});
    Insn input = annotatedInsn("addl $1,zorvane_icount");
    std::vector<AsmLine> lines;
    for (int round = 0; round < 3; ++round) {
        lines.push_back(made(Opcode::O_addl, counter));
        lines.push_back(made(Opcode::O_adcl, carry));
        lines.push_back(made(Opcode::O_subl, counter));
        lines.push_back(made(Opcode::O_pushl, save));
        lines.push_back(made(Opcode::O_popl, save));
        lines.push_back(made(Opcode::O_pushfl, {}));
        // An input instruction holding a shared list is written from its own fields.
        lines.push_back(Real{1, NoCC{}, Insn{input.anns, Opcode::O_addl, carry}});
        lines.push_back(Pseudo{2, "\t.stabn 68,0,1,.LM1"});
        lines.push_back(Label{3, ".LM1:"});
    }
    std::string expected;
    for (const auto& l : lines)
        if (std::get_if<Pseudo>(&l) == nullptr || !isStabDirective(std::get<Pseudo>(l).text))
            expected += ppAsmLineFinal(l) + "\n";
    HookSource none;
    EXPECT_EQ(written(lines, none), expected);

    std::string counted;
    for (int i = 0; i < 200; ++i) counted += "\taddl $" + std::to_string(i) + ",zorvane_icount\n";
    TempFile out;
    Output o(out.fd(), 64);
    writeOutput(freshListsOneByOne(200), none, o, o, false);
    o.flush();
    EXPECT_EQ(out.read(), counted);
}

// Every opcode written without operands, and with one, gives its final text.
TEST(WriteOutput, EveryOpcodeAgreesWithItsFinalText) {
    std::vector<AsmLine> lines;
    std::string expected;
    for (int o = 0; o < kOpcodeCount; ++o) {
        for (AsmLine l : {made(opcodeFromOrdinal(o), {}),
                          made(opcodeFromOrdinal(o), SharedVec<Operand>({OP_REG{Register::ECX}}))}) {
            expected += ppAsmLineFinal(l) + "\n";
            lines.push_back(std::move(l));
        }
    }
    HookSource none;
    EXPECT_EQ(written(lines, none), expected);
}
