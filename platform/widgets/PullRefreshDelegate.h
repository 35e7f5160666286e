#pragma once

namespace lx {

class PullRefreshView;

// Which edge of a list a pull view sits on. The values are the positions the owner is told.
enum class PullRefreshPosition { Header = 0, Footer = 1 };

// The owner of a pull view: told when a pull fires, asked whether a load is already under way
// (a pull view does not fire while one is).
class PullRefreshDelegate {
public:
    virtual ~PullRefreshDelegate() = default;

    virtual void pull_refresh_did_trigger(PullRefreshView& view, PullRefreshPosition position) = 0;
    virtual bool pull_refresh_is_loading(const PullRefreshView& view) = 0;
};

}  // namespace lx
