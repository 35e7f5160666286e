// Versions come from the online configuration and the user defaults: the comparison and the
// check that lets a version name a file must take any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gamedata/WComFunc.h"
#include "gamedata/WGlobalDataMng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The two versions are the input's halves around its first newline.
    const size_t split = input.find('\n');
    const std::string a = input.substr(0, split);
    const std::string b = split == std::string::npos ? std::string() : input.substr(split + 1);
    const int forward = WComFunc::comp_v_v2(a, b);
    const int backward = WComFunc::comp_v_v2(b, a);
    if (forward != -backward || WComFunc::comp_v_v2(a, a) != 0)
        __builtin_trap();
    WGlobalDataMng::is_safe_version(a);
    return 0;
}
