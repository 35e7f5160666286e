#pragma once

#include <filesystem>
#include <vector>

// Notes every file and folder that the process flushes to disk with fsync or fdatasync, so a
// test can check that a write was made durable. Linking this file puts a recording fsync and
// fdatasync in front of the C library's for the whole test program; they still flush.
//
// It also models a power cut: once asked to keep the files of a folder, it copies each file of
// it as the file stands when it is synced, and can lay the copies out elsewhere: every file as
// of its last sync, and none that was never synced.
class SyncRecorder {
public:
    // The paths synced since the last reset, in order.
    static std::vector<std::filesystem::path> synced_paths();
    // How many times `path` was synced since the last reset.
    static int sync_count(const std::filesystem::path& path);
    // Waits until `path` has been synced `count` times since the last reset, for a sync that
    // another thread makes; false when that has not happened within ten seconds, so a test
    // whose sync never comes fails rather than hangs.
    static bool wait_for_sync_count(const std::filesystem::path& path, int count);
    // Forgets the paths and the kept copies, and stops keeping them and failing syncs.
    static void reset();
    // From now on, a sync of the file at `path` fails with EIO, as a failing disk's does: it
    // is noted but neither flushed nor kept.
    static void fail_syncs_of(const std::filesystem::path& path);

    // From now on, a file under `folder` is copied each time it is synced.
    static void keep_synced_files_under(const std::filesystem::path& folder);
    // Writes into the empty folder `to` each kept file that still exists as of its last sync,
    // under its path relative to the kept folder: what a power cut now would leave of it.
    static void lay_out_power_cut(const std::filesystem::path& to);
};
