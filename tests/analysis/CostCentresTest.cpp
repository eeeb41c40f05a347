#include "analysis/CostCentres.h"

#include <gtest/gtest.h>

#include "analysis/Lines.h"
#include "support/StabSplit.h"
#include "support/Drain.h"
#include "support/RunStage.h"

namespace pellork {
namespace {

using namespace pellork::testing;
using R = Register;
using O = Opcode;

// An instruction that reads memory, as the annotation stage leaves it.
AsmLine access(std::int32_t n = 100) {
    return annotated(n, O::O_movl, {mem("8", R::EBP), reg(R::EAX)}, {AnnR{4, mem("8", R::EBP)}});
}

// Pseudo-op lines from texts; the text "*" stands for a memory access and a
// text ending in ':' for a label.
std::vector<AsmLine> program(const std::vector<std::string>& texts) {
    std::vector<AsmLine> out;
    std::int32_t n = 1;
    for (const auto& t : texts) {
        if (t == "*") out.push_back(access(n));
        else if (!t.empty() && t.back() == ':') out.push_back(label(n, t));
        else out.push_back(pseudo(n, t));
        ++n;
    }
    return out;
}

std::vector<AsmLine> walk(std::vector<AsmLine> ls) { return drain(attachCCsFromStart(replay(std::move(ls)))); }

// The printed cost centre of every access, in order.
std::vector<std::string> charged(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& l : walk(program(texts)))
        if (const Real* r = std::get_if<Real>(&l)) out.push_back(ppCostCentre(r->cc));
    return out;
}

TEST(CostCentres, SplitCommas) {
    struct Case {
        const char* in;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"68", {"68"}},
        {"68,0,12,.LM3-main", {"68", "0", "12", ".LM3-main"}},
        {"a,", {"a"}},
        {",a", {"", "a"}},
        {",", {""}},
        {"a,,b", {"a", "", "b"}},
        {"a,,", {"a", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitCommas(c.in), c.fields) << c.in;
}

TEST(CostCentres, HideQuotedCommas) {
    EXPECT_EQ(hideQuotedCommas("\"a,b.c\",100,0"), "\"a_b.c\",100,0");
    EXPECT_EQ(hideQuotedCommas("x,\"1,2\",\"3\",4,\"5,6"), "x,\"1_2\",\"3\",4,\"5_6");
    EXPECT_EQ(hideQuotedCommas(""), "");
}

// The walk cuts a stab's first fields out of the text itself, ending at the
// argument word's first white space; they must be what the general split of
// the hidden word gives, on every text over quotes, commas, an underscore, a
// digit, a blank and a tab up to six characters long.
TEST(CostCentres, StabFieldsAgreeWithTheGeneralSplit) {
    const char alphabet[] = {'"', ',', '_', '6', ' ', '\t'};
    constexpr std::size_t kLetters = sizeof alphabet;
    std::size_t checked = 0;
    for (std::size_t len = 0; len <= 6; ++len) {
        std::size_t total = 1;
        for (std::size_t i = 0; i < len; ++i) total *= kLetters;
        for (std::size_t code = 0; code < total; ++code) {
            std::string s;
            for (std::size_t i = 0, c = code; i < len; ++i, c /= kLetters) s += alphabet[c % kLetters];
            const std::string word = s.substr(0, s.find_first_of(" \t"));
            const std::vector<std::string> general = splitCommas(hideQuotedCommas(word));
            const StabFields fast(s);
            ASSERT_EQ(fast.count(), std::min(general.size(), StabFields::kMax)) << s;
            for (std::size_t i = 0; i < fast.count(); ++i) {
                ASSERT_EQ(fast.hidden(i), general[i]) << s << " field " << i;
                // The directive tests compare raw fields with comma-free texts.
                for (const char* t : {"6", "66", "\"6\"", ""})
                    ASSERT_EQ(fast.raw(i) == t, general[i] == t) << s << " field " << i << " vs " << t;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 55987u);
    // Fields after the third are never cut out.
    EXPECT_EQ(StabFields("68,0,12,.LM3-main").count(), 3u);
    EXPECT_EQ(StabFields("\"a,b\",1,2").hidden(0), "\"a_b\"");
    EXPECT_EQ(StabFields("x,\"1,2\",\"3,4").hidden(2), "\"3_4");
    // Every white character ends the word, the no-break space too.
    EXPECT_EQ(StabFields("68,0\xA0" "12,x").count(), 2u);
    EXPECT_EQ(StabFields("68,0\v12,x").count(), 2u);
    EXPECT_EQ(StabFields("\"a b\",100").hidden(0), "\"a");
}

// Accesses between two changes of the state share one cost centre; a change
// gives the next access a new one.
TEST(CostCentres, OneCostCentreUntilTheStateChanges) {
    std::vector<AsmLine> out =
        walk(program({".stabn 68,0,3,.LM1", "*", ".LM1:", "\t.text", "*", ".stabn 68,0,4,.LM2", "*"}));
    const CostCentre& a = std::get<Real>(out[1]).cc;
    const CostCentre& b = std::get<Real>(out[4]).cc;
    const CostCentre& c = std::get<Real>(out[6]).cc;
    // One shared value: the same CC in both.
    ASSERT_TRUE(a.isCC());
    EXPECT_EQ(a.ifCC(), b.ifCC());
    EXPECT_NE(b.ifCC(), c.ifCC());
    EXPECT_EQ(ppCostCentre(b), "_unknown_file_:3 _unknown_function_");
    EXPECT_EQ(ppCostCentre(c), "_unknown_file_:4 _unknown_function_");
}

TEST(CostCentres, WorkedExampleWithDebuggingInformation) {
    std::vector<AsmLine> in = program({
        "\t.stabs \"/home/src/\",100,0,0,.Ltext0",
        "\t.stabs \"prog.c\",100,0,0,.Ltext0",
        "\t.text",
        "\t.stabs \"main:F1\",36,0,0,main",
        "main:",
        ".stabn 68,0,12,.LM3-main",
        "*",
    });
    in.insert(in.end() - 1, real(50, O::O_movl, {reg(R::EAX), reg(R::EBX)}));
    in.insert(in.end() - 1, made(51, O::O_pushfl));
    in.insert(in.end() - 1, annotated(52, O::O_pushl, {reg(R::EBP)}, {AnnW{4, mem("4", R::ESP)}}));
    in.insert(in.end() - 1, annotated(53, O::O_pushl, {reg(R::EAX)}, {AnnC{"save"}}));
    std::vector<AsmLine> out = walk(in);
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (i == 8 || i == 10) continue;
        EXPECT_EQ(out[i], in[i]) << i;  // everything else is passed on as it came
    }
    const CC want{"prog.c", LineNumber::ofInt(12), "main"};
    // The implicit stack write of pushl %ebp counts as an access.
    EXPECT_EQ(std::get<Real>(out[8]).cc, CostCentre{want});
    EXPECT_EQ(std::get<Real>(out[10]).cc, CostCentre{want});
    EXPECT_EQ(std::get<Real>(out[10]).insn, std::get<Real>(in[10]).insn);
}

TEST(CostCentres, HowTheStateChanges) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::vector<std::string> ccs;
    };
    const std::string unknown = "_unknown_file_:0 _unknown_function_";
    const std::vector<Case> cases = {
        {"no directives", {"*", "\t.text", "*"}, {unknown, unknown}},
        {"labels before a function stab",
         {"data:", "*", ".L3:", "*", "main:", "*", ".stabs \"f:F1\",36,0,0,f", "loop:", "*"},
         {"_unknown_file_:0 data", "_unknown_file_:0 data", "_unknown_file_:0 main",
          "_unknown_file_:0 f"}},
        {"leading white space",
         {"  \t.Lx:", "*", " \t g:", "*", "\t.stabn\xA0" "68,0,5,x", "*", "\v.file \"a.c\"", "*"},
         {unknown, "_unknown_file_:0 g", "_unknown_file_:5 g", "a.c:5 g"}},
        {".file until a file stab",
         {".file \"a.c\"", "*", ".file \"b.c\"", "*", ".file \"x y.c\"", "*", ".file c.c", "*",
          ".file \"", "*", ".file \"d.c\" x", "*", ".file \"\"", "*",
          ".stabs \"p.c\",100,0,0,.Ltext0", ".file \"e.c\"", "*"},
         {"a.c:0 _unknown_function_", "b.c:0 _unknown_function_", "b.c:0 _unknown_function_",
          "b.c:0 _unknown_function_", "b.c:0 _unknown_function_", "b.c:0 _unknown_function_",
          ":0 _unknown_function_", "p.c:0 _unknown_function_"}},
        {".file after an included-file stab",
         {".stabs \"i.h\",132,0,0,0", ".file \"a.c\"", "*"}, {"i.h:0 _unknown_function_"}},
        {"directory stab",
         {".stabs \"/home/src/\",100,0,0,.Ltext0", "*", ".file \"a.c\"", "*"},
         {unknown, "a.c:0 _unknown_function_"}},
        {"included files switch back and forth",
         {".stabs \"p.c\",100,0,0,.Ltext0", "*", ".stabs \"i.h\",132,0,0,0", "*",
          ".stabs \"p.c\",132,0,0,0", "*", ".stabs \"j.h\",132,0,0,0", ".stabs \"q.c\",100,0,0,x", "*"},
         {"p.c:0 _unknown_function_", "i.h:0 _unknown_function_", "p.c:0 _unknown_function_",
          "q.c:0 _unknown_function_"}},
        {"quoted names",
         {".stabs \"a,b.c\",100,0,0,.Ltext0", "*", ".stabs \"my file.c\",100,0,0,x", "*",
          ".stabs \"\",100,0,0,x", "*"},
         {"a_b.c:0 _unknown_function_", "a_b.c:0 _unknown_function_", ":0 _unknown_function_"}},
        {"function stab names",
         {".stabs \"\",36,0,0,f", "*", ".stabs \"g\",36,0,0,g", "*", ".stabs \":x\",36,0,0,h", "*",
          ".stabs \"m\"\"n:F(0,1)\",36", "*"},
         {unknown, "_unknown_file_:0 g", "_unknown_file_:0 ", "_unknown_file_:0 mn"}},
        {"line stabs",
         {".stabn 68,0,7,.LM1", "*", ".stabn 192,0,0,.LBB2", ".stabn 224,0,9,x", ".stabn 68,0",
          ".stabn", ".stabn 68 ,0,9", "*", ".stabn 68,0,(-3),x", "*"},
         {"_unknown_file_:7 _unknown_function_", "_unknown_file_:7 _unknown_function_",
          "_unknown_file_:-3 _unknown_function_"}},
        {"other directives and comments",
         {".stabd 68,0,3", "*", "# .stabn 68,0,3,x", "*", ".stabs", "*", ".stabs \"x\"", "*"},
         {unknown, unknown, unknown, unknown}},
    };
    for (const auto& c : cases) EXPECT_EQ(charged(c.texts), c.ccs) << c.what;
}

TEST(CostCentres, LineFieldsAreReadOnlyWhenUsed) {
    // A malformed line that a later one replaces before any access is never read.
    EXPECT_EQ(charged({".stabn 68,0,1x,.LM1", ".stabn 68,0,4,.LM2", "*"}),
              std::vector<std::string>{"_unknown_file_:4 _unknown_function_"});

    // One that an access uses: the walk completes, reading the line fails.
    std::vector<AsmLine> out;
    EXPECT_EQ(failureOf([&] { out = walk(program({".stabn 68,0,1x,.LM1", "*", "*"})); }), "");
    ASSERT_EQ(out.size(), 3u);
    const CostCentre& cc = std::get<Real>(out[1]).cc;
    ASSERT_TRUE(cc.isCC());
    EXPECT_EQ(cc.ifCC()->line.text(), "1x");
    EXPECT_NE(failureOf([&] { ppCostCentre(cc); }).find("1x"), std::string::npos);
    EXPECT_NE(failureOf([&] { (void)(cc == std::get<Real>(out[2]).cc); }).find("1x"), std::string::npos);
}

TEST(CostCentres, OnlyInstructionsWithAnAccessAreCharged) {
    std::vector<AsmLine> in = {
        real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)}),
        annotated(2, O::O_movl, {reg(R::EAX), reg(R::EBX)}, {}),
        made(3, O::O_popfl),
        annotated(4, O::O_pushl, {reg(R::EAX)}, {AnnC{"save"}}),
    };
    EXPECT_EQ(walk(in), in);

    // A failure pending behind the first access is not raised by the walk.
    AsmLine pend = access(5);
    std::get<SomeAnns>(std::get<Real>(pend).insn.anns).pending =
        std::make_shared<const RunFailure>(incompleteFailure("later"));
    std::vector<AsmLine> out;
    EXPECT_EQ(failureOf([&] { out = walk({pend}); }), "");
    EXPECT_TRUE(std::get<Real>(out.at(0)).cc.isCC());

    // A failure with no access in front of it is raised where the walk meets it.
    AsmLine early = annotated(6, O::O_pushl, {reg(R::EAX)}, {});
    std::get<SomeAnns>(std::get<Real>(early).insn.anns).pending =
        std::make_shared<const RunFailure>(incompleteFailure("now"));
    Generator<AsmLine> g = attachCCsFromStart(replay(std::vector<AsmLine>{access(1), early}));
    ASSERT_TRUE(g.next());
    EXPECT_EQ(failureOf([&] { g.next(); }), incompleteFailure("now").message());
}

TEST(CostCentres, StabItemText) {
    EXPECT_EQ(stabItemText(StabName{"s"}), "s");
    EXPECT_EQ(stabItemText(PlainName{"p"}), "p");
}

}  // namespace
}  // namespace pellork
