#pragma once

#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "services/community/CommunityListRequests.h"

// The first record a list request answers, as a list hands it to the screen that opens it;
// nothing when the list is empty or no answer comes within 30 seconds of the main loop.
template <class Record>
std::shared_ptr<Record> first_record_of(const std::shared_ptr<CommunityListRequest>& request) {
    std::shared_ptr<Record> record;
    bool done = false;
    request->fetchFirstPage([&](auto items, bool, auto) {
        if (items && !items->empty())
            record = std::dynamic_pointer_cast<Record>(items->front());
        done = true;
    });
    lx::RunLoop::main().run_until([&] { return done; }, 30);
    return record;
}
