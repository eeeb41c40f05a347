#include "reader/ReadStage.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/FastInsn.h"
#include "reader/LineReader.h"
#include "reader/ParseStage.h"
#include "reader/Splitter.h"

namespace pellork {

namespace {

// The line of an instruction statement, its instruction read where the line
// holds it.
AsmLine realLine(std::int32_t n, std::string_view text) {
    AsmLine l(std::in_place_type<Real>, Real{n, NoCC{}, Insn{}});
    Insn& insn = std::get<Real>(l).insn;
    if (!fastInsnInto(text, insn)) insn = parseInsnGeneral(n, text);
    return l;
}

// The line of one statement, built where it will be held.
AsmLine makeLine(Cut::Kind kind, std::int32_t n, std::string_view text) {
    switch (kind) {
        case Cut::Pseudo: return AsmLine(std::in_place_type<Pseudo>, Pseudo{n, std::string(text)});
        case Cut::Label: return AsmLine(std::in_place_type<Label>, Label{n, std::string(text)});
        case Cut::Real: break;
    }
    return realLine(n, text);
}

}  // namespace

Generator<AsmLine> readParsedLines(int fd) {
    LineReader in(fd);
    std::string_view line;
    LineNumbers numbers(1);
    while (in.next(line)) {
        const std::int32_t n = numbers.take();
        Splitter split(line);
        while (auto c = split.next()) {
            AsmLine l = makeLine(c->kind, n, std::string_view(line.data() + c->begin, c->end - c->begin));
            co_yield std::move(l);
        }
    }
}

}  // namespace pellork
