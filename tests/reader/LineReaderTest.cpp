#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "reader/LineReader.h"
#include "support/Drain.h"

using namespace pellork;

namespace {

// The lines of a text split the plain way: at every '\n', the piece behind
// the last one a line only when it is not empty.
std::vector<std::string> splitPlainly(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// The lines readLines gives for the text, read from a file.
std::vector<std::string> readFrom(const std::string& text) {
    char name[] = "/tmp/pellork-lines-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
    ::lseek(fd, 0, SEEK_SET);
    std::vector<std::string> out = drain(readLines(fd));
    ::close(fd);
    ::unlink(name);
    return out;
}

}  // namespace

// Lines within a block, lines that cross the boundaries of the blocks the
// input is read in, lines longer than a block, carriage returns, empty lines
// and a last line without its newline.
TEST(ReadLines, SplitsAtNewlinesOnlyAcrossBlocks) {
    std::vector<std::string> texts = {"", "a", "a\n", "\n", "\n\n", "a\n\nb", "x\r\ny\r", "\r\n\r",
                                      std::string(70000, 'L') + "\ntail", std::string(65535, 'a') + "\nb\n",
                                      std::string(65536, 'a') + "\nb",
                                      std::string(65537, 'a') + "\n" + std::string(200000, 'c')};
    std::string many;
    for (int i = 0; i < 30000; ++i) many += "\tmovl $" + std::to_string(i) + ",%eax\n";
    texts.push_back(many);
    texts.push_back(many + "no newline");
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 % 256);
    texts.push_back(bytes);
    for (const auto& t : texts) EXPECT_EQ(readFrom(t), splitPlainly(t)) << t.size();
}

TEST(NumberFrom, PairsEachLineWithItsNumber) {
    auto numbered = drain(numberFrom(1, replay(std::vector<std::string>{"x", "y", "z"})));
    ASSERT_EQ(numbered.size(), 3u);
    EXPECT_EQ(numbered[2], (std::pair<std::int32_t, std::string>{3, "z"}));
    EXPECT_TRUE(drain(numberFrom(1, replay(std::vector<std::string>{}))).empty());
}

TEST(NumberFrom, NumberingPastTheLargestIntegerEndsTheRun) {
    auto g = numberFrom(INT32_MAX - 1, replay(std::vector<int>{10, 20, 30}));
    EXPECT_EQ(g.next()->first, INT32_MAX - 1);
    EXPECT_EQ(g.next()->first, INT32_MAX);
    try {
        g.next();
        ADD_FAILURE() << "a third element was numbered";
    } catch (const RunFailure& f) {
        EXPECT_EQ(f.message(), "\npellork: Bad input: numberFrom: more than 2147483647 lines\n");
    }
    // Exactly at the limit nothing fails.
    EXPECT_EQ(drain(numberFrom(INT32_MAX, replay(std::vector<int>{1}))).size(), 1u);
}
