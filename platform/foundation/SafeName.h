#pragma once

#include <string_view>

namespace lx {

// Guards file names that come from outside (record keys, names in the online configuration,
// versions) before they become part of a path. A safe name is one path component made of
// ASCII letters and digits, '.', '_', '-', and letters and digits of other scripts (so a
// Chinese name passes). It is not empty, short enough for FileSystem::write_file_atomic to
// write it (243 bytes), valid UTF-8, does not start with '.', and holds no "..", no '/', no
// '\\', no NUL and no other character.
class SafeName {
public:
    static bool is_safe(std::string_view name);
};

}  // namespace lx
