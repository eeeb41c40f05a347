#include "model/ListUtils.h"

#include "model/Show.h"

namespace pellork {

const std::vector<Annotation>& annsOf(const AnnotationSet& s) {
    // Static because a reference to it is returned and must outlive the call.
    static const std::vector<Annotation> kNone;
    if (const SomeAnns* a = std::get_if<SomeAnns>(&s)) return a->walk();
    return kNone;
}

bool hasAccessAnn(const AnnotationSet& s) {
    const SomeAnns* a = std::get_if<SomeAnns>(&s);
    if (!a) return false;
    for (const auto& x : a->anns)
        if (isNotAnnC(x)) return true;
    // Reached only when anns holds no access, so false is the answer only when nothing is pending.
    if (a->pending) throw *a->pending;
    return false;
}

std::int32_t indexOf(const std::vector<std::string>& names, std::string_view key) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == key) return static_cast<std::int32_t>(i);
    // This call must not return: no value follows it.
    internal("indexOf: " + showQuoted(key) + "\n");
}

std::vector<CostCentre> lineCCs(const std::vector<AsmLine>& lines) {
    std::vector<CostCentre> out;
    for (const auto& l : lines)
        if (const Real* r = std::get_if<Real>(&l))
            if (r->cc.isCC()) out.push_back(r->cc);
    return out;
}

}  // namespace pellork
