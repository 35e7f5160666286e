#pragma once

#include <filesystem>
#include <vector>

// Notes every file and folder that the process flushes to disk with fsync, so a test can check
// that a write was made durable. Linking this file puts a recording fsync in front of the C
// library's for the whole test program; it still flushes.
class SyncRecorder {
public:
    // The paths synced since the last reset, in order.
    static std::vector<std::filesystem::path> synced_paths();
    static void reset();
};
