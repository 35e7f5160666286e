/*
 * Checks the topic chooser and its table row. The chooser is pushed on a navigation stack over a
 * seeded community; its asynchronous load fills dataArray, and selecting a row hands that topic to
 * the block given at creation while the chooser stays on top. The row cell puts a topic's name
 * between hashes and falls back to a fixed description when it has none.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComEditTopicsTableViewCell.h"
#include "community/editors/KXComEditTopicsViewController.h"
#include "community/foundation/KXComNavigationController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityTopic.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

using KXComEditTopicsViewControllerTest = KXComUiTest;

TEST_F(KXComEditTopicsViewControllerTest, EveryPickRunsTheBlockAndTheChooserStays) {
    use_seeded_community();
    std::vector<std::string> picked;
    auto chooser = KXComEditTopicsViewController::initWithTopicSelectedComplectionBlock(
        [&](const std::shared_ptr<CommunityTopic>& topic) { picked.push_back(topic->name); });
    auto root = ViewController::make<ViewController>();
    auto navigation = ViewController::make<KXComNavigationController>(root);
    window().set_root_view_controller(navigation);
    navigation->push(chooser, false);
    settle();
    // The topics arrive after the push; the wait ends once dataArray holds some.
    ASSERT_TRUE(wait_for([&] { return !chooser->dataArray.empty(); }));
    settle();
    auto first = std::dynamic_pointer_cast<CommunityTopic>(chooser->dataArray.front());
    for (int i = 0; i < 2; ++i)
        chooser->did_select_row_at(*chooser->tableView(), IndexPath::for_row(0, 0));
    EXPECT_EQ(picked, (std::vector<std::string>{first->name, first->name}));
    EXPECT_EQ(navigation->top_view_controller(), chooser);
    // Pushed again, it shows what it loaded at once.
    navigation->pop(false);
    // Pushed again, the data from the first load is there after a single settle.
    navigation->push(chooser, false);
    settle();
    EXPECT_FALSE(chooser->dataArray.empty());
}

TEST_F(KXComEditTopicsViewControllerTest, ARowShowsTheNameBetweenHashesAndADescription) {
    auto cell = View::make<KXComEditTopicsTableViewCell>(375);
    auto topic = std::make_shared<CommunityTopic>();
    topic->name = "A";
    cell->setWithTopic(topic);
    EXPECT_EQ(cell->labelName()->text(), "#A#");
    EXPECT_EQ(cell->labelDesc()->text(), "该话题没有描述");
    topic->descriptor = "说明";
    cell->setWithTopic(topic);
    EXPECT_EQ(cell->labelDesc()->text(), "说明");
    // A null topic blanks both labels instead of keeping the last topic's text.
    cell->setWithTopic(nullptr);
    EXPECT_EQ(cell->labelName()->text(), "");
    EXPECT_EQ(cell->labelDesc()->text(), "");
}

}  // namespace
}  // namespace lx::test
