#pragma once

#include <memory>

#include <nlohmann/json.hpp>

namespace lx {
class ViewController;
}
class WAddFeedDelegate;

// The one place the post tab pages make their structured-post composers. Each answers the
// composer to push, or nothing while that composer is not part of the program.
struct WFeedComposers {
    static std::shared_ptr<lx::ViewController> itemBuild(
        const std::shared_ptr<nlohmann::json>& hero);
    static std::shared_ptr<lx::ViewController> skillCombo(
        const std::shared_ptr<nlohmann::json>& hero);
    static std::shared_ptr<lx::ViewController> lineup(int team_type);
    static std::shared_ptr<lx::ViewController> teamUp();
};
