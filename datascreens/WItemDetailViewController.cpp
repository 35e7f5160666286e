/*
 * Builds the item detail page once, when the view loads, as one vertical stack on a scroll view.
 * setup_view makes sure there is a record, and init_main_tab chains three drawing steps, passing
 * each one the y where the previous one ended; the final y becomes the scroll height. The tree
 * step first builds TreeNode children from the item manager's component keys and registers them in
 * tree_levels_. It then caches each node's leaf width, sizes items and gaps from the root's width,
 * and draws recursively, placing each child from its parent's button frame. Every drawn button
 * carries its record and opens that item's detail through actionClickItem.
 */
#include "datascreens/WItemDetailViewController.h"

#include <algorithm>
#include <cmath>

#include "datascreens/WDetailOpening.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "toolkit/WImageButton.h"

namespace {

// The parents' box: icons of 40 in cells of 45.
constexpr double kParentCell = 45;
constexpr double kParentIcon = 40;
// The default side of a tree node's picture.
constexpr double kNodeSize = 55;

// Makes a label with one font, colour and alignment, adds it to parent and returns it so callers
// can set more, such as the line count.
std::shared_ptr<lx::Label> add_label(lx::View& parent,
                                     lx::Rect frame,
                                     const std::string& text,
                                     const lx::Font& font,
                                     lx::Color color,
                                     lx::TextAlignment alignment = lx::TextAlignment::Left) {
    auto label = lx::View::make<lx::Label>(frame);
    label->set_font(font);
    label->set_text_color(color);
    label->set_text_alignment(alignment);
    label->set_text(text);
    parent.add_subview(label);
    return label;
}

// A line is a plain view filled with colour; a frame 1 wide or 1 high gives a vertical or
// horizontal rule.
void add_line(lx::View& parent, lx::Rect frame, lx::Color color) {
    auto line = lx::View::make(frame);
    line->set_background_color(color);
    parent.add_subview(line);
}

std::string plain(const nlohmann::json& record, const char* key) {
    return safe_html_to_text(lx::Record::string(record, key));
}

// Returns the raw string, or empty when lx::Record::string gives nothing.
std::string as_is(const nlohmann::json& record, const char* key) {
    return lx::Record::string(record, key).value_or("");
}

// The filter field's ';' separators are shown as spaces, so "a;b" becomes "a b".
std::string replace_all(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

}  // namespace

WItemDetailViewController::WItemDetailViewController() = default;

WItemDetailViewController::~WItemDetailViewController() = default;

void WItemDetailViewController::view_did_load() {
    WBaseViewController::view_did_load();
    setup_view();
}

void WItemDetailViewController::setup_view() {
    // An unset record becomes an empty object, so every later lookup finds missing keys instead of
    // dereferencing null.
    if (!dic_item_)
        dic_item_ = std::make_shared<const nlohmann::json>(nlohmann::json::object());
    setupNavBarView(lx::Record::string(*dic_item_, "name"));
    setupLeftBtn();
    init_main_tab();
    setup_bottom_banner();
}

void WItemDetailViewController::init_main_tab() {
    // The scroll view fills the space between the nav bar and the bottom banner; its content
    // height is set only after all three steps have drawn.
    tab_sv_main_ = lx::View::make<lx::ScrollView>(
        lx::Rect(0, kNavBarHeight, kWScreenW, kWScreenH - kNavBarHeight - kBottomBarHeight));
    tab_sv_main_->set_user_interaction_enabled(true);
    view()->add_subview(tab_sv_main_);
    lx::View& page = *tab_sv_main_;
    double y = draw_main_info_view_view(0, page);
    y = draw_item_super_view_view(y, page);
    y = draw_tree_view_view(y, page);
    tab_sv_main_->set_content_size(lx::Size(page.frame().width(), y));
}

double WItemDetailViewController::draw_main_info_view_view(double y, lx::View& page) {
    const nlohmann::json& item = *dic_item_;
    auto picture = lx::View::make<lx::ImageView>(lx::Rect(10, y + 10, 50, 50),
                                                 WImageMgr::item_image(as_is(item, "key")));
    picture->set_corner_radius(25);
    picture->set_clips_to_bounds(true);
    page.add_subview(picture);

    const std::string name = plain(item, "name");
    const lx::Font name_font = lx::Font::bold_system(16);
    // The name label is as wide as its text, up to 200, so the price label can start 5 points
    // after it.
    const double name_w = std::min(200.0, lx::TextLayout::measure_line(name, name_font).width);
    add_label(page, lx::Rect(75, y + 13, name_w, 20), name, name_font, kTextGrey);
    add_label(page, lx::Rect(75 + name_w + 5, y + 13, 200, 20), "总价:" + plain(item, "price"),
              lx::Font::bold_system(14), kAccent);
    add_label(page, lx::Rect(75, y + 35, kWScreenW - 85, 14),
              replace_all(plain(item, "filter"), ';', ' '), lx::Font::bold_system(14), kAccent);

    const std::string prop = plain(item, "prop");
    const lx::Font prop_font = lx::Font::system(14);
    const double prop_w = kWScreenW - 30;
    // The properties text wraps at the page width less 30, and its measured height sizes the label
    // and pushes down the separator and everything below it.
    const double prop_h = lx::TextLayout::measure(prop, prop_font, prop_w).height;
    add_label(page, lx::Rect(15, y + 65, prop_w, prop_h), prop, prop_font, lx::Color::black())
        ->set_number_of_lines(0);

    add_line(page, lx::Rect(3, y + 65 + prop_h + 3, kWScreenW - 6, 1), lx::Color::gray());
    // Returns 5 below the separator's top: with y 0 and prop_h 40, the line is at 108 and the next
    // step starts at 113.
    return y + 65 + prop_h + 3 + 5;
}

double WItemDetailViewController::draw_item_super_view_view(double y, lx::View& page) {
    const double top = y + 10;
    const auto parents = WItemDataMng::shareInstance().get_parents(as_is(*dic_item_, "key"));
    // With no parent items nothing is drawn, and the tree starts 10 below the head block.
    if (parents.empty())
        return top;
    // Columns of 45 across the page less 20, at least one. On a 320-wide screen floor(300/45)
    // gives 6, so 8 parents take 2 rows and the box is 3 + 2×45 = 93 high.
    const int columns = std::max(1, static_cast<int>(std::floor((kWScreenW - 20) / kParentCell)));
    const int rows = static_cast<int>((parents.size() + columns - 1) / columns);
    const double box_h = 3 + rows * kParentCell;

    auto box = lx::View::make(lx::Rect(8, top, kWScreenW - 16, box_h));
    box->set_background_color(lx::Color::clear());
    box->set_corner_radius(2);
    box->set_border_width(1);
    box->set_border_color(kAccent);
    page.add_subview(box);

    // Parents fill the rows left to right. With 6 columns the eighth parent (i = 7) lands at x 55
    // in the second row, at top + 48.
    for (std::size_t i = 0; i < parents.size(); ++i) {
        const double x = 10 + static_cast<double>(i % columns) * kParentCell;
        const double button_y = top + 3 + static_cast<double>(i / columns) * kParentCell;
        auto button =
            add_item_button(page, lx::Rect(x, button_y, kParentIcon, kParentIcon), parents[i]);
        button->set_corner_radius(kParentIcon / 2);
    }
    // A short connector hangs from the box's bottom at the screen's centre, where the tree root is
    // centred, and the tree starts where it ends.
    add_line(page, lx::Rect(kWScreenW / 2, top + box_h, 1, 10), lx::Color::gray());
    return top + box_h + 10;
}

double WItemDetailViewController::draw_tree_view_view(double y, lx::View& page) {
    // The tree and level table are rebuilt from scratch, so a second call draws a fresh tree
    // instead of adding to the old one.
    fy_more_ = 60;
    tree_root_ = std::make_shared<TreeNode>();
    tree_root_->item = dic_item_;
    tree_root_->level = 1;
    tree_levels_ = {{1, {tree_root_}}};
    setup_tree_dic_tree_level(*tree_root_, tree_levels_, 2);

    // The root's leaf count sets the spacing: each leaf gets kNodeSize, and there are leaves + 1
    // equal gaps. On a 320-wide screen 3 leaves give (320 − 165) / 4 = 38.75 per gap.
    const int leaves = get_one_tree_wide(*tree_root_);
    fw_per_item_ = kNodeSize;
    fw_per_space_ = (kWScreenW - kNodeSize * leaves) / (leaves + 1);
    // When 55-wide items don't fit, the gaps shrink to 1 and the items share the rest; 6 leaves on
    // a 320-wide screen give (320 − 7) / 6 ≈ 52.2.
    if (fw_per_space_ <= 0) {
        fw_per_space_ = 1;
        fw_per_item_ = (kWScreenW - (leaves + 1)) / leaves;
    }
    _draw_node_pnode_used_wide_pview_fy(*tree_root_, nullptr, 0, page, y);
    // Each level takes one item height plus the fy_more_ gap below it.
    return y + static_cast<double>(tree_levels_.size()) * (fw_per_item_ + fy_more_);
}

void WItemDetailViewController::setup_tree_dic_tree_level(TreeNode& node,
                                                          LevelTable& levels,
                                                          int level) {
    std::vector<std::string> path;
    // The path starts with the node's own key, so an item that lists itself as a component is
    // skipped.
    if (node.item)
        path.push_back(as_is(*node.item, "key"));
    // Nodes already in the table count towards kMaxTreeNodes; in a fresh table that is only the
    // root.
    std::size_t node_count = 0;
    for (const auto& [number, nodes] : levels)
        node_count += nodes.size();
    build_children(node, levels, level, path, node_count);
}

void WItemDetailViewController::build_children(TreeNode& node,
                                               LevelTable& levels,
                                               int level,
                                               std::vector<std::string>& path,
                                               std::size_t& node_count) {
    const nlohmann::json* keys =
        node.item ? lx::Record::array(*node.item, WItemDataMng::child_array_key) : nullptr;
    // With no component list, or deeper than kMaxTreeLevel, the node stays a leaf.
    if (!keys || level > kMaxTreeLevel)
        return;
    for (const auto& key : *keys) {
        // node_count is shared by the whole recursion, so once the budget is spent no branch adds
        // more nodes.
        if (node_count >= kMaxTreeNodes)
            return;
        // Keys that are not strings, and keys the item manager doesn't know, are skipped without
        // notice.
        if (!key.is_string())
            continue;
        auto item = WItemDataMng::shareInstance().get_item(key.get<std::string>());
        if (!item)
            continue;
        const std::string item_key = as_is(*item, "key");
        // Keys are compared ignoring case, so a cycle written with different capitalisation is
        // still caught.
        const bool on_path = std::any_of(path.begin(), path.end(), [&](const std::string& seen) {
            return lx::Text::equals_case_insensitive(seen, item_key);
        });
        if (on_path)
            continue;
        auto child = std::make_shared<TreeNode>();
        child->item = std::move(item);
        child->level = level;
        node.children.push_back(child);
        // Each node is registered before its own children, so every level lists its nodes in
        // depth-first order.
        levels[level].push_back(child);
        ++node_count;
        path.push_back(item_key);
        build_children(*child, levels, level + 1, path, node_count);
        // Only the path to the current node blocks repeats, so the same component under two
        // siblings is built and drawn in both branches.
        path.pop_back();
    }
}

int WItemDetailViewController::get_one_tree_wide(TreeNode& node) {
    // draw_tree_view_view asks for the root's width first, which fills every node's cache before
    // drawing reads a parent's width.
    if (node.tree_wide)
        return *node.tree_wide;
    int wide = 0;
    for (const auto& child : node.children)
        wide += get_one_tree_wide(*child);
    // A leaf counts as one column; a node with children spans the sum of theirs.
    node.tree_wide = std::max(1, wide);
    return *node.tree_wide;
}

double WItemDetailViewController::_draw_node_pnode_used_wide_pview_fy(TreeNode& node,
                                                                      const TreeNode* parent,
                                                                      double used_wide,
                                                                      lx::View& page,
                                                                      double fy) {
    const double s = fw_per_space_;
    const double w = fw_per_item_;
    // The node's span is its leaf columns times one gap plus one item.
    const double span = get_one_tree_wide(node) * (s + w);

    double centre_x = kWScreenW / 2;
    double top = fy;
    auto parent_button = parent ? parent->node_btn.lock() : nullptr;
    if (parent_button) {
        const lx::Point centre = parent_button->frame().center();
        const double parent_span = parent->tree_wide.value_or(1) * (s + w);
        // A child is centred in its own slot inside the parent's span: the parent's centre minus
        // half that span is the left edge, and used_wide moves past earlier siblings. With s + w =
        // 100, a 3-leaf parent centred at 160 starts at 10; a 1-leaf first child is centred at 60
        // and a 2-leaf second child at 210.
        centre_x = centre.x - parent_span / 2 + used_wide + span / 2;
        // The child's top is fy_more_ below its parent's bottom edge; fy positions only the root.
        top = centre.y + w / 2 + fy_more_;
    }
    const double bottom = top + w;

    auto button = add_item_button(page, lx::Rect(centre_x - w / 2, top, w, w), node.item);
    button->set_corner_radius(w / 2);
    node.node_btn = button;

    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& item = node.item ? *node.item : empty;
    // The name label is 10 wider than the picture and centred on it; the price label starts just
    // right of centre, clear of the vertical connector.
    add_label(page, lx::Rect(centre_x - w / 2 - 5, bottom + 2, w + 10, 12), as_is(item, "name"),
              lx::Font::bold_system(12), kTextGrey, lx::TextAlignment::Center);
    add_label(page, lx::Rect(centre_x + 2, bottom + 15, w + 10, 10), as_is(item, "price"),
              lx::Font::system(10), kTextGrey);
    // A 10-high stub above each child meets the horizontal bar its siblings share.
    if (parent_button)
        add_line(page, lx::Rect(centre_x, top - 10, 1, 10), kAccent);

    double used = 0;
    // Children are drawn before the connectors below, so their button frames exist; each call
    // returns the width used so far, which places the next sibling.
    for (const auto& child : node.children)
        used = _draw_node_pnode_used_wide_pview_fy(*child, &node, used, page, fy);
    if (!node.children.empty()) {
        auto first = node.children.front()->node_btn.lock();
        auto last = node.children.back()->node_btn.lock();
        const double first_x = first->frame().mid_x();
        const double child_top = first->frame().y();
        // The horizontal bar sits 10 above the children's tops and runs from the first child's
        // centre to the last child's centre.
        add_line(page, lx::Rect(first_x, child_top - 10, last->frame().mid_x() - first_x, 1),
                 kAccent);
        // A vertical line runs from just under this node's name label (bottom + 14) down to that
        // bar.
        add_line(page, lx::Rect(centre_x, bottom + 14, 1, child_top - 10 - (bottom + 14)), kAccent);
    }
    return used_wide + span;
}

std::shared_ptr<WImageButton> WItemDetailViewController::add_item_button(
    lx::View& page,
    lx::Rect frame,
    const WItemDataMng::Record& item) {
    auto button = lx::View::make<WImageButton>(frame);
    button->set_o_data(item);
    // A node without a record gets no picture.
    button->set_image(item ? WImageMgr::item_image(as_is(*item, "key")) : nullptr);
    button->set_clips_to_bounds(true);
    // The action holds the controller weakly, so buttons don't keep the page alive and a tap after
    // it is gone does nothing. The cast holds because the action is attached only to the
    // WImageButton made here.
    std::weak_ptr<lx::ViewController> weak = weak_from_this();
    button->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
        if (auto self = std::static_pointer_cast<WItemDetailViewController>(weak.lock()))
            self->actionClickItem(static_cast<WImageButton&>(sender));
    });
    page.add_subview(button);
    return button;
}

void WItemDetailViewController::actionClickItem(WImageButton& button) {
    const WItemDataMng::Record* record = button.o_data_as<WItemDataMng::Record>();
    // A button with no record, or with an empty one, does nothing.
    if (!record || !*record)
        return;
    // Tapping the item already shown, such as the tree root, pushes no copy of this screen; two
    // records that both lack a key also count as the same.
    if (lx::Record::string(**record, "key") == lx::Record::string(*dic_item_, "key"))
        return;
    WDetailOpening::push_item_detail(navigation_controller(), *record);
}
