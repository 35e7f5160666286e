#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "appfeeds/WAddFeedDelegate.h"
#include "datascreens/WPickDictionary.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "services/community/CommunityObject.h"
#include "toolkit/WBaseViewController.h"

class CommunityFeed;
class CommunityTopic;
class KXComFeedOperationFinishDelegate;
class WImageButton;
namespace lx {
class Button;
class Label;
class ScrollView;
class TextField;
}  // namespace lx

// The base of the structured-post composers: the makers' bar with a back button and "提交",
// one scroll view for the composer's fields, and the mechanics every composer shares: slot
// rows filled through a chain of pickers, the checks before a post, and post_feed, which sends
// the finished text into the composer's topic and, once it was accepted, hands the new post to
// feedOperationFinishDelegate and tells the delegate.
//
// A subclass sets its topic in its constructor and, in view_did_load after the base's, its
// title_pre, title and fields. Its submit sequence is fixed here: the keyboard goes, the first
// failing check shows its message, else get_json goes to post_feed. Main thread only.
class WAddFeedBaseViewController : public WBaseViewController,
                                   public lx::ScrollViewDelegate,
                                   public lx::TextFieldDelegate {
public:
    using Slots = WPickDictionary::Slots;
    using SlotButtons = std::vector<std::shared_ptr<WImageButton>>;
    using SlotImage = std::function<lx::ImageRef(const std::string& key)>;

    const char* class_name() const override { return "WAddFeedBaseViewController"; }

    void set_delegate(std::weak_ptr<WAddFeedDelegate> delegate) { delegate_ = std::move(delegate); }
    // Hears of the new post (the tab page, which shows it in its list), before the delegate.
    std::weak_ptr<KXComFeedOperationFinishDelegate> feedOperationFinishDelegate;
    // The post the community accepted, once it has.
    const std::shared_ptr<CommunityFeed>& posted_feed() const { return posted_feed_; }
    const std::string& def_topic_id() const { return def_topic_id_; }
    const std::string& title_pre() const { return title_pre_; }
    const std::shared_ptr<lx::ScrollView>& sub_view() const { return sub_view_; }
    const std::shared_ptr<lx::Button>& submit_button() const { return submit_button_; }
    // A post is on its way; submit is off until it answers.
    bool is_posting() const { return posting_; }

    void setupRightBtn() override;
    void actionRight(lx::Control& sender) override;
    // Takes the keyboard from every field; the composers with an offset also move back.
    virtual void tappedCancel() {}

    // The post text ("json:" and the ordered object), or nothing when the writer gave none.
    virtual std::optional<std::string> get_json() = 0;
    // Sends the text into the composer's topic. Nothing, an empty text, or a second post while
    // one is on its way is refused with a message; always answers yes.
    bool post_feed(const std::optional<std::string>& text);

    // Whether every slot holds a record; an empty row counts as complete.
    static bool check_must_add_ok(const Slots& slots) { return WPickDictionary::all_filled(slots); }

    // lx::ScrollViewDelegate
    void scroll_view_did_scroll(lx::ScrollView&) override { tappedCancel(); }
    // lx::TextFieldDelegate: every field is one line, and its return key is Done.
    bool text_field_should_return(lx::TextField&) override {
        tappedCancel();
        return true;
    }

    static constexpr const char* kSubmitTitle = "提交";
    static constexpr const char* kTitleMissing = "请完善标题";
    static constexpr const char* kPostFailed = "发布失败";
    static constexpr const char* kPostDone = "发布成功";
    static constexpr const char* kStillSending = "正在发布，请稍候";
    static constexpr const char* kDesPlaceholder = "描述";
    static constexpr double kCheckSeconds = 1;
    static constexpr double kFailSeconds = 2;
    static constexpr double kOffsetSeconds = 0.3;

protected:
    WAddFeedBaseViewController() { set_need_show_ad(false); }

    void view_did_load() override;

    void set_def_topic_id(std::string id) { def_topic_id_ = std::move(id); }
    // Stores the post's title_pre and shows `title` (title_pre when none) in the bar.
    void set_title_pre(std::string title_pre, std::optional<std::string> title = std::nullopt);

    // The first failing check's message, in the composer's order; nothing when all pass.
    virtual std::optional<std::string> failed_check() = 0;
    // The message of the title check, shared by every composer.
    static std::optional<std::string> check_title(const lx::TextField& field);

    // --- The repeating picker flow ---
    // Opens the row's picker for `tag` (its slot, count and section), with the title made from
    // it, pushed on the navigation controller.
    virtual void open_picker(std::shared_ptr<WPickDictionary> tag, bool animated) = 0;
    // Redraws the slot images of the row the tag fills.
    virtual void redraw_slots(const WPickDictionary& tag) = 0;
    // Pushes a new picker of the row for `tag`, titled with the word, the slot number and the
    // count ("选择英雄2/5"), with this composer (a Delegate of the picker) as its delegate.
    template <class Picker, class Delegate>
    void push_picker(std::shared_ptr<WPickDictionary> tag, const std::string& word, bool animated) {
        auto picker = lx::ViewController::make<Picker>();
        picker->set_vc_title(tag->title(word));
        picker->set_out_tag(std::move(tag));
        picker->set_delegate(std::dynamic_pointer_cast<Delegate>(shared_from_this()));
        push_screen(picker, animated);
    }
    void push_screen(std::shared_ptr<lx::ViewController> screen, bool animated);
    // A slot button was tapped: keyboard away, a new pick dictionary, its picker.
    void start_pick(std::shared_ptr<Slots> slots, int index, std::optional<int> section = {});
    // A picker answered with `record` (null for an empty pick, which leaves it open): fills the
    // slot, pops the picker and opens the next empty slot's picker, if any.
    void did_pick(const std::shared_ptr<WPickDictionary>& tag, const nlohmann::json* record);

    // --- The look of the fields ---
    std::shared_ptr<lx::TextField> add_title_field(const std::string& placeholder);
    std::shared_ptr<lx::Label> add_row_label(lx::Rect frame, const std::string& text);
    std::shared_ptr<lx::TextField> add_des_field(lx::Rect frame);
    // A row of `count` slot buttons at y, tagged tag_base + i, each calling `tapped` with i.
    SlotButtons add_slot_buttons(int count,
                                 double y,
                                 int tag_base,
                                 std::function<void(int index)> tapped);
    static void draw_slots(const SlotButtons& buttons, const Slots& slots, const SlotImage& image);
    double content_width() const;

    // --- The keyboard offset ---
    void move_sub_view_to(double y);
    void reset_view_offset() { move_sub_view_to(fy_src_); }

    // --- The post text ---
    // A block: "name", "des" when given, "items" (the keys of the slots' records) when given.
    static nlohmann::json block(const std::string& name,
                                const std::optional<std::string>& des,
                                const Slots* slots);
    std::optional<std::string> post_text(const std::string& title,
                                         const std::string& type_key,
                                         const nlohmann::json& blocks) const;

    static void show_message(const std::string& text, double seconds = kCheckSeconds);

private:
    // A 25-point rounded field in the scroll view, the composer its delegate.
    std::shared_ptr<lx::TextField> add_text_field(lx::Rect frame, const std::string& placeholder);
    void send(const std::string& text, std::shared_ptr<CommunityTopic> topic);
    void set_posting(bool posting);
    void did_post(const std::optional<CommunityItems>& items);

    std::weak_ptr<WAddFeedDelegate> delegate_;
    std::shared_ptr<CommunityFeed> posted_feed_;
    std::string def_topic_id_;
    std::string title_pre_;
    std::shared_ptr<lx::ScrollView> sub_view_;
    std::shared_ptr<lx::Button> submit_button_;
    double fy_src_ = 0;
    bool posting_ = false;
};
