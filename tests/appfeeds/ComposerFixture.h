#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "appfeeds/WAddFeedBaseViewController.h"
#include "platform/ui/ScrollView.h"
#include "tests/datascreens/DataScreenTest.h"
#include "toolkit/WBaseNavigationController.h"
#include "toolkit/WImageButton.h"

namespace lx {
class TextField;
}

// The fixture of the composer tests: the shipped game data, the embedded community with its demo
// content, a logged-in guest, and a navigation stack to push composers and their pickers on.
class ComposerFixture : public DataScreenTest, public WAddFeedDelegate {
protected:
    void SetUp() override;
    void TearDown() override;

    void didAddFeedOK(WAddFeedBaseViewController& composer) override { added.push_back(&composer); }

    void login_guest();

    template <class Composer>
    std::shared_ptr<Composer> push(std::shared_ptr<Composer> composer) {
        composer->set_delegate(std::static_pointer_cast<ComposerFixture>(self_));
        navigation_->push(composer, false);
        settle();
        return composer;
    }

    std::shared_ptr<lx::ViewController> top() const { return navigation_->top_view_controller(); }
    // The title of the picker on top ("" when the top is no picker).
    std::string top_title() const;
    // Taps the first tile of the hero or item picker on top (the tile `tile` of its first row).
    void pick_tile(int tile = 0);
    // Taps row `row` of the skill picker on top.
    void pick_skill_row(int row);
    void tap(const std::shared_ptr<lx::View>& view);
    void type(const std::shared_ptr<lx::TextField>& field, const std::string& text);
    // The text the HUD shows now ("" when hidden).
    std::string hud_text() const;
    // Taps submit and waits for the community's answer.
    void submit_and_wait(WAddFeedBaseViewController& composer);
    // The newest post text of the topic.
    std::string newest_text(const std::string& topic_id);

    std::shared_ptr<WBaseNavigationController> navigation_;
    std::vector<WAddFeedBaseViewController*> added;

private:
    // The fixture as a shared delegate (it does not own itself).
    std::shared_ptr<WAddFeedDelegate> self_;
};
