#include "community/feeds/WFeedComposers.h"

// The composers join here when they are part of the program; until then no page opens one.

std::shared_ptr<lx::ViewController> WFeedComposers::itemBuild(
    const std::shared_ptr<nlohmann::json>&) {
    return nullptr;
}

std::shared_ptr<lx::ViewController> WFeedComposers::skillCombo(
    const std::shared_ptr<nlohmann::json>&) {
    return nullptr;
}

std::shared_ptr<lx::ViewController> WFeedComposers::lineup(int) {
    return nullptr;
}

std::shared_ptr<lx::ViewController> WFeedComposers::teamUp() {
    return nullptr;
}
