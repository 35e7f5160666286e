/*
 * Serves as the base composer for new community posts. It builds a scrolling form under the
 * navigation bar, offers helpers that subclasses use to add fields, labels and rows of picker
 * slots, and posts the result. Tapping submit dismisses the keyboard and runs failed_check, then
 * hands get_json's text to post_feed, which looks up the default topic and sends a draft. A
 * posting_ flag, mirrored by the submit button's enabled state, blocks a second send until the
 * answer arrives. A failed answer stores the draft in the session; a success clears it and informs
 * the finish delegate and the composer delegate.
 */
#include "appfeeds/WAddFeedBaseViewController.h"

#include "appfeeds/WFeedTopicLookup.h"
#include "community/feeds/KXComFeedOperationFinishDelegate.h"
#include "gamedata/WGenOrderJson.h"
#include "gamedata/WImageMgr.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/widgets/ProgressHUD.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityWriteRequests.h"
#include "toolkit/WImageButton.h"

namespace {

// The community client's refusal of a write while the same write is in flight.
constexpr int kRepeatInFlight = 121212;
constexpr double kSlotSide = 35;
constexpr double kSlotStep = 40;
const lx::Color kRowLabelColor = lx::Color::rgb255(0, 67, 124);

}  // namespace

void WAddFeedBaseViewController::view_did_load() {
    WBaseViewController::view_did_load();
    view()->set_background_color(lx::Color::white());
    std::weak_ptr<WAddFeedBaseViewController> weak =
        std::static_pointer_cast<WAddFeedBaseViewController>(shared_from_this());
    // A tap on the background takes the keyboard away; a tap on a field is the field's own.
    auto background_tap =
        std::make_shared<lx::TapGestureRecognizer>([weak](lx::GestureRecognizer& tap) {
            auto self = weak.lock();
            if (!self)
                return;
            auto root = self->view();
            // Hit-tests the tap point itself, so a tap on a text field leaves the keyboard up; a
            // tap anywhere else, including the scroll view, dismisses it.
            auto hit = root->hit_test(tap.location_in(root.get()));
            if (!std::dynamic_pointer_cast<lx::TextField>(hit))
                self->tappedCancel();
        });
    background_tap->set_cancels_touches_in_view(false);
    view()->add_gesture_recognizer(background_tap);
    setupNavBarView(title_pre_);
    setupLeftBtn();
    setupRightBtn();

    const double top = navBarView()->frame().max_y();
    const lx::Rect bounds = view()->bounds();
    // The form fills the rest of the view below the bar; its content size starts equal to its
    // frame, so nothing scrolls until a subclass enlarges it.
    sub_view_ = lx::View::make<lx::ScrollView>(lx::Rect(0, top, kWScreenW, bounds.height() - top));
    sub_view_->set_user_interaction_enabled(true);
    sub_view_->set_content_size(sub_view_->frame().size);
    sub_view_->set_delegate(std::weak_ptr<lx::ScrollViewDelegate>(weak.lock()));
    view()->add_subview(sub_view_);
    // The scroll view was added after the bar, so the bar is raised again to stay above it.
    view()->bring_subview_to_front(navBarView());
    fy_src_ = top;
}

void WAddFeedBaseViewController::setupRightBtn() {
    submit_button_ = lx::View::make<lx::Button>(lx::Rect(kWScreenW - 70, 0, 65, kNavBarHeight));
    submit_button_->set_background_color(lx::Color::clear());
    submit_button_->set_content_horizontal_alignment(lx::ContentHorizontalAlignment::Right);
    submit_button_->set_title(kSubmitTitle);
    submit_button_->set_title_color(lx::Color::white());
    submit_button_->set_title_font(lx::Font::system(15));
    std::weak_ptr<WAddFeedBaseViewController> weak =
        std::static_pointer_cast<WAddFeedBaseViewController>(shared_from_this());
    submit_button_->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control& sender) {
        if (auto self = weak.lock())
            self->actionRight(sender);
    });
    navBarView()->add_subview(submit_button_);
}

void WAddFeedBaseViewController::set_title_pre(std::string title_pre,
                                               std::optional<std::string> title) {
    title_pre_ = std::move(title_pre);
    // Before the view loads there is no title label, so only the stored prefix changes; when a
    // label exists, an explicit title wins over the prefix.
    if (label_title())
        label_title()->set_text(title.value_or(title_pre_));
}

void WAddFeedBaseViewController::actionRight(lx::Control&) {
    // Dismisses the keyboard before validating; a message from failed_check stops the post and is
    // shown instead.
    tappedCancel();
    if (auto message = failed_check()) {
        show_message(*message);
        return;
    }
    post_feed(get_json());
}

std::optional<std::string> WAddFeedBaseViewController::check_title(const lx::TextField& field) {
    if (field.text().empty())
        return std::string(kTitleMissing);
    return std::nullopt;
}

bool WAddFeedBaseViewController::post_feed(const std::optional<std::string>& text) {
    // Returns true on every path, refusals included; the user learns the outcome only from the
    // messages shown.
    if (posting_) {
        show_message(kStillSending);
        return true;
    }
    // A missing or empty text counts as a failed post and shows the failure message for
    // kFailSeconds.
    if (!text || text->empty()) {
        show_message(kPostFailed, kFailSeconds);
        return true;
    }
    // Set before the topic lookup, so a second tap during the lookup already hits the posting_
    // check above.
    set_posting(true);
    // The composer stays alive until its post answered, so the answer is always shown.
    auto self = std::static_pointer_cast<WAddFeedBaseViewController>(shared_from_this());
    // The lookup may hand back a null topic; send then posts without one.
    WFeedTopicLookup::find(def_topic_id_,
                           [self, text = *text](std::shared_ptr<CommunityTopic> topic) {
                               self->send(text, std::move(topic));
                           });
    return true;
}

void WAddFeedBaseViewController::send(const std::string& text,
                                      std::shared_ptr<CommunityTopic> topic) {
    CommunityFeedDraft draft;
    draft.text = text;
    if (topic)
        draft.topics.push_back(std::move(topic));
    // The key the unsent post keeps after a failure is the one the send went with.
    draft.sendKey = CommunityWriteRequests::newSendKey();
    auto self = std::static_pointer_cast<WAddFeedBaseViewController>(shared_from_this());
    CommunityWriteRequests::postFeed(
        draft, [self, draft](std::optional<CommunityItems> items, std::optional<lx::Error> error) {
            // Cleared first on every answer, so the submit button comes back whatever the outcome.
            self->set_posting(false);
            if (error && error->code == kRepeatInFlight) {
                // Another post of this user is still on its way: this one was never sent, and
                // the unsent post stays whatever it was.
                show_message(kStillSending);
                return;
            }
            if (error) {
                // The whole draft, send key included, is kept in the session.
                CommunitySession::shareInstance().setDraftFeed(draft);
                show_message(kPostFailed, kFailSeconds);
                return;
            }
            CommunitySession::shareInstance().setDraftFeed(std::nullopt);
            show_message(kPostDone);
            self->did_post(items);
        });
}

void WAddFeedBaseViewController::did_post(const std::optional<CommunityItems>& items) {
    if (items && !items->empty())
        posted_feed_ = std::dynamic_pointer_cast<CommunityFeed>(items->front());
    // As the post editor reports a new post, and before the delegate pops this composer.
    if (auto finish = feedOperationFinishDelegate.lock(); finish && posted_feed_) {
        finish->reloadDataWhenFeedOperationFinish(posted_feed_);
        finish->createFeedSucceed(posted_feed_);
    }
    if (auto delegate = delegate_.lock())
        delegate->didAddFeedOK(*this);
}

void WAddFeedBaseViewController::set_posting(bool posting) {
    posting_ = posting;
    if (submit_button_)
        submit_button_->set_enabled(!posting);
}

void WAddFeedBaseViewController::start_pick(std::shared_ptr<Slots> slots,
                                            int index,
                                            std::optional<int> section) {
    tappedCancel();
    // A null slot list still opens the picker, with a count of 0.
    const int count = slots ? static_cast<int>(slots->size()) : 0;
    open_picker(std::make_shared<WPickDictionary>(std::move(slots), index, count, section), true);
}

void WAddFeedBaseViewController::did_pick(const std::shared_ptr<WPickDictionary>& tag,
                                          const nlohmann::json* record) {
    // Returns without popping anything when the record or the tag is missing.
    if (!record || !tag)
        return;
    auto navigation = navigation_controller();
    // A pick past the last slot, or one the slot refuses, closes the picker with animation and
    // leaves the slot buttons unredrawn.
    if (tag->is_past_end() || !tag->fill_current(*record)) {
        if (navigation)
            navigation->pop(true);
        return;
    }
    // Popped without animation; then, if a slot is still empty, the picker is pushed again for it,
    // so picking continues until first_empty_slot finds none.
    if (navigation)
        navigation->pop(false);
    redraw_slots(*tag);
    if (auto next = tag->first_empty_slot()) {
        tag->set_cur_idx(*next);
        open_picker(tag, true);
    }
}

void WAddFeedBaseViewController::push_screen(std::shared_ptr<lx::ViewController> screen,
                                             bool animated) {
    if (auto navigation = navigation_controller())
        navigation->push(std::move(screen), animated);
}

double WAddFeedBaseViewController::content_width() const {
    // Falls back to the screen width when called before view_did_load has built the form.
    return sub_view_ ? sub_view_->frame().width() : kWScreenW;
}

std::shared_ptr<lx::TextField> WAddFeedBaseViewController::add_text_field(
    lx::Rect frame,
    const std::string& placeholder) {
    // The height is fixed at 25 whatever the frame says; only its origin and width are used.
    auto field = lx::View::make<lx::TextField>(lx::Rect(frame.x(), frame.y(), frame.width(), 25));
    field->set_border_style(lx::TextBorderStyle::RoundedRect);
    field->set_placeholder(placeholder);
    field->set_delegate(std::weak_ptr<lx::TextFieldDelegate>(
        std::static_pointer_cast<WAddFeedBaseViewController>(shared_from_this())));
    sub_view_->add_subview(field);
    return field;
}

std::shared_ptr<lx::TextField> WAddFeedBaseViewController::add_title_field(
    const std::string& placeholder) {
    return add_text_field(lx::Rect(10, 10, content_width() - 20, 25), placeholder);
}

std::shared_ptr<lx::Label> WAddFeedBaseViewController::add_row_label(lx::Rect frame,
                                                                     const std::string& text) {
    // The height is fixed at 18; the frame's height is ignored.
    auto label = lx::View::make<lx::Label>(lx::Rect(frame.x(), frame.y(), frame.width(), 18));
    label->set_text_color(kRowLabelColor);
    label->set_text(text);
    sub_view_->add_subview(label);
    return label;
}

std::shared_ptr<lx::TextField> WAddFeedBaseViewController::add_des_field(lx::Rect frame) {
    return add_text_field(frame, kDesPlaceholder);
}

WAddFeedBaseViewController::SlotButtons WAddFeedBaseViewController::add_slot_buttons(
    int count,
    double y,
    int tag_base,
    std::function<void(int index)> tapped) {
    SlotButtons buttons;
    auto add_image = WImageMgr::com_image("bg_add.png");
    for (int i = 0; i < count; ++i) {
        // Slots are 35-point circles placed 40 points apart: slot 0 at x 20, slot 2 at x 100, with
        // a 5-point gap between neighbours.
        auto button =
            lx::View::make<WImageButton>(lx::Rect(20 + kSlotStep * i, y, kSlotSide, kSlotSide));
        button->set_background_image(add_image);
        button->set_corner_radius(kSlotSide / 2);
        button->set_clips_to_bounds(true);
        button->set_tag(tag_base + i);
        // Each button captures its own index, so the callback gets the slot position rather than
        // the tag.
        button->add_action(lx::ControlEventTouchUpInside, [tapped, i](lx::Control&) { tapped(i); });
        sub_view_->add_subview(button);
        buttons.push_back(std::move(button));
    }
    return buttons;
}

void WAddFeedBaseViewController::draw_slots(const SlotButtons& buttons,
                                            const Slots& slots,
                                            const SlotImage& image) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Buttons beyond the slot list, and slots without a string "key", show no image.
        const nlohmann::json* slot = i < slots.size() ? &slots[i] : nullptr;
        auto key = slot ? lx::Record::string(*slot, "key") : std::nullopt;
        buttons[i]->set_image(key ? image(*key) : nullptr);
    }
}

void WAddFeedBaseViewController::move_sub_view_to(double y) {
    lx::Rect frame = sub_view_->frame();
    frame.origin.y = y;
    // Animates over kOffsetSeconds; only y changes, so the width and height stay the same.
    lx::Animation::animate(kOffsetSeconds, [this, frame] { sub_view_->set_frame(frame); });
}

nlohmann::json WAddFeedBaseViewController::block(const std::string& name,
                                                 const std::optional<std::string>& des,
                                                 const Slots* slots) {
    nlohmann::json block = {{"name", name}};
    if (des)
        block["des"] = *des;
    if (slots) {
        auto items = nlohmann::json::array();
        for (const auto& slot : *slots) {
            // Slots without a string key are dropped, so items may be shorter than the slot list.
            if (auto key = lx::Record::string(slot, "key"))
                items.push_back(*key);
        }
        block["items"] = std::move(items);
    }
    return block;
}

std::optional<std::string> WAddFeedBaseViewController::post_text(
    const std::string& title,
    const std::string& type_key,
    const nlohmann::json& blocks) const {
    // Adds the four keys in the order title_pre, title, type_key, blocks.
    WGenOrderJson writer;
    writer.add_object_key(nlohmann::json(title_pre_), "title_pre");
    writer.add_object_key(nlohmann::json(title), "title");
    writer.add_object_key(nlohmann::json(type_key), "type_key");
    writer.add_object_key(blocks, "blocks");
    std::string json = writer.gen_order_json();
    // An empty result from the writer means no post; otherwise the text carries a "json:" prefix
    // in front of the JSON.
    if (json.empty())
        return std::nullopt;
    return "json:" + json;
}

void WAddFeedBaseViewController::show_message(const std::string& text, double seconds) {
    lx::ProgressHUD::showInfo_duration(text, seconds);
}
