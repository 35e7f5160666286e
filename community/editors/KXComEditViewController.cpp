/*
 * Composes a new community post, or a forward of an existing one, and sends it. The controller
 * acts as the text view's edit delegate and as the emoji, camera and alert delegate. Its draft,
 * editFeedEntity, holds the mentioned users and topics; these give the check words that the text
 * view colours, and the text view's match callback removes them when their word leaves the text.
 * Pictures are kept in step in two places: as thumbnails in the strip and in originImages, the
 * pictures to send. Sending checks the length, keeps the unsent post, encodes the pictures on a
 * worker and ends in finishSending, while sending_ blocks a second tap.
 */
#include "community/editors/KXComEditViewController.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "community/editors/KXComAddedImageView.h"
#include "community/editors/KXComEditForwardView.h"
#include "community/editors/KXComEditTextView.h"
#include "community/editors/KXComEditTopicsViewController.h"
#include "community/editors/KXComEmojiKeyboardView.h"
#include "community/editors/KXComLocationListController.h"
#include "community/editors/KXComLocationView.h"
#include "community/editors/KXImagePickerController.h"
#include "community/feeds/KXComFeedOperationFinishDelegate.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComBarButtonItem.h"
#include "community/foundation/KXComButton.h"
#include "community/foundation/KXComHorizonMenuView.h"
#include "community/foundation/KXComMenuItem.h"
#include "community/foundation/KXComNavigationController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComFriendTableViewController.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/widgets/CameraPickerController.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityLocation.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

// Keeps first-seen order: appending {"@b","@a"} to {"@a"} gives {"@a","@b"}.
void addOnce(std::vector<std::string>& words, const std::vector<std::string>& more) {
    for (const auto& word : more)
        if (std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
}

std::string mentionWord(const CommunityUser& user) {
    return "@" + user.name;
}

std::string topicWord(const CommunityTopic& topic) {
    return "#" + topic.name + "#";
}

// The posts a forward passes through, from the forwarded one to the root: a chain that comes
// back on itself ends where it would repeat.
std::vector<std::shared_ptr<CommunityFeed>> forwardChain(
    const std::shared_ptr<CommunityFeed>& feed) {
    std::vector<std::shared_ptr<CommunityFeed>> chain;
    // The posts are keyed by address. For A forwarding B, which forwards A again, the insert fails
    // at the second A, so the chain is [A, B].
    std::set<const CommunityFeed*> seen;
    for (auto p = feed; p && seen.insert(p.get()).second; p = p->origin_feed)
        chain.push_back(p);
    return chain;
}

}  // namespace

// Opening -----------------------------------------------------------------------------------

std::shared_ptr<KXComEditViewController> KXComEditViewController::init() {
    return lx::ViewController::make<KXComEditViewController>();
}

std::shared_ptr<KXComEditViewController> KXComEditViewController::initWithForwardFeed(
    std::shared_ptr<CommunityFeed> feed) {
    auto editor = init();
    editor->forwardFeed = std::move(feed);
    return editor;
}

std::shared_ptr<KXComEditViewController> KXComEditViewController::initWithTopic(
    std::shared_ptr<CommunityTopic> topic) {
    auto editor = init();
    editor->topic = std::move(topic);
    return editor;
}

std::shared_ptr<KXComEditViewController> KXComEditViewController::initWhenAddNewWithTopic_def_text(
    std::shared_ptr<CommunityTopic> topic,
    std::string text) {
    auto editor = initWithTopic(std::move(topic));
    // With is_dolm_add set, the opening topic becomes the post's only topic when it is kept and
    // when it is sent.
    editor->is_dolm_add = true;
    editor->def_text = std::move(text);
    return editor;
}

void KXComEditViewController::presentFrom(lx::ViewController& opener,
                                          const std::shared_ptr<KXComEditViewController>& editor) {
    // The editor gets its own navigation controller, so the topic, friend and place choosers can
    // be pushed over it.
    opener.present(lx::ViewController::make<KXComNavigationController>(editor), true);
}

KXComEditViewController::~KXComEditViewController() {
    // The bounce timer holds the editor only weakly, but it would keep ticking, so it is cancelled
    // here. Observers are left only if the screen never disappeared.
    if (topicNoticeBounce_)
        lx::RunLoop::main().cancel_timer(*topicNoticeBounce_);
    for (auto token : keyboardObservers_)
        lx::NotificationCenter::default_center().remove_observer(token);
}

std::shared_ptr<KXComEditViewController> KXComEditViewController::self_ptr() {
    // This works only once the controller is owned by a shared pointer, as the make calls in the
    // init operations ensure.
    return std::static_pointer_cast<KXComEditViewController>(shared_from_this());
}

void KXComEditViewController::view_did_load() {
    setDoNotShowBackButton(true);
    KXComViewController::view_did_load();
    KXComAddition::setTitleViewWithTitle(
        *this, KXComResources::string("kx_com_micro_editTitle", "新鲜事"));
    // The opening topic goes in before the text view exists, so its "#name#" is among the check
    // words of the first highlight pass.
    if (topic)
        topicsAddOneTopic(topic);
    // Both sizes scale with the screen. A 667-point-high screen gives a 90-point strip, and a
    // 375-point-wide screen gives 80-point picture cells.
    addImgViewHeightWithkeyboard_ = static_cast<int>(lx::Screen::height() * 90 / 667);
    addImgViewItemSize_ = static_cast<int>(lx::Screen::width() * 80 / 375);
    createTextView();
    // A forward mentions the forwarded post's creator. A new post builds the topic tip instead.
    if (isForward())
        followsAddOneUser(forwardFeed->creator);
    else
        showWhenEditNewFeed();
    // The list starts empty. initPrePostingData refills it from the restored draft, one entry for
    // each of the draft's pictures.
    originImages.clear();

    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    const std::pair<const char*, std::string> bar[] = {
        {"kx_edit_cancel", KXComResources::string("kx_com_cancel", "取消")},
        {"kx_edit_send", KXComResources::string("kx_com_send", "发送")}};
    for (const auto& [image, label] : bar) {
        // The cancel and send items share one loop and differ only by this flag.
        const bool send = std::string(image) == "kx_edit_send";
        // The item captures the editor weakly, so the bar does not keep a dismissed editor alive.
        auto item = KXComBarButtonItem::initWithNormalImageName_target_action(image, [weak, send] {
            if (auto self = weak.lock())
                send ? self->postContent() : self->onClickClose();
        });
        // An item that could not be made is left off the bar.
        if (!item)
            continue;
        item->customButtonView()->set_accessibility_label(label);
        if (send)
            navigation_item().set_right_item(item);
        else
            navigation_item().set_left_item(item);
    }

    // The unsent post comes back as a copy; a forward is a post of its own and never takes it.
    if (!isForward()) {
        if (auto saved = CommunitySession::shareInstance().draftFeed())
            editFeedEntity = *saved;
    }
    view()->set_background_color(lx::Color::white());
    realTextView_->become_first_responder();
    createMenuView();
    const lx::Rect menu = editMenuView_->frame();
    // The menu takes the full width and its final height before placeMenuAtBottom reads that
    // height.
    editMenuView_->set_frame(lx::Rect(menu.x(), menu.y(), view()->bounds().width(), kMenuHeight));
    placeMenuAtBottom();
    if (isForward())
        showWhenForwordOldFeed();
    initPrePostingData();
    if (!isForward())
        createEmojiKeyboardView();
    else
        emojiPictures_ = KXComEmojiKeyboardView::preparedPictures();
}

void KXComEditViewController::view_will_appear(bool animated) {
    KXComViewController::view_will_appear(animated);
    // view_will_disappear removes and clears the observers. Each return from a chooser therefore
    // registers them afresh, while a second call with no disappear in between does nothing.
    if (!keyboardObservers_.empty())
        return;
    auto& center = lx::NotificationCenter::default_center();
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    keyboardObservers_.push_back(
        center.add_observer(lx::Keyboard::kWillShowNotification, [weak](const auto& n) {
            if (auto self = weak.lock())
                self->keyboardWillShow(n);
        }));
    keyboardObservers_.push_back(
        center.add_observer(lx::Keyboard::kWillHideNotification, [weak](const auto&) {
            if (auto self = weak.lock())
                self->keyboardWiilHide();
        }));
    keyboardObservers_.push_back(
        center.add_observer(lx::Keyboard::kDidHideNotification, [weak](const auto&) {
            if (auto self = weak.lock())
                self->keyboardDidHide();
        }));
    // Back from a chooser or the photo picker, the text takes the keyboard again. On the first
    // showing it took the focus while the screen was loading: its keyboard may already have
    // been announced, before anyone here listened.
    const bool announced = lx::Keyboard::shared().is_shown();
    realTextView_->become_first_responder();
    if (announced)
        placeAboveKeyboard(lx::Keyboard::shared().current_frame());
}

void KXComEditViewController::view_did_appear(bool animated) {
    KXComViewController::view_did_appear(animated);
    presentTopicNoticeBgView();
}

void KXComEditViewController::view_will_disappear(bool animated) {
    KXComViewController::view_will_disappear(animated);
    // Resigning first lets the screen see its keyboard go and lay itself out without it.
    realTextView_->resign_first_responder();
    // The observers go while the screen is covered, so a chooser's own keyboard cannot move this
    // editor's layout.
    for (auto token : keyboardObservers_)
        lx::NotificationCenter::default_center().remove_observer(token);
    keyboardObservers_.clear();
}

void KXComEditViewController::createTextView() {
    const double width = view()->bounds().width();
    // The text starts 120 points high, 15 points in; viewsFrameChange later stretches it down to
    // the pictures or the forwarded panel.
    realTextView_ = KXComEditTextView::initWithFrame_checkWords_regularExStrArray(
        lx::Rect(15, 0, width - 15, 120), getCheckWords(), KXComEditTextView::postPatterns());
    // editDelegate is weak, so the text view does not keep its editor alive.
    realTextView_->editDelegate = std::static_pointer_cast<KXComEditTextViewDelegate>(self_ptr());
    realTextView_->maxTextLenght = CommunitySession::shareInstance().maxFeedLength();
    realTextView_->set_font(KXComResources::font(15));
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    // The words are asked for afresh on each highlight pass, so users and topics added later are
    // coloured too. Once the editor is gone, the callback gives no words.
    realTextView_->getCheckWords = [weak] {
        auto self = weak.lock();
        return self ? self->getCheckWords() : std::vector<std::string>{};
    };
    realTextView_->set_text(editFeedEntity.text);
    // editFeedEntity is still empty for a new post here, because the draft is restored later in
    // view_did_load. A restored draft with text then replaces this default in initPrePostingData.
    if (realTextView_->text().empty() && !def_text.empty())
        realTextView_->set_text(def_text);
    // This is one highlight pass over the opening text. Its match callback also copies the text
    // into the draft.
    realTextView_->updateEditTextView();
    view()->add_subview(realTextView_);
    auto placeholder = realTextView_->placeholderLabel();
    const lx::Rect f = placeholder->frame();
    // The placeholder starts at x 0, so it lines up with the text.
    placeholder->set_frame(lx::Rect(0, f.y(), f.width(), f.height()));
    placeholder->set_text(
        KXComResources::string("kx_com_micro_edit_realTextViewPlaceholder", " 写点什么吧"));
    realTextView_->set_text_alignment(lx::TextAlignment::Left);
}

void KXComEditViewController::createMenuView() {
    editMenuView_ =
        lx::View::make<KXComHorizonMenuView>(lx::Rect(0, 0, view()->bounds().width(), 45));
    editMenuView_->set_background_color(lx::Color::white());
    view()->add_subview(editMenuView_);
    // Each entry pairs its pictures and spoken name with a plain function pointer. The captureless
    // lambdas below convert to that pointer and receive the editor only when tapped, so the
    // entries capture nothing.
    struct Entry {
        const char* image;
        const char* highlight;
        std::string label;
        void (*action)(KXComEditViewController&);
    };
    const Entry topicEntry{"kx_edit_#_normal", "kx_edit_#_highlight",
                           KXComResources::string("kx_com_topic", "话题"),
                           [](KXComEditViewController& self) { self.showTopicPicker(); }};
    const Entry cameraEntry{"kx_edit_camera_normal", "kx_edit_camera_highlight",
                            KXComResources::string("kx_com_camera", "拍照"),
                            [](KXComEditViewController& self) { self.takePhoto(); }};
    const Entry albumEntry{"kx_edit_photo_normal", "kx_edit_photo_normal_highlight",
                           KXComResources::string("kx_com_album", "相册"),
                           [](KXComEditViewController& self) { self.showImagePicker(); }};
    const Entry mentionEntry{"kx_edit_@_normal", "kx_edit_@_highlight",
                             KXComResources::string("kx_com_friend", "好友"),
                             [](KXComEditViewController& self) { self.showAtFriend(false); }};
    const Entry emojiEntry{"kx_edit_emoji_normal", "kx_edit_emoji_highlight",
                           KXComResources::string("kx_com_emoji", "表情"),
                           [](KXComEditViewController& self) { self.showEmojiKeyboardView(); }};
    // A forward gets three items and no camera or album. The emoji entry is last in both layouts,
    // which emojiBtn_ relies on.
    const std::vector<Entry> entries =
        isForward()
            ? std::vector<Entry>{mentionEntry, topicEntry, emojiEntry}
            : std::vector<Entry>{topicEntry, cameraEntry, albumEntry, mentionEntry, emojiEntry};
    std::vector<std::shared_ptr<KXComMenuItem>> items;
    for (const auto& entry : entries) {
        auto item = KXComMenuItem::itemWithTitle_imageName_highLightImageName("", entry.image,
                                                                              entry.highlight);
        item->highLightType = 1;
        item->itemViewType = 9;
        items.push_back(item);
    }
    // The three forward items are laid out with 35-point margins on both sides; the five post
    // items use the menu's own spacing.
    if (isForward())
        editMenuView_->reloadWithNewMenuItems_leftMargin_rightMargin_itemSize(items, 35, 35,
                                                                              lx::Size(30, 30));
    else
        editMenuView_->reloadWithMenuItems_itemSize(items, lx::Size(30, 30));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The items show pictures only; their names are for those who cannot see them.
        if (auto button = editMenuView_->viewWithIndex(static_cast<int>(i)))
            button->set_accessibility_label(entries[i].label);
    }
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    const bool forward = isForward();
    // The entries are copied into the handler, and an index outside them is ignored. Any tap in a
    // new post hides the topic tip before the action runs.
    editMenuView_->selectedAtIndex = [weak, entries, forward](KXComHorizonMenuView&, int index) {
        auto self = weak.lock();
        if (!self || index < 0 || index >= static_cast<int>(entries.size()))
            return;
        if (!forward && self->topicNoticeBgView_)
            self->topicNoticeBgView_->set_hidden(true);
        entries[static_cast<std::size_t>(index)].action(*self);
    };
    // The last index is the emoji button in both layouts. changeEmojiBtnImg swaps its pictures.
    emojiBtn_ = editMenuView_->viewWithIndex(static_cast<int>(entries.size()) - 1);
    if (!forward && topicNoticeBgView_) {
        lx::Rect tip = topicNoticeBgView_->frame();
        // This is a first placement, half an item plus the spacing in. presentTopicNoticeBgView
        // sets the x again from the menu's left margin.
        tip.origin.x = editMenuView_->itemSize().width / 2 + editMenuView_->itemSpace();
        topicNoticeBgView_->set_frame(tip);
    }
}

void KXComEditViewController::showWhenEditNewFeed() {
    // The tip is 176 by 41, and its label is inset 10 points across and 4 down.
    topicNoticeBgView_ = lx::View::make<lx::ImageView>(lx::Rect(20, 300, 176, 41));
    // Hidden until it is presented over the tool bar.
    topicNoticeBgView_->set_hidden(true);
    topicNoticeBgView_->set_content_mode(lx::ContentMode::ScaleAspectFit);
    topicNoticeBgView_->set_image(topicNoticeImg());
    auto label = lx::View::make<lx::Label>(lx::Rect(10, 4, 154, 30));
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_background_color(lx::Color::clear());
    label->set_font(KXComResources::font(15));
    label->set_text_color(KXComTools::colorWithHexString("008bea"));
    const auto& user = CommunitySession::shareInstance().loginUser();
    const bool male = user && user->gender == 1;
    label->set_text(KXComResources::string("kx_com_micro_edit_addTopicTipForMale",
                                           male ? "大哥啊,添加个话题吧!" : "大妹砸,添加个话题吧!"));
    topicNoticeBgView_->add_subview(label);
    view()->add_subview(topicNoticeBgView_);
}

lx::ImageRef KXComEditViewController::topicNoticeImg() {
    // Made once: the bundle's picture points down, the tip points at the tool bar below it.
    static const lx::ImageRef image = [] {
        return rotateMirroredImage(KXComResources::image("kx_micro_topic_notice"));
    }();
    return image;
}

lx::ImageRef KXComEditViewController::rotateMirroredImage(const lx::ImageRef& image) {
    // A missing bundle picture passes through as null.
    return image ? image->flipped_vertically() : nullptr;
}

void KXComEditViewController::presentTopicNoticeBgView() {
    // The tip shows only on a new post with no topic yet. dismissTopicNoticeBgView removes it from
    // the view, so once gone it never returns for this editor.
    if (isForward() || !editFeedEntity.topics.empty() || !topicNoticeBgView_ ||
        topicNoticeBgView_->superview() != view())
        return;
    lx::Rect tip = topicNoticeBgView_->frame();
    // The tip is shifted 5 points left of the first item's spacing, and its bottom edge touches
    // the menu's top.
    tip.origin.x = editMenuView_->leftMargin + editMenuView_->itemSpace() - 5;
    tip.origin.y = editMenuView_->frame().y() - tip.height();
    topicNoticeBgView_->set_frame(tip);
    topicNoticeBgView_->set_hidden(false);
    view()->bring_subview_to_front(topicNoticeBgView_);
    animateTopicNoticeBgView();
}

void KXComEditViewController::animateTopicNoticeBgView() {
    // Two and a half round trips of a second each way, five points down and back, after which
    // the tip goes. A timer moves it rather than a view animation: a screen waiting for its
    // animations to end should not wait for a tip.
    constexpr double kRoundTrips = 2.5;
    constexpr double kLeg = 1;
    constexpr double kDrop = 5;
    // A running bounce is left alone, so a repeated view_did_appear starts no second timer.
    if (!topicNoticeBgView_ || topicNoticeBounce_)
        return;
    const double start = lx::Clock::now_seconds();
    // The starting y is kept, and each tick sets the drop from it, so moves never pile up.
    const double top = topicNoticeBgView_->frame().y();
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    topicNoticeBounce_ = lx::RunLoop::main().add_timer(
        0,
        [weak, start, top] {
            auto self = weak.lock();
            if (!self || !self->topicNoticeBgView_)
                return;
            // Legs are whole seconds since the start, capped at 5. The drop is 0 at 0 legs, 5
            // points at 1 leg, 0 again at 2 legs, and 5 points at the cap.
            const double legs =
                std::min((lx::Clock::now_seconds() - start) / kLeg, kRoundTrips * 2);
            const lx::Rect tip = self->topicNoticeBgView_->frame();
            const double drop = kDrop * (1 - std::cos(std::numbers::pi * legs)) / 2;
            self->topicNoticeBgView_->set_frame(
                lx::Rect(tip.x(), top + drop, tip.width(), tip.height()));
            // At 5 legs the tip is at its lowest point, and it is removed there.
            if (legs >= kRoundTrips * 2)
                self->dismissTopicNoticeBgView();
        },
        1.0 / 30);
}

void KXComEditViewController::dismissTopicNoticeBgView() {
    if (topicNoticeBounce_) {
        lx::RunLoop::main().cancel_timer(*topicNoticeBounce_);
        // Clearing the id lets animateTopicNoticeBgView run again, but the tip leaves the view
        // just below, so presentTopicNoticeBgView will not call it.
        topicNoticeBounce_.reset();
    }
    if (!topicNoticeBgView_)
        return;
    topicNoticeBgView_->set_hidden(true);
    topicNoticeBgView_->remove_from_superview();
}

void KXComEditViewController::showWhenForwordOldFeed() {
    // A trace: forwarding F by Bo, with the text "nice", whose origin is R, gives the chain [F,
    // R]. The text becomes " //@Bo：nice ", and the check words are F's plus R's. Forwarding R
    // directly gives [R] and a text of " ".
    forwardCheckWords.clear();
    addOnce(forwardCheckWords, getFeedCheckWordsFromFeed(*forwardFeed));
    std::string text = " ";
    const auto chain = forwardChain(forwardFeed);
    // Every post but the root adds one line and its creator. The root shows in the panel instead.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const auto& p = chain[i];
        text += "//@" + (p->creator ? p->creator->name : "") + "：" + p->text.value_or("") + " ";
        // The words of the next post down the chain go in too, so names quoted from deeper posts
        // are also coloured.
        addOnce(forwardCheckWords, getFeedCheckWordsFromFeed(*chain[i + 1]));
        followsAddOneUser(p->creator);
    }
    const auto& root = chain.back();

    realTextView_->placeholderLabel()->set_text(
        KXComResources::string("kx_com_editView_placeholder", " 说说你的观点..."));
    realTextView_->set_text(text);
    editFeedEntity.text = text;
    realTextView_->updateEditTextView();
    // The caret starts at 0, so a comment goes before the quoted lines.
    realTextView_->set_selected_range({0, 0});

    forwardFeedBackground_ = lx::View::make<KXComEditForwardView>(lx::Rect(
        0, realTextView_->frame().height(), view()->bounds().width(), kForwardPanelHeight));
    view()->add_subview(forwardFeedBackground_);
    std::string content = root->text.value_or("");
    // A root with pictures but no text is described as a shared picture.
    if (content.empty() && !root->image_urls.empty())
        content = KXComResources::string("kx_com_shareImage", "分享图片");
    std::optional<std::string> picture;
    // The panel shows the root's first picture when it has one, else its creator's icon. When
    // neither exists, no picture is given.
    if (!root->image_urls.empty())
        picture = root->image_urls.front().small_url_string;
    else if (root->creator && !root->creator->icon_url.small_url_string.empty())
        picture = root->creator->icon_url.small_url_string;
    forwardFeedBackground_->reloadViewsWithForwardCreator_forwardContent_checkWords_urlString(
        "@" + (root->creator ? root->creator->name : ""), content, forwardCheckWords, picture);
}

void KXComEditViewController::initPrePostingData() {
    if (!editFeedEntity.text.empty()) {
        // A restored post's text takes the place of the mode's own, the caret after it; a
        // forward's caret stays before the chain's lines.
        if (!isForward())
            realTextView_->set_text(editFeedEntity.text);
        // An empty insertion only re-applies the draft's text, runs a highlight pass and takes the
        // focus with the caret at the current selection.
        editContentAppendKvoString("");
    }
    if (!editFeedEntity.images.empty()) {
        const auto& encodings = editFeedEntity.imageEncodings;
        // Restored pictures pair with their saved JPEGs by index. Where no JPEG was saved, the
        // entry gets null and is encoded when sent.
        for (std::size_t i = 0; i < editFeedEntity.images.size(); ++i)
            originImages.push_back(KXComOriginImage::restored(
                editFeedEntity.images[i], i < encodings.size() ? encodings[i] : nullptr));
        handleOriginImages(editFeedEntity.images);
        // With pictures, the strip starts at the height it has while typing.
        addedImageView_->setIntrinsicSize(
            lx::Size(addedImageView_->frame().width(), addImgViewHeightWithkeyboard_));
    } else {
        handleOriginImages({});
    }
}

// Pictures ----------------------------------------------------------------------------------

void KXComEditViewController::handleOriginImages(const std::vector<lx::ImageRef>& images) {
    const double width = view()->bounds().width();
    if (imagesBgView_) {
        if (!images.empty()) {
            // Later pictures make the strip its typing height and move the location row just under
            // it.
            addedImageView_->set_frame(
                lx::Rect(0, 0, addedImageView_->frame().width(), addImgViewHeightWithkeyboard_));
            const lx::Rect row = locationView_->frame();
            locationView_->set_frame(
                lx::Rect(row.x(), addedImageView_->frame().max_y(), row.width(), row.height()));
        }
        addedImageView_->addImages(images);
        updateImageAddedImageView();
        return;
    }
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    // This first call builds the strip and the location row, stacked in one block.
    addedImageView_ =
        lx::View::make<KXComAddedImageView>(lx::Rect(10, 0, width, addImgViewHeightWithkeyboard_));
    addedImageView_->isUsingForumMethod = true;
    addedImageView_->isAddImgViewShow = true;
    addedImageView_->setIsDashWithBorder(true);
    addedImageView_->deleteViewType = 1;
    // The strip's own limit is the same nine pictures that the editor checks.
    addedImageView_->maxTotalCount = kMaxImages;
    addedImageView_->setItemSize(lx::Size(addImgViewItemSize_, addImgViewItemSize_));
    addedImageView_->pickerAction = [weak] {
        if (auto self = weak.lock()) {
            if (self->topicNoticeBgView_)
                self->topicNoticeBgView_->set_hidden(true);
            self->setUpPicker();
        }
    };
    addedImageView_->imagesChangeFinish = [weak] {
        if (auto self = weak.lock())
            self->updateImageAddedImageView();
    };
    // A deleted thumbnail takes its picture to send along by the same index, so both lists stay
    // aligned.
    addedImageView_->imagesDeleteFinish = [weak](long index) {
        auto self = weak.lock();
        if (self && index >= 0 && index < static_cast<long>(self->originImages.size()))
            self->originImages.erase(self->originImages.begin() + index);
    };
    addedImageView_->addImages(images);

    locationView_ = lx::View::make<KXComLocationView>(lx::Rect(0, 0, width, kLocationRowHeight));
    locationView_->label()->set_text("");
    locationView_->label()->set_font(KXComResources::font(13));
    const lx::Color background = KXComTools::colorWithHexString("f5f6fa");
    locationView_->set_background_color(background);
    locationView_->locationbackgroudColor = background;
    locationView_->locationBlock = [weak] {
        if (auto self = weak.lock()) {
            if (self->topicNoticeBgView_)
                self->topicNoticeBgView_->set_hidden(true);
            self->showLocationPicker();
        }
    };
    imagesBgView_ = lx::View::make<lx::View>(lx::Rect(
        0, 200, width, addedImageView_->frame().height() + locationView_->frame().height()));
    imagesBgView_->add_subview(addedImageView_);
    imagesBgView_->add_subview(locationView_);
    // A forward carries no pictures or place of its own: the forwarded post's panel stands
    // there instead.
    imagesBgView_->set_hidden(isForward());
    view()->add_subview(imagesBgView_);
    updateImageAddedImageView();
}

void KXComEditViewController::updateImageAddedImageView() {
    if (!imagesBgView_)
        return;
    const lx::Rect strip = addedImageView_->frame();
    const lx::Rect row = locationView_->frame();
    if (!addedImageView_->arrayImages().empty()) {
        // While the text has the focus, the strip asks for its typing height, otherwise for a
        // height of 0.
        const double typing =
            realTextView_->is_first_responder() ? addImgViewHeightWithkeyboard_ : 0;
        addedImageView_->setIntrinsicSize(lx::Size(strip.width(), typing));
        // The strip changes its height about its centre: it goes back to the block's top.
        const lx::Size laid = addedImageView_->frame().size;
        addedImageView_->set_frame(lx::Rect(lx::Point(0, 0), laid));
        locationView_->set_frame(lx::Rect(0, laid.height, row.width(), row.height()));
    } else {
        // With no pictures the strip has no height, and the location row moves to the block's top.
        addedImageView_->set_frame(lx::Rect(strip.x(), row.height(), strip.width(), 0));
        locationView_->set_frame(lx::Rect(0, 0, row.width(), row.height()));
    }
    const double height = addedImageView_->frame().height() + locationView_->frame().height();
    const lx::Rect block = imagesBgView_->frame();
    // The block's bottom meets the menu's top. A 90-point strip and a 30-point row with the menu
    // at 362 put the block at y 242.
    imagesBgView_->set_frame(
        lx::Rect(block.x(), editMenuView_->frame().y() - height, block.width(), height));
    viewsFrameChange();
}

void KXComEditViewController::showTooManyImagesAlert() {
    lx::View::make<lx::AlertView>(
        KXComResources::string("kx_com_sorry", "抱歉"),
        KXComResources::string("kx_com_selectTooManyImages", "图片最多只能选9张"),
        std::weak_ptr<lx::AlertViewDelegate>(), KXComResources::string("kx_com_ok", "好"))
        ->show();
}

void KXComEditViewController::showPermissionAlert(const std::string& message) {
    lx::View::make<lx::AlertView>("", message, std::weak_ptr<lx::AlertViewDelegate>(),
                                  KXComResources::string("kx_com_ok", "好的"))
        ->show();
}

void KXComEditViewController::showImagePicker() {
    // At nine pictures the chooser does not open, and the alert says so.
    if (originImages.size() >= kMaxImages) {
        showTooManyImagesAlert();
        return;
    }
    setUpPicker();
}

void KXComEditViewController::setUpPicker() {
    const auto status = lx::AssetsLibrary::authorization_status();
    if (status == lx::AuthorizationStatus::Restricted ||
        status == lx::AuthorizationStatus::Denied) {
        showPermissionAlert(KXComResources::string(
            "kx_com_photoAlbumAuthentication", "本应用无访问照片的权限，如需访问，可在设置中修改"));
        return;
    }
    if (!KXImagePickerController::isAccessible())
        return;
    auto picker = lx::ViewController::make<KXImagePickerController>();
    picker->minimumNumberOfSelection = 1;
    // The picker is also reached from the strip's own add button, which skips the count check. The
    // cap still follows the strip: 6 pictures shown allow 3 more.
    const std::size_t shown = addedImageView_ ? addedImageView_->arrayImages().size() : 0;
    picker->maximumNumberOfSelection = kMaxImages - std::min<std::size_t>(shown, kMaxImages);
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    // A cancelled choice changes nothing.
    picker->finishHandle = [weak](bool cancelled, const std::vector<lx::AssetRef>& assets) {
        auto self = weak.lock();
        if (self && !cancelled)
            self->dealWithAssets(assets);
    };
    present(lx::ViewController::make<KXComNavigationController>(picker), true);
}

void KXComEditViewController::dealWithAssets(const std::vector<lx::AssetRef>& assets) {
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    // Decoding runs on a worker; the lists change on the main thread alone. Each asset gives
    // its thumbnail and its picture to send together or not at all, so the strip and the
    // pictures sent never drift apart; one that gives neither is refused aloud.
    lx::DispatchQueue::global()->async([weak, assets] {
        std::vector<lx::ImageRef> thumbnails;
        std::vector<KXComOriginImage> images;
        // Set once a photo is left out: whether one of those was past the decoding budget.
        std::optional<bool> refusedTooLarge;
        for (const auto& asset : assets) {
            if (!asset)
                continue;
            const auto thumbnail = asset->decode_thumbnail();
            lx::ImageRef image;
            if (thumbnail.image)
                image = asset->has_default_representation() ? asset->full_screen_image()
                                                            : compressImage(thumbnail.image);
            if (!image) {
                refusedTooLarge = refusedTooLarge.value_or(false) || thumbnail.too_large;
                continue;
            }
            thumbnails.push_back(thumbnail.image);
            // Kept as it will be sent: the decoded picture goes at the end of this turn.
            images.push_back(KXComOriginImage::compressed(image));
        }
        lx::main_async([weak, thumbnails = std::move(thumbnails), images = std::move(images),
                        refusedTooLarge] {
            auto self = weak.lock();
            if (!self)
                return;
            if (refusedTooLarge)
                KXComShowToast::fetchFailWithNoticeMessage(
                    KXImagePickerController::refusalText(*refusedTooLarge));
            if (images.empty())
                return;
            // The strip takes no more than it has room for; the pictures sent follow it.
            const std::size_t room =
                kMaxImages - std::min<std::size_t>(self->originImages.size(), kMaxImages);
            const std::size_t taken = std::min(room, images.size());
            self->originImages.insert(self->originImages.end(), images.begin(),
                                      images.begin() + static_cast<long>(taken));
            self->handleOriginImages(std::vector<lx::ImageRef>(
                thumbnails.begin(), thumbnails.begin() + static_cast<long>(taken)));
        });
    });
}

void KXComEditViewController::takePhoto() {
    if (originImages.size() >= kMaxImages) {
        showTooManyImagesAlert();
        return;
    }
    const auto status = lx::CaptureDevice::authorization_status();
    if (status == lx::AuthorizationStatus::Restricted ||
        status == lx::AuthorizationStatus::Denied) {
        showPermissionAlert("本应用无访问相机的权限，如需访问，可在设置中修改");
        return;
    }
    if (!lx::CaptureDevice::has_camera())
        return;
    auto picker = lx::ViewController::make<lx::CameraPickerController>();
    picker->delegate = std::static_pointer_cast<lx::CameraPickerControllerDelegate>(self_ptr());
    present(picker, true);
}

void KXComEditViewController::camera_picker_did_finish_picking_media(
    lx::CameraPickerController& picker,
    const lx::ImagePickerMediaInfo& info) {
    picker.dismiss(true);
    imagePickerController_didFinishPickingMediaWithInfo(info);
}

void KXComEditViewController::imagePickerController_didFinishPickingMediaWithInfo(
    const lx::ImagePickerMediaInfo& info) {
    // The photo is turned upright first, so it is stored and sent the way it was seen.
    lx::ImageRef photo = info.originalImage.upright();
    // A photo taken while at nine pictures is dropped.
    if (!photo || originImages.size() >= kMaxImages)
        return;
    originImages.emplace_back(photo);
    handleOriginImages({photo});
}

// Emoji -------------------------------------------------------------------------------------

void KXComEditViewController::createEmojiKeyboardView() {
    if (emojiKeyboardView_)
        return;
    emojiKeyboardView_ = KXComEmojiKeyboardView::inputView(
        view()->bounds().width(),
        std::static_pointer_cast<KXComEmojiKeyboardViewDelegate>(self_ptr()));
}

void KXComEditViewController::showEmojiKeyboardView() {
    createEmojiKeyboardView();
    isClickEmoji_ = true;
    // Each tap switches between the emoji keyboard and the system one.
    const bool emojiShown = realTextView_->input_view() == emojiKeyboardView_;
    realTextView_->set_input_view(emojiShown ? nullptr : emojiKeyboardView_);
    // Resigning and taking the focus again makes the new input view appear.
    realTextView_->resign_first_responder();
    realTextView_->become_first_responder();
    // The button then shows the keyboard that its next tap will bring.
    changeEmojiBtnImg(emojiShown);
    // isClickEmoji_ is true only during the swap, so keyboardWiilHide skips the hide that the swap
    // causes.
    isClickEmoji_ = false;
}

void KXComEditViewController::changeEmojiBtnImg(bool showEmoji) {
    if (!emojiBtn_)
        return;
    const std::string name = showEmoji ? "kx_edit_emoji" : "kx_edit_keyboard";
    emojiBtn_->set_background_image(KXComResources::image(name + "_normal"));
    emojiBtn_->set_background_image(KXComResources::image(name + "_highlight"),
                                    lx::ControlStateHighlighted);
}

void KXComEditViewController::emojiKeyBoardView_didUseEmoji(KXComEmojiKeyboardView&,
                                                            const std::string& emoji) {
    const std::string& text = realTextView_->text();
    const lx::TextRange selection = realTextView_->selected_range();
    const std::size_t at = lx::Text::composed_range_at(
                               text, std::min(selection.location, lx::Text::utf16_length(text)))
                               .location;
    const std::size_t cut = lx::Text::byte_offset_for_utf16(text, at);
    const std::string changed = text.substr(0, cut) + emoji + text.substr(cut);
    // A result past the limit shows the notice, and nothing is inserted.
    if (realTextView_->checkMaxLength(changed))
        return;
    realTextView_->set_text(changed);
    realTextView_->updateEditTextView();
    editFeedEntity.text = realTextView_->text();
    // The caret goes after the emoji in UTF-16 units, where "😀" counts as 2.
    realTextView_->set_selected_range({at + lx::Text::utf16_length(emoji), 0});
}

void KXComEditViewController::emojiKeyBoardViewDidPressBackSpace(KXComEmojiKeyboardView&) {
    // This deletes as the system keyboard's backspace does, so the text view's own limit and
    // highlight handling apply.
    realTextView_->delete_backward();
}

// Layout ------------------------------------------------------------------------------------

void KXComEditViewController::keyboardWillShow(const lx::Notification& notification) {
    placeAboveKeyboard(lx::Keyboard::frame(notification.user_info, lx::Keyboard::kFrameEndKey));
}

void KXComEditViewController::placeAboveKeyboard(const lx::Rect& keyboard) {
    const double height = static_cast<float>(keyboard.height());
    // The menu's top goes just above the keyboard. A 667-point view, a 260-point keyboard and a
    // 45-point menu give 362.
    visibleViewHeight_ = view()->bounds().height() - height - editMenuView_->frame().height();
    const lx::Rect menu = editMenuView_->frame();
    editMenuView_->set_frame(
        lx::Rect(menu.x(), visibleViewHeight_, keyboard.width(), menu.height()));
    // The menu has moved, so the text and the forwarded panel or picture block are laid out again
    // above it.
    if (isForward())
        viewsFrameChange();
    else
        updateImageAddedImageView();
}

void KXComEditViewController::keyboardWiilHide() {
    // Swapping keyboards hides one and shows the other: the tool bar stays where it is.
    if (isClickEmoji_)
        return;
    placeMenuAtBottom();
    viewsFrameChange();
}

void KXComEditViewController::keyboardDidHide() {
    placeMenuAtBottom();
    if (isForward())
        viewsFrameChange();
    else
        updateImageAddedImageView();
}

void KXComEditViewController::placeMenuAtBottom() {
    const lx::Rect bounds = view()->bounds();
    auto application = lx::Application::shared();
    const double statusBar = application && application->is_status_bar_hidden() ? 20 : 0;
    editMenuView_->set_frame(lx::Rect(0,
                                      bounds.height() - editMenuView_->frame().height() - statusBar,
                                      bounds.width(), editMenuView_->frame().height()));
}

void KXComEditViewController::viewsFrameChange() {
    const double menuTop = editMenuView_->frame().y();
    const lx::Rect text = realTextView_->frame();
    if (isForward()) {
        // The text fills the space above the panel, less 2 points. With the menu at 362 and a
        // 100-point panel, the text is 260 high and the panel starts at 260.
        const double height = std::max(0.0, menuTop - kForwardPanelHeight - 2);
        realTextView_->set_frame(lx::Rect(text.x(), 0, text.width(), height));
        if (forwardFeedBackground_) {
            const lx::Rect panel = forwardFeedBackground_->frame();
            forwardFeedBackground_->set_frame(
                lx::Rect(panel.x(), height, panel.width(), panel.height()));
        }
        return;
    }
    if (!imagesBgView_)
        return;
    const lx::Rect block = imagesBgView_->frame();
    // Only this path shows the block. The forward path returned above, so a forward's block stays
    // hidden.
    imagesBgView_->set_hidden(false);
    imagesBgView_->set_frame(lx::Rect(0, menuTop - block.height(), block.width(), block.height()));
    // Without pictures, a 2-point gap is left between the text and the location row.
    const double gap = addedImageView_->arrayImages().empty() ? 2 : 0;
    realTextView_->set_frame(
        lx::Rect(text.x(), text.y(), text.width(), std::max(0.0, menuTop - block.height() - gap)));
    const auto& place = editFeedEntity.locationDescription;
    // An empty place description shows the row with no place.
    locationView_->relayoutChildControlsWithLocation(place.empty() ? std::nullopt
                                                                   : std::optional(place));
}

// Choosers ----------------------------------------------------------------------------------

void KXComEditViewController::showLocationPicker() {
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    // A new place chooser is made on each open, and its answer lands in the draft.
    auto chooser = KXComLocationListController::initWithLocationSelectedComplectionBlock(
        [weak](const std::shared_ptr<CommunityLocation>& place) {
            auto self = weak.lock();
            if (!self)
                return;
            auto& draft = self->editFeedEntity;
            // "不显示位置" takes the place off the post.
            if (place) {
                draft.location = place->coordinate;
                draft.locationDescription = place->name;
            } else {
                draft.location.reset();
                draft.locationDescription.clear();
            }
            // The location row's text changes, so the layout runs again.
            self->viewsFrameChange();
        });
    if (auto navigation = navigation_controller())
        navigation->push(chooser, true);
}

void KXComEditViewController::showTopicPicker() {
    // The topic chooser is made once and pushed again on later opens, so pages it already loaded
    // stay.
    if (!topicsViewController_) {
        std::weak_ptr<KXComEditViewController> weak = self_ptr();
        topicsViewController_ =
            KXComEditTopicsViewController::initWithTopicSelectedComplectionBlock(
                [weak](const std::shared_ptr<CommunityTopic>& picked) {
                    auto self = weak.lock();
                    if (!self || !picked)
                        return;
                    // A topic without an ID is not recorded in the post, but its "#name#" still
                    // goes into the text.
                    if (!picked->topicID.empty())
                        self->topicsAddOneTopic(picked);
                    // The inserted word runs a highlight pass, which colours the topic just
                    // recorded.
                    self->editContentAppendKvoString(topicWord(*picked));
                    if (auto navigation = self->navigation_controller())
                        navigation->pop(true);
                });
    }
    if (auto navigation = navigation_controller())
        navigation->push(topicsViewController_, true);
}

void KXComEditViewController::showAtFriend(bool typedAt) {
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    auto friends = KXComFriendTableViewController::initWithUserSelectedComplectionBlock(
        [weak, typedAt](const std::shared_ptr<CommunityUser>& user) {
            auto self = weak.lock();
            if (!self || !user)
                return;
            self->followsAddOneUser(user);
            // After an "@" typed from the keyboard, the "@" is already in the text, so only the
            // name and a space are added.
            self->editContentAppendKvoString((typedAt ? "" : "@") + user->name + " ");
        });
    if (auto navigation = navigation_controller())
        navigation->push(friends, true);
}

void KXComEditViewController::onClickClose() {
    dismiss(true);
}

// Draft editing -----------------------------------------------------------------------------

void KXComEditViewController::editContentAppendKvoString(const std::string& insertion) {
    std::string text = editFeedEntity.text;
    const std::size_t at = realTextView_->selected_range().location;
    // Example: text "ab" with the caret at 1, inserting "#x#", gives "a#x#b" with the caret at 4.
    // A caret at 5, past the text, appends instead, leaving the caret at 2 + 3 = 5.
    std::size_t caret = lx::Text::utf16_length(text) + lx::Text::utf16_length(insertion);
    if (lx::Text::utf16_length(text) >= at) {
        text.insert(lx::Text::byte_offset_for_utf16(text, at), insertion);
        caret = at + lx::Text::utf16_length(insertion);
    } else {
        text += insertion;
    }
    editFeedEntity.text = text;
    realTextView_->set_text(text);
    realTextView_->updateEditTextView();
    realTextView_->become_first_responder();
    // The caret is set after setting the text, which may move the selection.
    realTextView_->set_selected_range({caret, 0});
}

void KXComEditViewController::followsAddOneUser(const std::shared_ptr<CommunityUser>& user) {
    // Users are told apart by name, so the same name is mentioned once.
    auto users = editFeedEntity.atUsers;
    if (user && std::none_of(users.begin(), users.end(),
                             [&](const auto& u) { return u && u->name == user->name; }))
        users.push_back(user);
    editFeedEntity.atUsers = std::move(users);
}

void KXComEditViewController::topicsAddOneTopic(const std::shared_ptr<CommunityTopic>& added) {
    auto topics = editFeedEntity.topics;
    if (added && std::none_of(topics.begin(), topics.end(),
                              [&](const auto& t) { return t && t->name == added->name; }))
        topics.push_back(added);
    editFeedEntity.topics = std::move(topics);
}

std::vector<std::string> KXComEditViewController::getCheckWords() const {
    // The order is the forward's words, then the topics, then the mentions, each word once.
    std::vector<std::string> words = forwardCheckWords;
    for (const auto& t : editFeedEntity.topics)
        if (t)
            addOnce(words, {topicWord(*t)});
    for (const auto& u : editFeedEntity.atUsers)
        if (u)
            addOnce(words, {mentionWord(*u)});
    return words;
}

std::vector<std::string> KXComEditViewController::getFeedCheckWordsFromFeed(
    const CommunityFeed& feed) {
    // Words may repeat here; the callers remove repeats through addOnce.
    std::vector<std::string> words;
    if (feed.creator)
        words.push_back(mentionWord(*feed.creator));
    for (const auto& u : feed.related_user)
        if (u)
            words.push_back(mentionWord(*u));
    for (const auto& t : feed.topics)
        if (t)
            words.push_back(topicWord(*t));
    return words;
}

std::optional<std::vector<std::string>> KXComEditViewController::editTextViewDidUpdate_matchWords(
    KXComEditTextView& view,
    const std::vector<std::string>& matched) {
    std::vector<std::string> kept;
    // Forward words are never erased here, because forwardCheckWords is left unchanged, so
    // getCheckWords offers them again on the next pass.
    for (const auto& word : getCheckWords()) {
        if (std::find(matched.begin(), matched.end(), word) != matched.end()) {
            kept.push_back(word);
            continue;
        }
        // The word left the text: its user or topic leaves the post.
        std::erase_if(editFeedEntity.atUsers,
                      [&](const auto& u) { return u && mentionWord(*u) == word; });
        std::erase_if(editFeedEntity.topics,
                      [&](const auto& t) { return t && topicWord(*t) == word; });
    }
    editFeedEntity.text = view.text();
    // The tip, while it bounces, asks for a topic only while the post has none.
    if (topicNoticeBounce_)
        topicNoticeBgView_->set_hidden(!editFeedEntity.topics.empty());
    return kept;
}

bool KXComEditViewController::editTextView_shouldChangeTextInRange_replacementText_complection(
    KXComEditTextView& view,
    lx::TextRange,
    const std::string& replacement,
    std::function<void()> complection) {
    // The typed "@" goes in, and the friend chooser then adds the name after it.
    if (replacement == "@") {
        showAtFriend(true);
        return true;
    }
    // A forward handles "#" as plain text. In a new post the caret lands after the inserted "#".
    if (replacement == "#" && !isForward()) {
        // The editor puts the "#" in itself, then lets the keyboard go.
        std::string text = view.text();
        const std::size_t at = view.selected_range().location;
        text.insert(lx::Text::byte_offset_for_utf16(text, at), "#");
        view.set_text(text);
        view.set_selected_range({at + 1, 0});
        view.resign_first_responder();
        if (complection)
            complection();
    }
    return true;
}

void KXComEditViewController::editTextViewDidEndEditing(KXComEditTextView& view) {
    editFeedEntity.text = view.text();
}

// Sending -----------------------------------------------------------------------------------

void KXComEditViewController::showCheckAlert(const std::string& message) {
    lx::View::make<lx::AlertView>(KXComResources::string("kx_com_sorry", "抱歉"), message,
                                  std::weak_ptr<lx::AlertViewDelegate>(),
                                  KXComResources::string("kx_com_ok", "好"))
        ->show();
    realTextView_->become_first_responder();
}

void KXComEditViewController::postContent() {
    if (sending_)
        return;
    dismissTopicNoticeBgView();
    realTextView_->resign_first_responder();
    editFeedEntity.text = realTextView_->text();
    const std::int64_t length = realTextView_->getRealTextLength();
    // The maximum is truncated to a whole number, so 1000.7 counts as 1000.
    const auto limit = static_cast<std::int64_t>(realTextView_->maxTextLenght);
    if (!isForward()) {
        if (editFeedEntity.text.empty() && originImages.empty()) {
            showCheckAlert(
                KXComResources::string("The content or img", "至少需要发布内容或者图片"));
            return;
        }
        // The real length leaves out registered words that the patterns find, so a text of little
        // but mentions can count under 5.
        if (length < 5 && originImages.empty()) {
            showCheckAlert(KXComResources::string("The content is too long",
                                                  "发布的内容太少啦，再多写点内容。"));
            return;
        }
    }
    // A forward's comment has the same limit as a post.
    if (length > limit) {
        // A real length of 1012 against a limit of 1000 fills in 12.
        showCheckAlert(
            KXComResources::fill("内容过长,超出%d个字符", std::to_string(length - limit)));
        return;
    }

    // This blocks a second send until finishSending clears it, including while the announcement
    // question waits.
    sending_ = true;
    auto activity = std::make_shared<lx::NetworkActivityIndicator::Activity>(
        lx::NetworkActivityIndicator::begin());
    auto self = self_ptr();
    // The answer ends the network activity and holds the editor until it arrives.
    Response done = [self, activity](const Result& result, const std::optional<lx::Error>& error) {
        activity->end();
        self->finishSending(result, error);
    };
    if (isForward()) {
        postForwardFeed_response(forwardFeed, std::move(done));
        return;
    }
    // The opening topic goes back in, because restoring the unsent post at load replaced the whole
    // draft, topics included.
    if (topic)
        topicsAddOneTopic(topic);
    keepAsUnsentPost();
    if (originImages.empty()) {
        postEditContentWithImages_response({}, std::move(done));
        return;
    }
    // Decoding a photo to send takes tens of milliseconds: a worker makes the pictures, in
    // order, and the send goes on on the main thread. The send holds the editor throughout.
    // A picture kept as it is gets the JPEG it is sent as, which the unsent post then keeps.
    lx::DispatchQueue::global()->async(
        [self, pictures = originImages, done = std::move(done)]() mutable {
            std::vector<lx::ImageRef> images;
            std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> encodings;
            for (const auto& picture : pictures) {
                // A picture that already has its JPEG is reused, and only one without a JPEG is
                // compressed. images[i] and encodings[i] stay with originImages[i].
                const auto sent =
                    picture.encoding() ? picture : KXComOriginImage::compressed(picture.picture());
                images.push_back(sent.imageToSend());
                encodings.push_back(sent.encoding());
            }
            lx::main_async([self = std::move(self), images = std::move(images),
                            encodings = std::move(encodings), done = std::move(done)] {
                // The JPEGs are kept in the draft, so a retry after a failed send needs no new
                // encoding.
                self->editFeedEntity.imageEncodings = encodings;
                self->postEditContentWithImages_response(images, done);
            });
        });
}

void KXComEditViewController::keepAsUnsentPost() {
    // One key for the editor's post, however often 发送 is tapped: a send whose answer was lost
    // and is made again posts nothing twice.
    if (editFeedEntity.sendKey.empty())
        editFeedEntity.sendKey = CommunityWriteRequests::newSendKey();
    // From the tap on, before its pictures are decoded for the send: the pictures go to the
    // disk as the JPEGs held here, a plain write that an exit mid-send finishes.
    CommunityFeedDraft kept = editFeedEntity;
    // The kept post follows the same topic rule as the send.
    if (is_dolm_add && topic)
        kept.topics = {topic};
    // The kept pictures are rebuilt from originImages, not from the draft's lists, so each picture
    // stays paired with its JPEG by index.
    kept.images.clear();
    kept.imageEncodings.clear();
    for (const auto& picture : originImages) {
        kept.images.push_back(picture.picture());
        kept.imageEncodings.push_back(picture.encoding());
    }
    editFeedEntity.imageEncodings = kept.imageEncodings;
    CommunitySession::shareInstance().setDraftFeed(kept);
}

void KXComEditViewController::finishSending(const Result& result,
                                            const std::optional<lx::Error>& error) {
    // Cleared before the answer is shown, so 发送 works again after a failure.
    sending_ = false;
    if (error) {
        // A new post's key whose post was deleted since is spent: the next 发送 makes the post
        // anew.
        if (error->code == 20001 && !isForward())
            editFeedEntity.sendKey.clear();
        // What was typed stays on screen; a new post also waits in the session.
        dealWhenPostFeedFinish_error(result, error);
        realTextView_->become_first_responder();
        return;
    }
    // The editor closes first, and then the notice and the opener's callbacks follow.
    dismiss(true);
    dealWhenPostFeedFinish_error(result, error);
}

void KXComEditViewController::postEditContentWithImages_response(
    const std::vector<lx::ImageRef>& images,
    Response response) {
    editFeedEntity.images = images;
    if (is_dolm_add && topic)
        editFeedEntity.topics = {topic};
    auto self = self_ptr();
    // The send reads the draft only when it runs, so a type set by the announcement question is
    // included.
    auto send = [self, response] {
        // The community keeps the draft as the unsent post when the send fails, and drops the
        // unsent post when it succeeds.
        CommunityWriteRequests::postFeed(
            self->editFeedEntity,
            [response](std::optional<CommunityItems> items, std::optional<lx::Error> error) {
                response(items, error);
            });
    };
    if (isPermission_bulletin()) {
        // The alert's button index becomes the post's type, and then the send runs.
        selectedFeedTypeBlock = [self, send](int type) {
            self->editFeedEntity.type = type;
            send();
        };
        showFeedTypeNotice();
        return;
    }
    send();
}

void KXComEditViewController::postForwardFeed_response(const std::shared_ptr<CommunityFeed>& feed,
                                                       Response response) {
    // A forward mentions the creator of each post in the chain but the root. Users are compared by
    // pointer here, not by name.
    auto users = editFeedEntity.atUsers;
    const auto chain = forwardChain(feed);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const auto& creator = chain[i]->creator;
        if (creator && std::find(users.begin(), users.end(), creator) == users.end())
            users.push_back(creator);
    }
    editFeedEntity.atUsers = std::move(users);
    // The post's topics are sent along with the forwarded post's topics that are not already among
    // them.
    editFeedEntity.topics = postingTopicsArray();
    CommunityWriteRequests::forwardFeed(
        feed, editFeedEntity,
        [response](std::optional<CommunityItems> items, std::optional<lx::Error> error) {
            response(items, error);
        });
}

std::vector<std::shared_ptr<CommunityTopic>> KXComEditViewController::postingTopicsArray() const {
    auto topics = editFeedEntity.topics;
    if (forwardFeed)
        for (const auto& t : forwardFeed->topics)
            if (t && std::find(topics.begin(), topics.end(), t) == topics.end())
                topics.push_back(t);
    return topics;
}

void KXComEditViewController::dealWhenPostFeedFinish_error(const Result& result,
                                                           const std::optional<lx::Error>& error) {
    if (error) {
        KXComShowToast::showFetchResultTipWithError(error);
        return;
    }
    // A success with no items, or whose first item is not a post, ends without a notice.
    if (!result || result->empty())
        return;
    auto post = std::dynamic_pointer_cast<CommunityFeed>(result->front());
    if (!post)
        return;
    // Listeners are told first, then the toast shows, then the opener, if it still exists, reloads
    // and is told.
    lx::NotificationCenter::default_center().post(
        KXComFeedOperationFinishDelegate::postFeedResultNotification, post);
    KXComShowToast::createFeedSuccess();
    if (auto opener = feedOperationFinishDelegate.lock()) {
        opener->reloadDataWhenFeedOperationFinish(post);
        opener->createFeedSucceed(post);
    }
}

bool KXComEditViewController::isPermission_bulletin() const {
    const auto& user = CommunitySession::shareInstance().loginUser();
    // Only a logged-in administrator with the announcement right is asked whether a post is an
    // announcement.
    return user && user->atype == CommunityUser::Administrator && user->isPermissionBulletin();
}

void KXComEditViewController::showFeedTypeNotice() {
    auto alert = lx::View::make<lx::AlertView>(
        "", KXComResources::string("kx_com_publicFeed", "是否需要将本条内容标记为公告？"),
        std::static_pointer_cast<lx::AlertViewDelegate>(self_ptr()),
        KXComResources::string("kx_com_no", "否"),
        std::vector<std::string>{KXComResources::string("kx_com_yes", "是")});
    // Tags tell the two questions apart in alert_view_clicked_button_at_index.
    alert->set_tag(kFeedTypeNoticeTag);
    alert->show();
}

void KXComEditViewController::showResetFeedTypeNotice() {
    auto alert = lx::View::make<lx::AlertView>(
        "",
        KXComResources::string("kx_com_resetFeedType",
                               "你没有发公告的权限，是否标记为非公告重新发送？"),
        std::static_pointer_cast<lx::AlertViewDelegate>(self_ptr()),
        KXComResources::string("kx_com_no", "否"),
        std::vector<std::string>{KXComResources::string("kx_com_yes", "是")});
    alert->set_tag(kResetFeedTypeNoticeTag);
    alert->show();
}

void KXComEditViewController::resendAsPlainPost() {
    if (sending_)
        return;
    // The resend takes the same guard as postContent and sends the draft as it stands, with type
    // 0.
    sending_ = true;
    editFeedEntity.type = 0;
    auto activity = std::make_shared<lx::NetworkActivityIndicator::Activity>(
        lx::NetworkActivityIndicator::begin());
    auto self = self_ptr();
    CommunityWriteRequests::postFeed(
        editFeedEntity,
        [self, activity](std::optional<CommunityItems> items, std::optional<lx::Error> error) {
            activity->end();
            self->finishSending(items, error);
        });
}

std::shared_ptr<lx::View> KXComEditViewController::getKeyboardView() {
    return findSysmtemKeyboard();
}

std::shared_ptr<lx::View> KXComEditViewController::findSysmtemKeyboard() {
    if (!is_view_loaded())
        return nullptr;
    // A screen that is not loaded has no window to search, and gives null.
    return doFindKeyboardForAboveIOS8_0(view()->window());
}

std::shared_ptr<lx::View> KXComEditViewController::doFindKeyboardForAboveIOS8_0(
    const std::shared_ptr<lx::View>& window) {
    if (!window)
        return nullptr;
    // The search goes depth-first through the window's subviews and returns the first view that is
    // the keyboard's container.
    for (const auto& subview : window->subviews()) {
        if (auto keyboard = doFindSysmtemKeyboard(subview))
            return keyboard;
    }
    return nullptr;
}

std::shared_ptr<lx::View> KXComEditViewController::doFindSysmtemKeyboard(
    const std::shared_ptr<lx::View>& view) {
    if (!view)
        return nullptr;
    if (view == lx::Keyboard::shared().container())
        return view;
    for (const auto& subview : view->subviews()) {
        if (auto keyboard = doFindSysmtemKeyboard(subview))
            return keyboard;
    }
    return nullptr;
}

bool KXComEditViewController::addEmojiKeyboardViewIntoSystemKeyboard() {
    auto keyboard = getKeyboardView();
    if (!keyboard)
        return false;
    createEmojiKeyboardView();
    // Without a keyboard on screen this returns false. Otherwise the emoji view fills the
    // keyboard's bounds and sits over it.
    emojiKeyboardView_->set_frame(keyboard->bounds());
    keyboard->add_subview(emojiKeyboardView_);
    return true;
}

void KXComEditViewController::alert_view_clicked_button_at_index(lx::AlertView& alert, int index) {
    if (alert.tag() == kResetFeedTypeNoticeTag) {
        // Only the second button resends. Any other answer leaves the post unsent.
        if (index == 1)
            resendAsPlainPost();
        return;
    }
    if (alert.tag() != kFeedTypeNoticeTag || !selectedFeedTypeBlock)
        return;
    // The stored send holds the editor: it goes once it has run.
    auto send = std::move(selectedFeedTypeBlock);
    selectedFeedTypeBlock = nullptr;
    // The button index is handed over as it is; postEditContentWithImages_response stores it as
    // the post's type.
    send(index);
}

lx::ImageRef KXComEditViewController::compressImage(const lx::ImageRef& image) {
    // The picture goes through the same conversion the send uses, so a compressed thumbnail
    // matches the pictures that are sent.
    return KXComOriginImage(image).imageToSend();
}
