#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/editors/KXComEditTextViewDelegate.h"
#include "community/editors/KXComEmojiKeyboardViewDelegate.h"
#include "community/editors/KXComOriginImage.h"
#include "community/foundation/KXComViewController.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/photos/Asset.h"
#include "platform/photos/ImagePickerMediaInfo.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/widgets/CameraPickerControllerDelegate.h"
#include "services/community/CommunityFeedDraft.h"
#include "services/community/CommunityObject.h"

class CommunityFeed;
class CommunityTopic;
class CommunityUser;
class KXComAddedImageView;
class KXComEditForwardView;
class KXComEditTextView;
class KXComEditTopicsViewController;
class KXComEmojiKeyboardView;
class KXComEmojiPictures;
class KXComFeedOperationFinishDelegate;
class KXComHorizonMenuView;
class KXComLocationView;
namespace lx {
class Button;
class ImageView;
}  // namespace lx

// The community's post editor: a new post, a post in a topic, the show-off tab's post (its
// topic forced, a default text) or a forward of a post with a comment. It keeps mentions and
// topics highlighted in the text and in step with the post (deleting a word drops its user or
// topic), restores the session's unsent post (never into a forward), checks the text, asks a
// user who may post announcements whether this is one, and sends. It stays open until the
// community takes the post, so a failed send loses nothing; a failed new post also waits in the
// session for the next opening. Presented inside a KXComNavigationController after the login
// gate; the place, topic and mention choosers are pushed onto that controller, the photo picker
// is presented over it.
//
// The screen is a column: the text, then the strip of added pictures and the place row (or, for
// a forward, the forwarded post's panel), then the tool bar riding on the keyboard: topic,
// camera, albums, mention and emoji (mention, topic and emoji for a forward). A new post without
// a topic shows a bouncing tip over the topic item. The emoji item swaps the keyboard for the
// emoji keyboard and back.
class KXComEditViewController : public KXComViewController,
                                public KXComEditTextViewDelegate,
                                public KXComEmojiKeyboardViewDelegate,
                                public lx::AlertViewDelegate,
                                public lx::CameraPickerControllerDelegate {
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
    // The pictures to send, in the strip's order; photos picked from the album are kept as
    // the JPEG they are sent as.
    std::vector<KXComOriginImage> originImages;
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
    const std::shared_ptr<KXComAddedImageView>& addedImageView() const { return addedImageView_; }
    const std::shared_ptr<lx::ImageView>& topicNoticeBgView() const { return topicNoticeBgView_; }
    const std::shared_ptr<lx::Button>& emojiBtn() const { return emojiBtn_; }
    const std::shared_ptr<KXComEmojiKeyboardView>& emojiKeyboardView() const {
        return emojiKeyboardView_;
    }
    double visibleViewHeight() const { return visibleViewHeight_; }
    // The strip's height while typing and the side of one of its pictures, from the screen.
    int addImgViewHeightWithkeyboard() const { return addImgViewHeightWithkeyboard_; }
    int addImgViewItemSize() const { return addImgViewItemSize_; }

    // --- Actions ---

    void onClickClose();
    void postContent();
    void showTopicPicker();
    void showLocationPicker();
    // `typedAt`: the "@" was typed and already stands in the text.
    void showAtFriend(bool typedAt);
    // The camera picker, unless the post already has the most pictures or the camera is
    // refused; nothing opens on a machine without a camera.
    void takePhoto();
    // The camera's photo: turned upright and added while the post has fewer than nine
    // pictures; a tenth is dropped.
    void imagePickerController_didFinishPickingMediaWithInfo(const lx::ImagePickerMediaInfo& info);
    // lx::CameraPickerControllerDelegate: the picker goes and the photo is taken in.
    void camera_picker_did_finish_picking_media(lx::CameraPickerController& picker,
                                                const lx::ImagePickerMediaInfo& info) override;
    // The album picker, unless the post already has the most pictures it may.
    void showImagePicker();
    void showEmojiKeyboardView();

    // --- Pictures ---

    // The album picker for the pictures still free, after the permission check.
    void setUpPicker();
    // Makes a thumbnail and a picture to send of each asset off the main thread, then adds the
    // pairs in order; an asset missing either picture is left out whole.
    void dealWithAssets(const std::vector<lx::AssetRef>& assets);
    // Adds thumbnails to the strip (the pictures to send are already in `originImages`); the
    // first call builds the block under the text.
    void handleOriginImages(const std::vector<lx::ImageRef>& images);
    void updateImageAddedImageView();

    // --- Topic tip ---

    void presentTopicNoticeBgView();
    void dismissTopicNoticeBgView();
    // The tip's picture: the bundle's, upside down; made once.
    static lx::ImageRef topicNoticeImg();
    // The image turned upside down (none for none).
    static lx::ImageRef rotateMirroredImage(const lx::ImageRef& image);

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
    // Offers to send the post again as a plain post, for a user the community refused an
    // announcement; "是" sends it with type 0. The community answers such a send with an error
    // the editor shows as it is, so nothing in the app calls this yet.
    void showResetFeedTypeNotice();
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

    // KXComEmojiKeyboardViewDelegate.
    void emojiKeyBoardView_didUseEmoji(KXComEmojiKeyboardView& keyboard,
                                       const std::string& emoji) override;
    void emojiKeyBoardViewDidPressBackSpace(KXComEmojiKeyboardView& keyboard) override;

    // --- The keyboard's view ---
    // The phone's keyboard lives in a window of the system's own that an app can only find by
    // walking views. Here the keyboard is the platform's container in the app's own window
    // (lx::Keyboard), and the editor shows its emoji keyboard as the text's input view
    // (showEmojiKeyboardView), so nothing in the app calls these yet.

    // The keyboard's view standing in the editor's window, or none.
    std::shared_ptr<lx::View> getKeyboardView();
    std::shared_ptr<lx::View> findSysmtemKeyboard();
    // Searches the window's views for the keyboard's view.
    static std::shared_ptr<lx::View> doFindKeyboardForAboveIOS8_0(
        const std::shared_ptr<lx::View>& window);
    // Searches the view and the views under it for the keyboard's view.
    static std::shared_ptr<lx::View> doFindSysmtemKeyboard(const std::shared_ptr<lx::View>& view);
    // Lays the emoji keyboard over the standing keyboard's view; false when no keyboard stands.
    bool addEmojiKeyboardViewIntoSystemKeyboard();

    // lx::AlertViewDelegate: the announcement question.
    void alert_view_clicked_button_at_index(lx::AlertView& alert, int index) override;

    static constexpr int kFeedTypeNoticeTag = 10001;
    static constexpr int kResetFeedTypeNoticeTag = 10002;
    static constexpr double kMenuHeight = 50;
    static constexpr double kLocationRowHeight = 45;
    static constexpr double kForwardPanelHeight = 90;
    static constexpr int kMaxImages = 9;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_will_disappear(bool animated) override;
    void view_did_appear(bool animated) override;

private:
    std::shared_ptr<KXComEditViewController> self_ptr();
    void createTextView();
    void createMenuView();
    void createPlaceBlock();
    void showWhenEditNewFeed();
    void createEmojiKeyboardView();
    void changeEmojiBtnImg(bool showEmoji);
    void animateTopicNoticeBgView();
    void showTooManyImagesAlert();
    void showPermissionAlert(const std::string& message);
    void showWhenForwordOldFeed();
    void initPrePostingData();
    void showCheckAlert(const std::string& message);
    void finishSending(const Result& result, const std::optional<lx::Error>& error);
    void resendAsPlainPost();
    // Keeps the post as the session's unsent post, its pictures as they are held here.
    void keepAsUnsentPost();

    void keyboardWillShow(const lx::Notification& notification);
    // Lays the tool bar and the text out above a keyboard standing at `keyboard`.
    void placeAboveKeyboard(const lx::Rect& keyboard);
    void keyboardWiilHide();
    void keyboardDidHide();
    void placeMenuAtBottom();
    void viewsFrameChange();

    std::shared_ptr<KXComEditTextView> realTextView_;
    std::shared_ptr<KXComEditForwardView> forwardFeedBackground_;
    std::shared_ptr<KXComHorizonMenuView> editMenuView_;
    std::shared_ptr<lx::View> imagesBgView_;
    std::shared_ptr<KXComLocationView> locationView_;
    std::shared_ptr<KXComEditTopicsViewController> topicsViewController_;
    std::shared_ptr<KXComAddedImageView> addedImageView_;
    std::shared_ptr<lx::ImageView> topicNoticeBgView_;
    std::shared_ptr<lx::Button> emojiBtn_;
    std::shared_ptr<KXComEmojiKeyboardView> emojiKeyboardView_;
    // A forward makes its keyboard only when 表情 is first tapped: the keys' pictures are made
    // from its loading on all the same, so that keyboard shows them from its first frame.
    std::shared_ptr<KXComEmojiPictures> emojiPictures_;
    double visibleViewHeight_ = 0;
    int addImgViewHeightWithkeyboard_ = 0;
    int addImgViewItemSize_ = 0;
    bool isClickEmoji_ = false;
    std::optional<lx::TimerId> topicNoticeBounce_;
    bool sending_ = false;
    std::vector<lx::NotificationCenter::Token> keyboardObservers_;
};
