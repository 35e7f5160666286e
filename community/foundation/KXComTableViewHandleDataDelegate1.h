#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/Error.h"
#include "services/community/CommunityObject.h"

// Receives what a community list loads. Each hook stores the rows it wants and then calls
// `finish`, which reloads the table; a hook that never calls it leaves the table as it was.
class KXComTableViewHandleDataDelegate1 {
public:
    using Finish = std::function<void()>;

    virtual ~KXComTableViewHandleDataDelegate1() = default;

    // The local page.
    virtual void handleCoreDataDataWithData_error_dataHandleFinish(
        const std::optional<CommunityItems>& items,
        const std::optional<lx::Error>& error,
        Finish finish) = 0;
    // The first server page.
    virtual void handleServerDataWithData_error_dataHandleFinish(
        const std::optional<CommunityItems>& items,
        const std::optional<lx::Error>& error,
        Finish finish) = 0;
    // A next server page.
    virtual void handleLoadMoreDataWithData_error_dataHandleFinish(
        const std::optional<CommunityItems>& items,
        const std::optional<lx::Error>& error,
        Finish finish) = 0;
};
