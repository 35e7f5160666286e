#pragma once

#include <cstddef>

namespace lx::test {

// The most a test reads of a fixture or of a file the code under test wrote (a picture, a log,
// a mail): far beyond any of them, so a read that answers nothing means no such file.
inline constexpr std::size_t kMaxTestFileBytes = 64 * 1024 * 1024;

}  // namespace lx::test
