#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/editors/KXComEditTextViewDelegate.h"
#include "community/foundation/KXComViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertViewDelegate.h"
#include "services/community/CommunityFeedDraft.h"
#include "services/community/CommunityObject.h"

class CommunityFeed;
class CommunityTopic;
class CommunityUser;
class KXComEditForwardView;
class KXComEditTextView;
class KXComEditTopicsViewController;
class KXComFeedOperationFinishDelegate;
class KXComHorizonMenuView;
class KXComLocationView;

// The community's post editor: a new post, a post in a topic, the show-off tab's post (its
// topic forced, a default text) or a forward of a post with a comment. It keeps mentions and
// topics highlighted in the text and in step with the post (deleting a word drops its user or
// topic), restores the session's unsent post (never into a forward), checks the text, asks a
// user who may post announcements whether this is one, and sends. It stays open until the
// community takes the post, so a failed send loses nothing; a failed new post also waits in the
// session for the next opening. Presented inside a KXComNavigationController after the login
// gate; the place, topic and mention choosers are pushed onto that controller.
class KXComEditViewController : public KXComViewController,
                                public KXComEditTextViewDelegate,
                                public lx::AlertViewDelegate {
public:
    using Result = std::optional<CommunityItems>;
    using Response = std::function<void(const Result& result, const std::optional<lx::Error>&)>;

    static std::shared_ptr<KXComEditViewController> init();
    static std::shared_ptr<KXComEditViewController> initWithForwardFeed(
        std::shared_ptr<CommunityFeed> feed);
    static std::shared_ptr<KXComEditViewController> initWithTopic(
        std::shared_ptr<CommunityTopic> topic);
    // The topic may be none (the tab's topic is not known yet).
    static std::shared_ptr<KXComEditViewController> initWhenAddNewWithTopic_def_text(
        std::shared_ptr<CommunityTopic> topic,
        std::string text);

    // Presents the editor from the opener inside a KXComNavigationController, animated.
    static void presentFrom(lx::ViewController& opener,
                            const std::shared_ptr<KXComEditViewController>& editor);

    ~KXComEditViewController() override;
    const char* class_name() const override { return "KXComEditViewController"; }

    // --- Model ---

    CommunityFeedDraft editFeedEntity;
    std::weak_ptr<KXComFeedOperationFinishDelegate> feedOperationFinishDelegate;
    std::shared_ptr<CommunityFeed> forwardFeed;
    std::vector<std::string> forwardCheckWords;
    std::shared_ptr<CommunityTopic> topic;
    std::vector<lx::ImageRef> originImages;
    // The send that waits for the announcement question.
    std::function<void(int type)> selectedFeedTypeBlock;
    bool is_dolm_add = false;
    std::string def_text;

    bool isForward() const { return forwardFeed != nullptr; }
    // Between the checks passing and the community's answer.
    bool isSending() const { return sending_; }

    // --- Views ---

    const std::shared_ptr<KXComEditTextView>& realTextView() const { return realTextView_; }
    const std::shared_ptr<KXComEditForwardView>& forwardFeedBackground() const {
        return forwardFeedBackground_;
    }
    const std::shared_ptr<KXComHorizonMenuView>& editMenuView() const { return editMenuView_; }
    const std::shared_ptr<lx::View>& imagesBgView() const { return imagesBgView_; }
    const std::shared_ptr<KXComLocationView>& locationView() const { return locationView_; }
    const std::shared_ptr<KXComEditTopicsViewController>& topicsViewController() const {
        return topicsViewController_;
    }
    double visibleViewHeight() const { return visibleViewHeight_; }

    // --- Actions ---

    void onClickClose();
    void postContent();
    void showTopicPicker();
    void showLocationPicker();
    // `typedAt`: the "@" was typed and already stands in the text.
    void showAtFriend(bool typedAt);

    // --- Draft editing ---

    // Inserts at the cursor (appends when the cursor is past the draft's text).
    void editContentAppendKvoString(const std::string& text);
    void followsAddOneUser(const std::shared_ptr<CommunityUser>& user);
    void topicsAddOneTopic(const std::shared_ptr<CommunityTopic>& topic);
    std::vector<std::string> getCheckWords() const;
    static std::vector<std::string> getFeedCheckWordsFromFeed(const CommunityFeed& feed);

    // --- Sending ---

    void postEditContentWithImages_response(const std::vector<lx::ImageRef>& images,
                                            Response response);
    void postForwardFeed_response(const std::shared_ptr<CommunityFeed>& feed, Response response);
    void dealWhenPostFeedFinish_error(const Result& result, const std::optional<lx::Error>& error);
    bool isPermission_bulletin() const;
    void showFeedTypeNotice();
    static lx::ImageRef compressImage(const lx::ImageRef& image);
    std::vector<std::shared_ptr<CommunityTopic>> postingTopicsArray() const;

    // KXComEditTextViewDelegate.
    std::optional<std::vector<std::string>> editTextViewDidUpdate_matchWords(
        KXComEditTextView& view,
        const std::vector<std::string>& matched) override;
    bool editTextView_shouldChangeTextInRange_replacementText_complection(
        KXComEditTextView& view,
        lx::TextRange range,
        const std::string& replacement,
        std::function<void()> complection) override;
    void editTextViewDidEndEditing(KXComEditTextView& view) override;

    // lx::AlertViewDelegate: the announcement question.
    void alert_view_clicked_button_at_index(lx::AlertView& alert, int index) override;

    static constexpr int kFeedTypeNoticeTag = 10001;
    static constexpr double kMenuHeight = 50;
    static constexpr double kLocationRowHeight = 45;
    static constexpr double kForwardPanelHeight = 90;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_will_disappear(bool animated) override;

private:
    std::shared_ptr<KXComEditViewController> self_ptr();
    void createTextView();
    void createMenuView();
    void createPlaceBlock();
    void showWhenForwordOldFeed();
    void initPrePostingData();
    void showCheckAlert(const std::string& message);
    void finishSending(const Result& result, const std::optional<lx::Error>& error);

    void keyboardWillShow(const lx::Notification& notification);
    // Lays the tool bar and the text out above a keyboard standing at `keyboard`.
    void placeAboveKeyboard(const lx::Rect& keyboard);
    void keyboardWillHide();
    void placeMenuAtBottom();
    void viewsFrameChange();

    std::shared_ptr<KXComEditTextView> realTextView_;
    std::shared_ptr<KXComEditForwardView> forwardFeedBackground_;
    std::shared_ptr<KXComHorizonMenuView> editMenuView_;
    std::shared_ptr<lx::View> imagesBgView_;
    std::shared_ptr<KXComLocationView> locationView_;
    std::shared_ptr<KXComEditTopicsViewController> topicsViewController_;
    double visibleViewHeight_ = 0;
    bool sending_ = false;
    std::vector<lx::NotificationCenter::Token> keyboardObservers_;
};
