#include "datascreens/WItemDetailViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "tests/datascreens/FixtureDataTest.h"
#include "toolkit/WImageButton.h"

using nlohmann::json;

namespace {
json item(const std::string& key, const std::string& child = "") {
    json record = {{"key", key},      {"name", "名" + key},
                   {"price", "100"},  {"filter", "攻击;法术"},
                   {"level", "高级"}, {"prop", "+20物理攻击"}};
    if (!child.empty())
        record["child"] = child;
    return record;
}

class WItemDetailViewControllerTest : public FixtureDataTest {
protected:
    void SetUp() override {
        FixtureDataTest::SetUp();
        json items = json::array();
        for (const char* leaf : {"l1", "l2", "l3", "l4", "l5", "l6", "m"})
            items.push_back(item(leaf));
        items.push_back(item("five", "l1;l2;l3;l4;l5"));
        items.push_back(item("six", "l1;l2;l3;l4;l5;l6"));
        items.push_back(item("gen", "a;b"));
        items.push_back(item("a", "c;d"));
        items.push_back(item("b"));
        items.push_back(item("c"));
        items.push_back(item("d"));
        // Listed as its own component, and beside a key no record has and an empty piece.
        items.push_back(item("selfish", "selfish;ghost;;l1"));
        items.push_back(item("loop1", "loop2"));
        // Keys are looked up ignoring case, so "Twin" and "twin" name one item: the lower-case
        // record, listed as its own component in capitals, reaches the other spelling.
        items.push_back(item("Twin", "l1"));
        items.push_back(item("twin", "TWIN;l2"));
        items.push_back(item("loop2", "loop1;l2"));
        for (int i = 1; i <= 12; ++i)
            items.push_back(item("d" + std::to_string(i), "d" + std::to_string(i + 1)));
        std::string twenty_fans, twenty_leaves;
        for (int i = 0; i < 20; ++i) {
            twenty_fans += "fan2;";
            twenty_leaves += "l1;";
        }
        items.push_back(item("fan", twenty_fans));
        items.push_back(item("fan2", twenty_leaves));
        for (int i = 1; i <= 7; ++i)
            items.push_back(item("p" + std::to_string(i), "m"));
        install_items(items);
    }

    std::shared_ptr<WItemDetailViewController> open(const std::string& key) {
        auto detail = lx::ViewController::make<WItemDetailViewController>();
        detail->set_dic_item(WItemDataMng::shareInstance().get_item(key));
        return push(detail);
    }

    // The picture buttons of the page in the order they were drawn: parents, then the tree
    // top-down, each node before its children.
    static std::vector<std::shared_ptr<WImageButton>> buttons(const WItemDetailViewController& d) {
        std::vector<std::shared_ptr<WImageButton>> found;
        for (const auto& view : d.tab_sv_main()->subviews()) {
            if (auto button = std::dynamic_pointer_cast<WImageButton>(view))
                found.push_back(button);
        }
        return found;
    }

    static std::string key_of(const WImageButton& button) {
        const auto* record = button.o_data_as<WItemDataMng::Record>();
        return record && *record ? (*record)->value("key", "") : "<none>";
    }

    static std::vector<std::string> keys_on(const WItemDetailViewController::LevelTable& levels,
                                            int level) {
        std::vector<std::string> keys;
        if (levels.count(level)) {
            for (const auto& node : levels.at(level))
                keys.push_back(node->item->value("key", ""));
        }
        return keys;
    }

    // The views of the page with exactly this frame.
    static int views_with_frame(const WItemDetailViewController& d, lx::Rect frame) {
        int count = 0;
        for (const auto& view : d.tab_sv_main()->subviews())
            count += view->frame() == frame;
        return count;
    }
};

TEST_F(WItemDetailViewControllerTest, TreeOnASmallPhoneWithFiveAndSixLeaves) {
    lx::Device::set_current(lx::Device::phone_small());
    auto five = open("five");
    EXPECT_DOUBLE_EQ(five->fw_per_item(), 55);
    EXPECT_DOUBLE_EQ(five->fw_per_space(), 7.5);
    auto nodes = buttons(*five);
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(key_of(*nodes[0]), "five");
    EXPECT_DOUBLE_EQ(nodes[0]->frame().mid_x(), 160);
    for (int i = 0; i < 5; ++i) {
        const auto& leaf = nodes[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(leaf->frame(), lx::Rect(7.5 + i * 62.5, nodes[0]->frame().y() + 115, 55, 55));
    }

    auto six = open("six");
    EXPECT_DOUBLE_EQ(six->fw_per_space(), 1);
    EXPECT_NEAR(six->fw_per_item(), 52.17, 0.01);
    nodes = buttons(*six);
    ASSERT_EQ(nodes.size(), 7u);
    const double w = (320.0 - 7) / 6;
    for (int i = 0; i < 6; ++i) {
        const lx::Rect frame = nodes[static_cast<std::size_t>(i) + 1]->frame();
        EXPECT_NEAR(frame.x(), 1 + i * (w + 1), 1e-9);
        EXPECT_NEAR(frame.width(), w, 1e-9);
    }
    EXPECT_NEAR(nodes[6]->frame().max_x(), 319, 1e-9);
}

TEST_F(WItemDetailViewControllerTest, ThreeLevelsOfThreeColumnsWithTheirLines) {
    auto detail = open("gen");
    EXPECT_EQ(detail->label_title()->text(), "名gen");
    const auto& levels = detail->tree_levels();
    EXPECT_EQ(levels.size(), 3u);
    EXPECT_EQ(keys_on(levels, 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(keys_on(levels, 3), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(detail->tree_root()->tree_wide, 3);

    // Gaps of (375 - 165) / 4; the leaves fall into three columns from the left edge.
    auto nodes = buttons(*detail);
    ASSERT_EQ(nodes.size(), 5u);
    std::vector<std::pair<std::string, double>> centres;
    for (const auto& node : nodes)
        centres.push_back({key_of(*node), node->frame().mid_x()});
    EXPECT_EQ(centres, (std::vector<std::pair<std::string, double>>{
                           {"gen", 187.5}, {"a", 133.75}, {"c", 80}, {"d", 187.5}, {"b", 295}}));

    // No parents: the tree starts 10 below the head block and takes 3 x 115 points.
    const double top = nodes[0]->frame().y();
    EXPECT_EQ(detail->tab_sv_main()->content_size(), lx::Size(375, top + 3 * 115));
    // Under the root a 36-point line, a bar across its children and a stub above each child.
    EXPECT_EQ(views_with_frame(*detail, lx::Rect(187.5, top + 55 + 14, 1, 36)), 1);
    EXPECT_EQ(views_with_frame(*detail, lx::Rect(133.75, top + 105, 295 - 133.75, 1)), 1);
    EXPECT_EQ(views_with_frame(*detail, lx::Rect(295, top + 105, 1, 10)), 1);
    auto name = std::find_if(detail->tab_sv_main()->subviews().begin(),
                             detail->tab_sv_main()->subviews().end(), [](const auto& view) {
                                 auto label = std::dynamic_pointer_cast<lx::Label>(view);
                                 return label && label->text() == "名c";
                             });
    ASSERT_NE(name, detail->tab_sv_main()->subviews().end());
    EXPECT_EQ((*name)->frame(), lx::Rect(80 - 27.5 - 5, top + 230 + 55 + 2, 65, 12));
}

TEST_F(WItemDetailViewControllerTest, AComponentOnItsOwnPathIsNotDescendedInto) {
    // Itself, a key no record has and an empty piece are left out; the rest is drawn.
    auto selfish = open("selfish");
    EXPECT_EQ(keys_on(selfish->tree_levels(), 2), (std::vector<std::string>{"l1"}));
    // It is also its own parent: the box shows it, and the tree holds two nodes.
    auto drawn = buttons(*selfish);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(key_of(*drawn[0]), "selfish");
    ASSERT_TRUE(driver().tap(drawn[0]));
    settle();
    EXPECT_EQ(top<WItemDetailViewController>(), selfish);

    // loop1 -> loop2 -> loop1 stops at the second loop1; loop2's other component is drawn.
    auto loop = open("loop1");
    EXPECT_EQ(loop->tree_levels().size(), 3u);
    EXPECT_EQ(keys_on(loop->tree_levels(), 3), (std::vector<std::string>{"l2"}));

    // "twin" reaches "Twin" through its own key in other letters: the same item, not drawn.
    auto twin = lx::ViewController::make<WItemDetailViewController>();
    for (const auto& record : *WItemDataMng::shareInstance().array_item()) {
        if (record->value("key", "") == "twin")
            twin->set_dic_item(record);
    }
    push(twin);
    EXPECT_EQ(keys_on(twin->tree_levels(), 2), (std::vector<std::string>{"l2"}));
    EXPECT_EQ(twin->tree_levels().size(), 2u);

    // A chain longer than the cap is cut at the last level drawn.
    auto chain = open("d1");
    EXPECT_EQ(chain->tree_levels().size(),
              static_cast<std::size_t>(WItemDetailViewController::kMaxTreeLevel));

    // 20 x 20 leaves stop at the node cap.
    auto fan = open("fan");
    std::size_t count = 0;
    for (const auto& [level, nodes] : fan->tree_levels())
        count += nodes.size();
    EXPECT_EQ(count, WItemDetailViewController::kMaxTreeNodes);
    EXPECT_EQ(buttons(*fan).size(), WItemDetailViewController::kMaxTreeNodes);
}

TEST_F(WItemDetailViewControllerTest, ParentsBoxRowsOnASmallPhone) {
    lx::Device::set_current(lx::Device::phone_small());
    auto detail = open("m");
    auto nodes = buttons(*detail);
    ASSERT_EQ(nodes.size(), 8u);
    // Six columns of 45: the seventh parent starts the second row.
    const double top = nodes[0]->frame().y() - 3;
    EXPECT_EQ(nodes[5]->frame(), lx::Rect(10 + 5 * 45, top + 3, 40, 40));
    EXPECT_EQ(nodes[6]->frame(), lx::Rect(10, top + 48, 40, 40));
    EXPECT_EQ(key_of(*nodes[6]), "p7");
    EXPECT_EQ(views_with_frame(*detail, lx::Rect(8, top, 304, 93)), 1);
    // The connector, then the tree.
    EXPECT_EQ(views_with_frame(*detail, lx::Rect(160, top + 93, 1, 10)), 1);
    EXPECT_EQ(nodes[7]->frame().y(), top + 103);
}

TEST_F(WItemDetailViewControllerTest, TapsOpenEveryItemButTheShownOne) {
    auto detail = open("a");
    auto nodes = buttons(*detail);
    ASSERT_EQ(nodes.size(), 4u);  // parent gen, then a, c and d
    ASSERT_TRUE(driver().tap(nodes[1]));
    settle();
    EXPECT_EQ(top<WItemDetailViewController>(), detail);

    ASSERT_TRUE(driver().tap(nodes[2]));
    settle();
    auto component = top<WItemDetailViewController>();
    ASSERT_NE(component, detail);
    EXPECT_EQ(component->dic_item()->value("key", ""), "c");
    EXPECT_EQ(keys_on(component->tree_levels(), 1), (std::vector<std::string>{"c"}));
    navigation_->pop(false);
    settle();

    ASSERT_TRUE(driver().tap(nodes[0]));
    settle();
    auto parent = top<WItemDetailViewController>();
    EXPECT_EQ(parent->dic_item()->value("key", ""), "gen");
    EXPECT_EQ(parent->tree_levels().size(), 3u);
}

TEST_F(WItemDetailViewControllerTest, TheScreenAndItsTreeGoWhenPopped) {
    std::weak_ptr<WItemDetailViewController> weak_detail;
    std::weak_ptr<WItemDetailViewController::TreeNode> weak_leaf;
    std::weak_ptr<WImageButton> weak_button;
    {
        auto detail = open("gen");
        weak_detail = detail;
        weak_leaf = detail->tree_levels().at(3).front();
        weak_button = weak_leaf.lock()->node_btn;
        ASSERT_FALSE(weak_button.expired());
    }
    navigation_->pop(false);
    settle();
    EXPECT_TRUE(weak_detail.expired());
    EXPECT_TRUE(weak_leaf.expired());
    EXPECT_TRUE(weak_button.expired());
}

}  // namespace
