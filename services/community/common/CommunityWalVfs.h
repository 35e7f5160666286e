#pragma once

// An SQLite file system over the platform's own ("unix") that writes a transaction's
// write-ahead log in one system call instead of two per page.
//
// SQLite writes each frame of the log as two calls, its 24-byte header and then the page, so a
// transaction that changes 28 pages makes 56 calls, and a call costs several microseconds on a
// virtual machine. This layer gathers the frames a transaction adds to the log and writes them
// out together when the transaction's commit frame is complete (the frame whose header carries
// the database size), before anything reads, syncs, sizes or truncates the log, and whenever
// 124 KiB have gathered. A write over a frame already in the log goes out at once. SQLite makes
// a transaction visible to other connections only after its commit frame is written, so they
// never read a frame that is still gathered here.
//
// Gathered bytes never outlive the write transaction that made them: what a transaction
// gathered and did not commit (its frames spilled from a full page cache, then rolled back) is
// dropped when the connection gives up the log's write lock, which the layer sees on the
// database file it also stands in front of. Another connection, in this process or another,
// may write its own commits at those places as soon as the lock is free. Every other file and
// every other call goes straight to the platform's layer.
//
// Every store opens through this layer, and the layer opens every file of a store only as
// CommunityStoreFiles allows: a regular file with one name, reached through no link at its
// own name and never waited on.
class CommunityWalVfs {
public:
    // The name to open a connection with (sqlite3_open_v2's last argument); registered on the
    // first call. Empty when it could not be registered: no store opens then.
    static const char* name();
};
