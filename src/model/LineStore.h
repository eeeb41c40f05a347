#pragma once
// A compact store of lines: a stage that must be held in full (level 2
// holds the whole attributed program before its first output line) is kept
// as bytes, a few times smaller than the lines themselves, and replayed as
// the very same values.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

class LineStore {
public:
    void push(const AsmLine& l);
    std::size_t size() const { return count_; }
    std::size_t bytes() const { return buf_.size(); }
    // Replays the lines in order, consuming the store.
    Generator<AsmLine> replay();

private:
    void putU(std::uint64_t v);
    void putS(std::int64_t v) { putU((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void putStr(const std::string& s);
    void putName(const std::string& s);  // an interned cost-centre name
    void putConst(const Const& c);
    void putUF(const UnsignedFormula& f);
    void putAddrMode(const AddrMode& m);
    void putOperand(const Operand& o);
    void putAnnotation(const Annotation& a);

    std::string buf_;
    std::size_t count_ = 0;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::uint32_t> nameIndex_;
};

}  // namespace pellork
