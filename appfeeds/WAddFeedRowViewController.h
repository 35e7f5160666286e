#pragma once

#include <memory>

#include "appfeeds/WAddFeedBaseViewController.h"

// What the skill-combo and lineup composers share: a title, one labelled row of slots and a
// description, written as one block. A subclass names its row, picker and kind.
class WAddFeedRowViewController : public WAddFeedBaseViewController {
public:
    const std::shared_ptr<lx::TextField>& text_title() const { return text_title_; }
    const std::shared_ptr<lx::TextField>& text_des() const { return text_des_; }
    const Slots& slots() const { return *slots_; }
    const SlotButtons& buttons() const { return btns_; }

    void action_pick(int index) { start_pick(slots_, index); }
    void tappedCancel() override { resign_all(); }
    void resign_all();
    std::optional<std::string> get_json() override;

    static constexpr int kTagBase = 10000;

protected:
    // Runs after the subclass set title_pre and made its slots.
    void initView(const std::string& row_label);
    void set_slot_count(int count) { slots_ = WPickDictionary::empty_slots(count); }
    void redraw_skills() { draw_slots(btns_, *slots_, slot_image()); }

    virtual WAddFeedBaseViewController::SlotImage slot_image() const = 0;
    virtual std::string incomplete_message() const = 0;
    virtual std::string type_key() const = 0;
    virtual std::string block_name() const = 0;

    std::optional<std::string> failed_check() override;
    void redraw_slots(const WPickDictionary&) override { redraw_skills(); }

private:
    std::shared_ptr<lx::TextField> text_title_;
    std::shared_ptr<lx::TextField> text_des_;
    std::shared_ptr<Slots> slots_ = WPickDictionary::empty_slots(0);
    SlotButtons btns_;
};
