#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/WItemDataMng.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class ScrollView;
class View;
}  // namespace lx
class WImageButton;

// One item on one scrolling page: its head block (picture, name, total price, category tags,
// properties), a box with the items it goes into, then its synthesis tree drawn top-down from
// the item to the items it is built from, level by level, with connecting lines. Every other
// item shown opens its own detail. The opener sets the record before the view loads and pushes
// the screen; the page is drawn once.
class WItemDetailViewController : public WBaseViewController {
public:
    // One node of the synthesis tree. A node owns its children; it only watches the button that
    // draws it, and the button carries the item record, not the node, so neither keeps the
    // other alive.
    struct TreeNode {
        WItemDataMng::Record item;
        // 1 for the shown item, 2 for its components, and so on.
        int level = 1;
        // In the order of the item's component keys; empty for an item built from nothing.
        std::vector<std::shared_ptr<TreeNode>> children;
        // Width in leaf columns, cached by get_one_tree_wide.
        std::optional<int> tree_wide;
        std::weak_ptr<WImageButton> node_btn;
    };
    // The nodes of each level, by level number; its size is the tree's depth.
    using LevelTable = std::map<int, std::vector<std::shared_ptr<TreeNode>>>;

    // Items are drawn at most this many levels deep, and a tree holds at most kMaxTreeNodes
    // nodes: the component lists come from downloadable data.
    static constexpr int kMaxTreeLevel = 8;
    static constexpr std::size_t kMaxTreeNodes = 128;

    WItemDetailViewController();
    ~WItemDetailViewController() override;

    const char* class_name() const override { return "WItemDetailViewController"; }

    // The item shown; set before the view loads.
    const WItemDataMng::Record& dic_item() const { return dic_item_; }
    void set_dic_item(WItemDataMng::Record item) { dic_item_ = std::move(item); }

    const std::shared_ptr<lx::ScrollView>& tab_sv_main() const { return tab_sv_main_; }
    double fw_per_space() const { return fw_per_space_; }
    double fw_per_item() const { return fw_per_item_; }
    double fy_more() const { return fy_more_; }
    // The tree drawn last, and its levels.
    const std::shared_ptr<TreeNode>& tree_root() const { return tree_root_; }
    const LevelTable& tree_levels() const { return tree_levels_; }

    void setup_view();
    void init_main_tab();
    // Each drawing step takes the y to start at and answers the y below what it drew.
    double draw_main_info_view_view(double y, lx::View& page);
    double draw_item_super_view_view(double y, lx::View& page);
    double draw_tree_view_view(double y, lx::View& page);

    // Builds the children of a node and theirs, registering each in the level table. Never
    // descends into an item already on the path from the root (an item listed as its own
    // component, directly or through others), nor past kMaxTreeLevel or kMaxTreeNodes.
    void setup_tree_dic_tree_level(TreeNode& node, LevelTable& levels, int level);
    // The node's width in leaf columns (at least 1), cached in the node.
    static int get_one_tree_wide(TreeNode& node);
    // Draws the node and, below it, its children; answers the used width plus the node's span.
    double _draw_node_pnode_used_wide_pview_fy(TreeNode& node,
                                               const TreeNode* parent,
                                               double used_wide,
                                               lx::View& page,
                                               double fy);

    // Opens the item the button carries, unless it is the one shown.
    void actionClickItem(WImageButton& button);

    static constexpr lx::Color kTextGrey = lx::Color::rgb255(80, 80, 80);
    static constexpr lx::Color kAccent = lx::Color::rgb255(204, 84, 40);

protected:
    void view_did_load() override;

private:
    void build_children(TreeNode& node,
                        LevelTable& levels,
                        int level,
                        std::vector<std::string>& path,
                        std::size_t& node_count);
    std::shared_ptr<WImageButton> add_item_button(lx::View& page,
                                                  lx::Rect frame,
                                                  const WItemDataMng::Record& item);

    WItemDataMng::Record dic_item_;
    std::shared_ptr<lx::ScrollView> tab_sv_main_;
    double fw_per_space_ = 0;
    double fw_per_item_ = 55;
    double fy_more_ = 60;
    std::shared_ptr<TreeNode> tree_root_;
    LevelTable tree_levels_;
};
