#include "reader/ParseStage.h"

#include <optional>
#include <string>
#include <utility>

#include "model/Show.h"
#include "reader/FastInsn.h"
#include "reader/Lexer.h"
#include "reader/Parsers.h"

namespace pellork {

namespace {

[[noreturn]] void syntaxError(std::int32_t n, std::string_view s) {
    std::string m = "(stdin):";
    m += showInt(n);
    m += ": syntax error on `";
    m += s;
    m += "'\n";
    bad(m);
}

}  // namespace

Insn parseInsnGeneral(std::int32_t n, std::string_view s) {
    const Tokens toks = lexer(s);
    try {
        auto op = pOpcode(toks, 0);
        if (!op) syntaxError(n, s);
        auto ops = pOperands(toks, op->rest);
        // Asking for the token behind the operands raises a pending
        // lexical error that lies there.
        if (toks.at(ops->rest)) syntaxError(n, s);
        // The whole statement was read, so every register token is exactly
        // one register field, in field order: resolve them now, in order.
        toks.forEach([](const Token& t) {
            if (t.kind == TokenKind::LReg) findReg(t.text);
        });
        return Insn{someAnnsNone(), op->value, std::move(ops->value)};
    } catch (const NestingTooDeep&) {
        std::string m = "(stdin):";
        m += showInt(n);
        m += ": expression nested too deeply";
        bad(m);
    }
}

Insn parseInsn(std::int32_t n, std::string_view s) {
    Insn insn;
    if (!fastInsnInto(s, insn)) insn = parseInsnGeneral(n, s);
    return insn;
}

AsmLine parseLine(PreLine&& p) {
    return std::visit(
        [](auto&& x) -> AsmLine {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, PrePseudo>) return Pseudo{x.line, std::move(x.text)};
            else if constexpr (std::is_same_v<T, PreLabel>) return Label{x.line, std::move(x.text)};
            else return Real{x.line, NoCC{}, parseInsn(x.line, x.text)};
        },
        std::move(p));
}

Generator<AsmLine> parseLines(Generator<PreLine> statements) {
    while (auto p = statements.pull()) co_yield parseLine(std::move(*p));
}

}  // namespace pellork
