/*
 * Checks that WImageButton holds an arbitrary value for its click handler: a stored shared_ptr
 * keeps its record alive, o_data_as returns a pointer only for the held type, and storing a new
 * value releases the old one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/platform/ui/TouchSequence.h"
#include "toolkit/WImageButton.h"

namespace {

using lx::Rect;

TEST(WImageButtonTest, CarriesItsRecordForTheClickHandler) {
    auto root = lx::View::make(Rect(0, 0, 200, 200));
    auto button = lx::View::make<WImageButton>(Rect(20, 20, 40, 40));
    root->add_subview(button);
    auto hero = std::make_shared<const nlohmann::json>(nlohmann::json{{"key", "libai"}});
    std::weak_ptr<const nlohmann::json> weak = hero;
    button->set_o_data(hero);
    hero.reset();
    // The local pointer is gone, so only the button's stored copy can keep the record alive.
    EXPECT_FALSE(weak.expired());  // the button holds it

    std::string clicked;
    button->add_action(lx::ControlEventTouchUpInside, [&](lx::Control& sender) {
        auto& tapped = static_cast<WImageButton&>(sender);
        if (auto* record = tapped.o_data_as<std::shared_ptr<const nlohmann::json>>())
            clicked = (**record)["key"];
        // Asking for a type other than the held one gives nullptr rather than a converted value.
        EXPECT_EQ(tapped.o_data_as<std::string>(), nullptr);
    });
    lx::test::TouchSequence(*root).tap({40, 40});
    EXPECT_EQ(clicked, "libai");

    button->set_o_data(std::string("slot"));
    // Replacing the data drops the button's reference, so the record is freed.
    EXPECT_TRUE(weak.expired());
    button.reset();
}

}  // namespace
