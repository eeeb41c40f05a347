#pragma once
// Queries on an instruction's annotations.
#include <vector>

#include "model/Asm.h"

namespace pellork {

// The annotations of a set; DontAnnMe has none. Raises a pending failure.
const std::vector<Annotation>& annsOf(const AnnotationSet& s);

// True for a memory access (AnnR, AnnM, AnnW), false for a comment.
inline bool isNotAnnC(const Annotation& a) { return !std::holds_alternative<AnnC>(a); }

// Whether the set holds an access annotation. Walks only as far as the first
// access, so a failure pending behind it is not raised here.
bool hasAccessAnn(const AnnotationSet& s);

}  // namespace pellork
