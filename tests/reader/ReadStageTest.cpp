// The fused reading stage against the stages it stands for: on the sample
// inputs and on texts made to reach the corners (block boundaries, a last
// line without newline, carriage returns, several statements on a line, a
// failing statement between good ones) both give the same lines in the same
// order and end with the same failure at the same point.
#include <gtest/gtest.h>

#include "SampleFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "reader/LineReader.h"
#include "reader/ParseStage.h"
#include "reader/Preparser.h"
#include "reader/ReadStage.h"
#include "reader/ReaderTestUtil.h"
#include "support/RunStage.h"

namespace pellork {
namespace {

using testing::Pulled;
using testing::pullAll;

const std::string kSource = PELLORK_SOURCE_DIR;

// The text in a temporary file, open for reading from its start.
class TextFile {
public:
    explicit TextFile(const std::string& text) {
        f_ = std::tmpfile();
        if (!f_) throw std::runtime_error("tmpfile");
        std::fwrite(text.data(), 1, text.size(), f_);
        std::fflush(f_);
        std::rewind(f_);
    }
    ~TextFile() { std::fclose(f_); }
    int fd() const { return ::fileno(f_); }
    void rewind() const {
        std::rewind(f_);
        ::lseek(fd(), 0, SEEK_SET);
    }

private:
    std::FILE* f_;
};

void expectSame(const std::string& text, const std::string& what) {
    TextFile file(text);
    const Pulled staged = pullAll(parseLines(preparse(numberFrom(1, readLines(file.fd())))));
    file.rewind();
    const Pulled fused = pullAll(readParsedLines(file.fd()));
    EXPECT_EQ(fused.failure, staged.failure) << what;
    ASSERT_EQ(fused.lines.size(), staged.lines.size()) << what;
    for (std::size_t i = 0; i < fused.lines.size(); ++i)
        ASSERT_EQ(fused.lines[i], staged.lines[i]) << what << ": line " << i;
}

TEST(ReadStage, SameAsTheStagesOnTheSamples) {
    const std::vector<std::string> files = pellork::testing::sampleFiles();
    ASSERT_GT(files.size(), 30u);
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        expectSame(ss.str(), f);
    }
}

TEST(ReadStage, SameAsTheStagesOnEdges) {
    const std::size_t kBlock = 1 << 16;
    const std::string pad(kBlock - 7, ' ');
    const std::string longDirective = "\t.ascii \"" + std::string(3 * kBlock, 'x') + "\"\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"blank lines", "\n\n \t\n"},
        {"no final newline", "\tmovl %eax, %ebx\n\tret"},
        {"carriage returns", "\tmovl %eax, %ebx\r\n.L2:\r\n\t.text\r\n\tleave\r"},
        {"statements on a line", "a: b: movl %eax,%ebx; ret;  .x;y\nc:d\n x: .y: ;;ret;\n"},
        {"comments", "# one\n\tmovl $1, %eax # two\n\t#three\n"},
        {"statement across a block boundary", pad + "\tmovl -24(%ebp), %eax\n\tret\n"},
        {"label across a block boundary", std::string(kBlock - 2, '\n') + ".L57:\n\tret\n"},
        {"line longer than a block", longDirective + "\tret\n" + longDirective},
        {"boundary on a newline", std::string(kBlock - 1, ' ') + "\n\tleave\n"},
        {"syntax error mid-way", "\tmovl %eax, %ebx\n.L1:\n\tmovl %eax,\n\tret\n"},
        {"lexical error mid-way", "\tpushl %ebp\n\tmovl %eax, @x\n\tret\n"},
        {"unknown register text", "\tfstp %st(1)\n\tfstp %st(9)\n"},
        {"unknown mnemonic", "\tret\n\tfrobl %eax\n"},
        {"failure past a block", pad + "\tret\n\tmovl %eax,\n"},
        {"failure in the last line", "\tret\n\tmovl (%eax"},
    };
    for (const auto& c : cases) expectSame(c.text, c.what);
}

}  // namespace
}  // namespace pellork
