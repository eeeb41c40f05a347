#pragma once
// The hook file: opened early, copied behind the program text late.
#include <string>

#include "model/Output.h"

namespace pellork {

// The hook file of the level: opened when the level is known, read only
// while it is copied behind the program text. Level 0 has none.
class HookSource {
public:
    HookSource() = default;  // no file: copies nothing
    static HookSource open(const std::string& path);  // an io failure if it cannot be opened
    HookSource(HookSource&& o) noexcept;
    HookSource& operator=(HookSource&& o) noexcept;
    HookSource(const HookSource&) = delete;
    ~HookSource();

    void copyTo(Output& out);

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace pellork
