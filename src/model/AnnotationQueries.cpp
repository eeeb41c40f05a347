#include "model/AnnotationQueries.h"

namespace pellork {

const std::vector<Annotation>& annsOf(const AnnotationSet& s) {
    static const std::vector<Annotation> kNone;
    if (const SomeAnns* a = std::get_if<SomeAnns>(&s)) return a->walk();
    return kNone;
}

bool hasAccessAnn(const AnnotationSet& s) {
    const SomeAnns* a = std::get_if<SomeAnns>(&s);
    if (!a) return false;
    for (const auto& x : a->anns)
        if (isNotAnnC(x)) return true;
    if (a->pending) throw *a->pending;
    return false;
}

}  // namespace pellork
