#pragma once
// The name and version the program reports itself by (-v). The version is
// the project's, set in CMakeLists.txt and handed to every source as
// PELLORK_VERSION.
#include <string_view>

namespace pellork {

inline constexpr std::string_view kNameAndVersion = "pellork-" PELLORK_VERSION;

}  // namespace pellork
