#include "community/editors/KXComEditViewController.h"

#include <algorithm>
#include <set>

#include "community/editors/KXComEditForwardView.h"
#include "community/editors/KXComEditTextView.h"
#include "community/editors/KXComEditTopicsViewController.h"
#include "community/editors/KXComLocationListController.h"
#include "community/editors/KXComLocationView.h"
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
#include "platform/foundation/Text.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityLocation.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"

namespace {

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
    editor->is_dolm_add = true;
    editor->def_text = std::move(text);
    return editor;
}

void KXComEditViewController::presentFrom(lx::ViewController& opener,
                                          const std::shared_ptr<KXComEditViewController>& editor) {
    opener.present(lx::ViewController::make<KXComNavigationController>(editor), true);
}

KXComEditViewController::~KXComEditViewController() {
    for (auto token : keyboardObservers_)
        lx::NotificationCenter::default_center().remove_observer(token);
}

std::shared_ptr<KXComEditViewController> KXComEditViewController::self_ptr() {
    return std::static_pointer_cast<KXComEditViewController>(shared_from_this());
}

void KXComEditViewController::view_did_load() {
    setDoNotShowBackButton(true);
    KXComViewController::view_did_load();
    KXComAddition::setTitleViewWithTitle(
        *this, KXComResources::string("kx_com_micro_editTitle", "新鲜事"));
    if (topic)
        topicsAddOneTopic(topic);
    createTextView();
    if (isForward())
        followsAddOneUser(forwardFeed->creator);
    originImages.clear();

    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    const std::pair<const char*, std::string> bar[] = {
        {"kx_edit_cancel", KXComResources::string("kx_com_cancel", "取消")},
        {"kx_edit_send", KXComResources::string("kx_com_send", "发送")}};
    for (const auto& [image, label] : bar) {
        const bool send = std::string(image) == "kx_edit_send";
        auto item = KXComBarButtonItem::initWithNormalImageName_target_action(image, [weak, send] {
            if (auto self = weak.lock())
                send ? self->postContent() : self->onClickClose();
        });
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
    placeMenuAtBottom();
    if (isForward())
        showWhenForwordOldFeed();
    initPrePostingData();
}

void KXComEditViewController::view_will_appear(bool animated) {
    KXComViewController::view_will_appear(animated);
    if (!keyboardObservers_.empty())
        return;
    auto& center = lx::NotificationCenter::default_center();
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    keyboardObservers_.push_back(
        center.add_observer(lx::Keyboard::kWillShowNotification, [weak](const auto& n) {
            if (auto self = weak.lock())
                self->keyboardWillShow(n);
        }));
    for (const char* name :
         {lx::Keyboard::kWillHideNotification, lx::Keyboard::kDidHideNotification})
        keyboardObservers_.push_back(center.add_observer(name, [weak](const auto&) {
            if (auto self = weak.lock())
                self->keyboardWillHide();
        }));
    // The text view took the focus while the screen was loading: its keyboard may already
    // have been announced, before anyone here listened.
    if (lx::Keyboard::shared().is_shown())
        placeAboveKeyboard(lx::Keyboard::shared().current_frame());
}

void KXComEditViewController::view_will_disappear(bool animated) {
    KXComViewController::view_will_disappear(animated);
    for (auto token : keyboardObservers_)
        lx::NotificationCenter::default_center().remove_observer(token);
    keyboardObservers_.clear();
    realTextView_->resign_first_responder();
}

void KXComEditViewController::createTextView() {
    const double width = view()->bounds().width();
    realTextView_ = KXComEditTextView::initWithFrame_checkWords_regularExStrArray(
        lx::Rect(15, 0, width - 15, 120), getCheckWords(), KXComEditTextView::postPatterns());
    realTextView_->editDelegate = std::static_pointer_cast<KXComEditTextViewDelegate>(self_ptr());
    realTextView_->maxTextLenght = CommunitySession::shareInstance().maxFeedLength();
    realTextView_->set_font(KXComResources::font(15));
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    realTextView_->getCheckWords = [weak] {
        auto self = weak.lock();
        return self ? self->getCheckWords() : std::vector<std::string>{};
    };
    realTextView_->set_text(editFeedEntity.text);
    if (realTextView_->text().empty() && !def_text.empty())
        realTextView_->set_text(def_text);
    realTextView_->updateEditTextView();
    view()->add_subview(realTextView_);
    auto placeholder = realTextView_->placeholderLabel();
    const lx::Rect f = placeholder->frame();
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
    struct Entry {
        const char* image;
        const char* highlight;
        std::function<void(KXComEditViewController&)> action;
    };
    const Entry topicEntry{"kx_edit_#_normal", "kx_edit_#_highlight",
                           [](KXComEditViewController& self) { self.showTopicPicker(); }};
    const Entry mentionEntry{"kx_edit_@_normal", "kx_edit_@_highlight",
                             [](KXComEditViewController& self) { self.showAtFriend(false); }};
    const std::vector<Entry> entries = isForward() ? std::vector<Entry>{mentionEntry, topicEntry}
                                                   : std::vector<Entry>{topicEntry, mentionEntry};
    std::vector<std::shared_ptr<KXComMenuItem>> items;
    for (const auto& entry : entries) {
        auto item = KXComMenuItem::itemWithTitle_imageName_highLightImageName("", entry.image,
                                                                              entry.highlight);
        item->highLightType = 1;
        item->itemViewType = 9;
        items.push_back(item);
    }
    editMenuView_->reloadWithNewMenuItems_leftMargin_rightMargin_itemSize(items, 35, 35,
                                                                          lx::Size(30, 30));
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    editMenuView_->selectedAtIndex = [weak, entries](KXComHorizonMenuView&, int index) {
        auto self = weak.lock();
        if (self && index >= 0 && index < static_cast<int>(entries.size()))
            entries[static_cast<std::size_t>(index)].action(*self);
    };
}

void KXComEditViewController::createPlaceBlock() {
    const double width = view()->bounds().width();
    locationView_ = lx::View::make<KXComLocationView>(lx::Rect(0, 0, width, kLocationRowHeight));
    locationView_->label()->set_text("");
    locationView_->label()->set_font(KXComResources::font(13));
    const lx::Color background = KXComTools::colorWithHexString("f5f6fa");
    locationView_->set_background_color(background);
    locationView_->locationbackgroudColor = background;
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
    locationView_->locationBlock = [weak] {
        if (auto self = weak.lock())
            self->showLocationPicker();
    };
    imagesBgView_ = lx::View::make<lx::View>(lx::Rect(0, 200, width, kLocationRowHeight));
    imagesBgView_->add_subview(locationView_);
    // A forward carries no place of its own: the forwarded post's panel stands there instead.
    imagesBgView_->set_hidden(isForward());
    view()->add_subview(imagesBgView_);
}

void KXComEditViewController::showWhenForwordOldFeed() {
    forwardCheckWords.clear();
    addOnce(forwardCheckWords, getFeedCheckWordsFromFeed(*forwardFeed));
    std::string text = " ";
    const auto chain = forwardChain(forwardFeed);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const auto& p = chain[i];
        text += "//@" + (p->creator ? p->creator->name : "") + "：" + p->text.value_or("") + " ";
        addOnce(forwardCheckWords, getFeedCheckWordsFromFeed(*chain[i + 1]));
        followsAddOneUser(p->creator);
    }
    const auto& root = chain.back();

    realTextView_->placeholderLabel()->set_text(
        KXComResources::string("kx_com_editView_placeholder", " 说说你的观点..."));
    realTextView_->set_text(text);
    editFeedEntity.text = text;
    realTextView_->updateEditTextView();
    realTextView_->set_selected_range({0, 0});

    forwardFeedBackground_ = lx::View::make<KXComEditForwardView>(lx::Rect(
        0, realTextView_->frame().height(), view()->bounds().width(), kForwardPanelHeight));
    view()->add_subview(forwardFeedBackground_);
    std::string content = root->text.value_or("");
    if (content.empty() && !root->image_urls.empty())
        content = KXComResources::string("kx_com_shareImage", "分享图片");
    std::optional<std::string> picture;
    if (!root->image_urls.empty())
        picture = root->image_urls.front().small_url_string;
    else if (root->creator && !root->creator->icon_url.small_url_string.empty())
        picture = root->creator->icon_url.small_url_string;
    forwardFeedBackground_->reloadViewsWithForwardCreator_forwardContent_checkWords_urlString(
        "@" + (root->creator ? root->creator->name : ""), content, forwardCheckWords, picture);
}

void KXComEditViewController::initPrePostingData() {
    if (!editFeedEntity.text.empty())
        editContentAppendKvoString("");
    originImages.insert(originImages.end(), editFeedEntity.images.begin(),
                        editFeedEntity.images.end());
    createPlaceBlock();
    viewsFrameChange();
}

// Layout ------------------------------------------------------------------------------------

void KXComEditViewController::keyboardWillShow(const lx::Notification& notification) {
    placeAboveKeyboard(lx::Keyboard::frame(notification.user_info, lx::Keyboard::kFrameEndKey));
}

void KXComEditViewController::placeAboveKeyboard(const lx::Rect& keyboard) {
    const double height = static_cast<float>(keyboard.height());
    visibleViewHeight_ = view()->bounds().height() - height - editMenuView_->frame().height();
    const lx::Rect menu = editMenuView_->frame();
    editMenuView_->set_frame(
        lx::Rect(menu.x(), visibleViewHeight_, keyboard.width(), menu.height()));
    viewsFrameChange();
}

void KXComEditViewController::keyboardWillHide() {
    placeMenuAtBottom();
    viewsFrameChange();
}

void KXComEditViewController::placeMenuAtBottom() {
    const lx::Rect bounds = view()->bounds();
    editMenuView_->set_frame(
        lx::Rect(0, bounds.height() - kMenuHeight, bounds.width(), kMenuHeight));
}

void KXComEditViewController::viewsFrameChange() {
    const double menuTop = editMenuView_->frame().y();
    const lx::Rect text = realTextView_->frame();
    if (isForward()) {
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
    imagesBgView_->set_hidden(false);
    imagesBgView_->set_frame(lx::Rect(0, menuTop - block.height(), block.width(), block.height()));
    realTextView_->set_frame(
        lx::Rect(text.x(), text.y(), text.width(), std::max(0.0, menuTop - block.height() - 2)));
    const auto& place = editFeedEntity.locationDescription;
    locationView_->relayoutChildControlsWithLocation(place.empty() ? std::nullopt
                                                                   : std::optional(place));
}

// Choosers ----------------------------------------------------------------------------------

void KXComEditViewController::showLocationPicker() {
    std::weak_ptr<KXComEditViewController> weak = self_ptr();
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
            self->viewsFrameChange();
        });
    if (auto navigation = navigation_controller())
        navigation->push(chooser, true);
}

void KXComEditViewController::showTopicPicker() {
    if (!topicsViewController_) {
        std::weak_ptr<KXComEditViewController> weak = self_ptr();
        topicsViewController_ =
            KXComEditTopicsViewController::initWithTopicSelectedComplectionBlock(
                [weak](const std::shared_ptr<CommunityTopic>& picked) {
                    auto self = weak.lock();
                    if (!self || !picked)
                        return;
                    if (!picked->topicID.empty())
                        self->topicsAddOneTopic(picked);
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
    realTextView_->set_selected_range({caret, 0});
}

void KXComEditViewController::followsAddOneUser(const std::shared_ptr<CommunityUser>& user) {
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
    return kept;
}

bool KXComEditViewController::editTextView_shouldChangeTextInRange_replacementText_complection(
    KXComEditTextView& view,
    lx::TextRange,
    const std::string& replacement,
    std::function<void()> complection) {
    if (replacement == "@") {
        showAtFriend(true);
        return true;
    }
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
    realTextView_->resign_first_responder();
    editFeedEntity.text = realTextView_->text();
    const std::int64_t length = realTextView_->getRealTextLength();
    const auto limit = static_cast<std::int64_t>(realTextView_->maxTextLenght);
    if (!isForward()) {
        if (editFeedEntity.text.empty() && originImages.empty()) {
            showCheckAlert(
                KXComResources::string("The content or img", "至少需要发布内容或者图片"));
            return;
        }
        if (length < 5 && originImages.empty()) {
            showCheckAlert(KXComResources::string("The content is too long",
                                                  "发布的内容太少啦，再多写点内容。"));
            return;
        }
    }
    // A forward's comment has the same limit as a post.
    if (length > limit) {
        showCheckAlert(
            KXComResources::fill("内容过长,超出%d个字符", std::to_string(length - limit)));
        return;
    }

    sending_ = true;
    auto activity = std::make_shared<lx::NetworkActivityIndicator::Activity>(
        lx::NetworkActivityIndicator::begin());
    auto self = self_ptr();
    Response done = [self, activity](const Result& result, const std::optional<lx::Error>& error) {
        activity->end();
        self->finishSending(result, error);
    };
    if (isForward()) {
        postForwardFeed_response(forwardFeed, std::move(done));
        return;
    }
    if (topic)
        topicsAddOneTopic(topic);
    std::vector<lx::ImageRef> images;
    for (const auto& image : originImages)
        images.push_back(compressImage(image));
    postEditContentWithImages_response(images, std::move(done));
}

void KXComEditViewController::finishSending(const Result& result,
                                            const std::optional<lx::Error>& error) {
    sending_ = false;
    if (error) {
        // What was typed stays on screen; a new post also waits in the session.
        dealWhenPostFeedFinish_error(result, error);
        realTextView_->become_first_responder();
        return;
    }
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
    auto users = editFeedEntity.atUsers;
    const auto chain = forwardChain(feed);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const auto& creator = chain[i]->creator;
        if (creator && std::find(users.begin(), users.end(), creator) == users.end())
            users.push_back(creator);
    }
    editFeedEntity.atUsers = std::move(users);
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
    if (!result || result->empty())
        return;
    auto post = std::dynamic_pointer_cast<CommunityFeed>(result->front());
    if (!post)
        return;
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
    return user && user->atype == CommunityUser::Administrator && user->isPermissionBulletin();
}

void KXComEditViewController::showFeedTypeNotice() {
    auto alert = lx::View::make<lx::AlertView>(
        "", KXComResources::string("kx_com_publicFeed", "是否需要将本条内容标记为公告？"),
        std::static_pointer_cast<lx::AlertViewDelegate>(self_ptr()),
        KXComResources::string("kx_com_no", "否"),
        std::vector<std::string>{KXComResources::string("kx_com_yes", "是")});
    alert->set_tag(kFeedTypeNoticeTag);
    alert->show();
}

void KXComEditViewController::alert_view_clicked_button_at_index(lx::AlertView& alert, int index) {
    if (alert.tag() != kFeedTypeNoticeTag || !selectedFeedTypeBlock)
        return;
    // The stored send holds the editor: it goes once it has run.
    auto send = std::move(selectedFeedTypeBlock);
    selectedFeedTypeBlock = nullptr;
    send(index);
}

lx::ImageRef KXComEditViewController::compressImage(const lx::ImageRef& image) {
    if (!image)
        return image;
    const auto data = lx::JpegEncoder::encode(*image, 90);
    if (!data)
        return image;
    auto decoded = lx::Image::from_data(*data, image->scale());
    return decoded ? decoded : image;
}
