#pragma once

#include <functional>

namespace lx::test {

// What a new launch of the community sees: nothing in memory, the session restored from the
// client store, with the app key it had.
void relaunch_community_session();

// Runs `check` after a relaunch over each thing another program may leave at the name of the
// client store or of one of its files (a symbolic or a hard link, a FIFO, a folder, a link to
// /dev/zero), each of which keeps the store from opening; then puts the store back and
// relaunches once more. The store must exist, closed or open.
void for_each_unopenable_client_store(const std::function<void()>& check);

}  // namespace lx::test
