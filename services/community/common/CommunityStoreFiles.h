#pragma once

#include <sqlite3.h>
#include <sys/types.h>

// How SQLite reaches the files of a store: the store itself, its -wal, -shm and -journal. Each
// is opened only as a regular file with one name. A link at the name, symbolic or hard, leads
// to a file elsewhere that the store would write (its log frames, its shared memory, its
// secrets), and a FIFO or a device would hold the opening, and the thread behind it, for good:
// neither is opened, and the store cannot be. A file made new is its owner's alone (0600).
//
// SQLite's own layer ("unix") opens every file through one system call that it lets a program
// replace, the -shm file included, which it opens itself where no layer in front of it sees:
// guard() puts open() below in its place, so each file is judged on the descriptor it is opened
// as, with no moment between a look and the open. Deleting a file and asking whether it exists
// need nothing of the kind: neither opens what stands at the name, and deleting a link removes
// the link alone.
class CommunityStoreFiles {
public:
    // As open(2), never following a link at the last element and never waiting on what stands
    // there, a file made new 0600. -1 (errno EPERM) when what it opens is not a regular file
    // with one name. A folder opens read-only, as SQLite opens the folder it made a file in to
    // sync it; so do the two devices SQLite opens itself, /dev/urandom and /dev/null.
    static int open(const char* path, int flags, mode_t mode);

    // Makes the platform's layer open every file through open() above, for the whole process;
    // false when it cannot.
    static bool guard(sqlite3_vfs* platform);

    // The full name of a store's file as the platform's layer makes it, except that a link at
    // its last element is not followed: followed, it would make the link's target the store,
    // with the -wal and -shm files made beside the target.
    static int full_pathname(sqlite3_vfs* platform, const char* name, int size, char* out);
};
