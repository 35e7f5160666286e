#pragma once

#include <array>
#include <memory>

#include "appfeeds/WAddFeedBaseViewController.h"
#include "datascreens/WItemPickDelegate.h"

// Composes an item build for one hero: a title and three sections of item slots (starting,
// mid-game and late-game items, 3, 3 and 6 slots), each with a description, posted into the
// item-build topic.
class WAddFeedItemViewController : public WAddFeedBaseViewController, public WItemPickDelegate {
public:
    static constexpr int kSections = 3;

    WAddFeedItemViewController();

    const char* class_name() const override { return "WAddFeedItemViewController"; }

    // Set before the view loads.
    void set_dic_hero(std::shared_ptr<const nlohmann::json> hero) { dic_hero_ = std::move(hero); }
    const std::shared_ptr<lx::TextField>& text_title() const { return text_title_; }
    const std::shared_ptr<lx::TextField>& text_des(int section) const {
        return text_dess_[static_cast<size_t>(section)];
    }
    const Slots& slots(int section) const { return *array_s_[static_cast<size_t>(section)]; }
    const SlotButtons& buttons(int section) const { return btns_[static_cast<size_t>(section)]; }

    void action_pick(int section, int index);
    void tappedCancel() override { resign_all(); }
    void resign_all();
    std::optional<std::string> get_json() override;
    // The block of a section (0..2) in the post: its heading, description and item keys; an
    // empty object for any other section.
    nlohmann::json _get_secsion_array4json(int section) const;

    // WItemPickDelegate
    void didPickItemOK_items(WItemPickViewController& picker,
                             const WItemDataMng::RecordList& items) override;
    // lx::TextFieldDelegate
    bool text_field_should_begin_editing(lx::TextField& field) override;

    static constexpr const char* kTopicId = "56a48b1bee78503a415996ae";
    static constexpr const char* kTypeKey = "globe_share_item";
    static constexpr const char* kPickerWord = "选择装备";
    static constexpr int kTagSection = 10000;

protected:
    void view_did_load() override;
    std::optional<std::string> failed_check() override;
    void open_picker(std::shared_ptr<WPickDictionary> tag, bool animated) override;
    void redraw_slots(const WPickDictionary& tag) override;

private:
    void initView();
    double setup_item_pview_idx(double y, int section);
    void draw_section(int section);

    std::shared_ptr<const nlohmann::json> dic_hero_;
    std::shared_ptr<lx::TextField> text_title_;
    std::array<std::shared_ptr<Slots>, kSections> array_s_;
    std::array<SlotButtons, kSections> btns_;
    std::array<std::shared_ptr<lx::TextField>, kSections> text_dess_;
};
