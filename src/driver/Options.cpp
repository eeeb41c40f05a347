#include "driver/Options.h"

#include <algorithm>

namespace pellork {

Options parseOptions(const std::vector<std::string>& flags) {
    auto given = [&](std::string_view f) { return std::find(flags.begin(), flags.end(), f) != flags.end(); };
    Options o;
    if (given("--level0")) o.level = 0;
    else if (given("--level1")) o.level = 1;
    else if (given("--level2")) o.level = 2;
    o.verbose = given("-v");
    const auto& dumps = validDumpFlags();
    for (std::size_t i = 0; i < dumps.size(); ++i) o.dumps[i] = given(dumps[i].flag);
    for (const auto& f : flags)
        if (f.rfind("--ddump-", 0) == 0 && !isValidDumpFlag(f)) o.badDumpFlags.push_back(f);
    return o;
}

}  // namespace pellork
