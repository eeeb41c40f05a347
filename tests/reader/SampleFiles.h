#pragma once
// The whole-run inputs the reader tests read: the bundled example, every
// golden case's input and the driver's compiler-output fixtures.
#include <filesystem>
#include <string>
#include <vector>

namespace pellork::testing {

inline std::vector<std::string> sampleFiles() {
    namespace fs = std::filesystem;
    const std::string source = PELLORK_SOURCE_DIR;
    std::vector<std::string> files = {source + "/examples/sum.s"};
    for (const auto& e : fs::directory_iterator(source + "/tests/golden/cases"))
        if (fs::exists(e.path() / "input")) files.push_back((e.path() / "input").string());
    for (const auto& e : fs::directory_iterator(source + "/tests/driver/fixtures"))
        if (e.path().extension() == ".s") files.push_back(e.path().string());
    return files;
}

}  // namespace pellork::testing
