#pragma once
// A stab argument split the general way, in two plain steps over the whole
// text: the forms the walk's field cutter must agree with.
#include <string>
#include <string_view>
#include <vector>

namespace pellork::testing {

// The text with every comma inside double quotes made an underscore.
std::string hideQuotedCommas(std::string_view s);
// The pieces between commas; a comma at the very end starts no piece.
std::vector<std::string> splitCommas(std::string_view s);

}  // namespace pellork::testing
