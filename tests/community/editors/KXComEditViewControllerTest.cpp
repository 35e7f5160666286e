/*
 * Drives the post editor end to end against a seeded community with a guest logged in. Each test
 * presents an editor over an empty host with presentFrom, which puts it inside a navigation
 * controller, then types through TextInput, taps tools by their labels and sends with postContent,
 * waiting for isSending to turn false. Results are read from the feeds collected off
 * postFeedResultNotification, the Opener delegate, alerts and toasts, the newest-feeds list and
 * the unsent post CommunitySession keeps across editors. Helpers pick camera-roll photos through
 * the album tool and check the column of text, picture strip, place row and tool bar against the
 * keyboard; TearDown resets the permission and camera stubs.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComActionDeleteView.h"
#include "community/editors/KXComAddedImageCellView.h"
#include "community/editors/KXComAddedImageView.h"
#include "community/editors/KXComEditForwardView.h"
#include "community/editors/KXComEditTextView.h"
#include "community/editors/KXComEditTopicsViewController.h"
#include "community/editors/KXComEditViewController.h"
#include "community/editors/KXComEmojiKeyButton.h"
#include "community/editors/KXComEmojiKeyboardView.h"
#include "community/editors/KXComEmojiPageView.h"
#include "community/editors/KXComLocationListController.h"
#include "community/editors/KXComLocationView.h"
#include "community/editors/KXImagePickerController.h"
#include "community/feeds/KXComFeedOperationFinishDelegate.h"
#include "community/foundation/KXComHorizonMenuView.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComFriendTableViewController.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/location/LocationManager.h"
#include "platform/photos/Asset.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "platform/widgets/CameraPickerController.h"
#include "platform/widgets/ToastView.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityTopic.h"
#include "services/community/CommunityUser.h"
#include "services/community/CommunityWriteRequests.h"
#include "tests/community/foundation/KXComUiTest.h"
#include "tests/support/PictureWorkRecorder.h"
#include "tests/support/ProgressiveJpeg.h"
#include "tests/support/SamePixels.h"

namespace lx::test {
namespace {

// What the editor tells its opener.
struct Opener : KXComFeedOperationFinishDelegate {
    // Each call is logged as a tag and the feed's ID, in order, so a test can check that the
    // reload came before the creation.
    void reloadDataWhenFeedOperationFinish(const std::shared_ptr<CommunityFeed>& f) override {
        told.push_back("reload:" + f->feedID);
    }
    void createFeedSucceed(const std::shared_ptr<CommunityFeed>& f) override {
        told.push_back("created:" + f->feedID);
    }
    std::vector<std::string> told;
};

class KXComEditViewControllerTest : public KXComUiTest {
protected:
    // Tests set originImages with this alongside handleOriginImages so the send list and the strip
    // hold the same pictures.
    static std::vector<KXComOriginImage> kept(const std::vector<ImageRef>& pictures) {
        return {pictures.begin(), pictures.end()};
    }
    // Each test logs a guest in, marks location permission as not yet asked with WhenInUse as the
    // answer when asked, and gives the editor an empty host to be presented from.
    void SetUp() override {
        KXComUiTest::SetUp();
        use_seeded_community();
        me = login_guest("玩家甲");
        LocationManager::set_authorization_status(LocationAuthorization::NotDetermined);
        LocationManager::set_authorization_answer(LocationAuthorization::WhenInUse);
        host = ViewController::make<ViewController>();
        window().set_root_view_controller(host);
        settle();
        // The pointer form of any_cast yields null when the notification carries anything but a
        // feed, and that notification is skipped.
        posted_ = NotificationCenter::default_center().add_observer(
            KXComFeedOperationFinishDelegate::postFeedResultNotification,
            [this](const Notification& n) {
                if (auto* feed = std::any_cast<std::shared_ptr<CommunityFeed>>(&n.object))
                    posted.push_back(*feed);
            });
    }
    void TearDown() override {
        // Permission and camera stubs go back to their defaults so the next test does not inherit
        // them.
        AssetsLibrary::set_authorization_status(std::nullopt);
        CaptureDevice::set_authorization_status(std::nullopt);
        CaptureDevice::set_camera({});
        // The observer's lambda captures this, so it has to be removed before the fixture goes.
        NotificationCenter::default_center().remove_observer(posted_);
        if (auto alert = shown_alert())
            alert->dismiss_with_clicked_button_index(0, false);
        host->dismiss(false);
        settle();
        KXComUiTest::TearDown();
    }

    // navigation() and top() below read the presented controller back as a NavigationController;
    // settle lets the presentation finish.
    std::shared_ptr<KXComEditViewController> open(std::shared_ptr<KXComEditViewController> editor) {
        KXComEditViewController::presentFrom(*host, editor);
        settle();
        return editor;
    }
    std::shared_ptr<NavigationController> navigation() const {
        return std::dynamic_pointer_cast<NavigationController>(host->presented_view_controller());
    }
    std::shared_ptr<ViewController> top() const {
        auto nav = navigation();
        return nav ? nav->top_view_controller() : nullptr;
    }
    // Of several alerts found, the last is taken as the one in front.
    std::shared_ptr<AlertView> shown_alert() {
        auto alerts = driver().find_type("AlertView");
        return alerts.empty() ? nullptr : std::static_pointer_cast<AlertView>(alerts.back());
    }
    std::string alert_message() {
        auto alert = shown_alert();
        return alert ? alert->message() : "";
    }
    void close_alert() {
        auto alert = shown_alert();
        ASSERT_TRUE(alert);
        alert->dismiss_with_clicked_button_index(0, false);
        settle();
    }
    void answer(const std::string& button) {
        ASSERT_TRUE(driver().tap_text(button));
        settle();
    }
    // postContent returns before the send ends; waiting for isSending to go false and then
    // settling lets the closing alert, toast or dismissal happen before the test checks.
    void send(const std::shared_ptr<KXComEditViewController>& editor) {
        editor->postContent();
        ASSERT_TRUE(wait_for([&] { return !editor->isSending(); }));
        settle();
    }
    void type(const std::string& text) { ASSERT_TRUE(TextInput::insert_text(text)); }
    // Up to 20 newest feeds from the first page; items that are not feeds are skipped and a
    // missing item list gives an empty result.
    std::vector<std::shared_ptr<CommunityFeed>> latest() {
        std::vector<std::shared_ptr<CommunityFeed>> feeds;
        auto page = first_page(std::make_shared<NewFeedsListRequest>(20));
        for (const auto& item : page.items.value_or(CommunityItems{}))
            if (auto feed = std::dynamic_pointer_cast<CommunityFeed>(item))
                feeds.push_back(feed);
        return feeds;
    }
    std::shared_ptr<CommunityTopic> seeded_topic() {
        auto page = first_page(std::make_shared<AllTopicsListRequest>(20));
        return std::dynamic_pointer_cast<CommunityTopic>(page.items.value().front());
    }
    // A post of someone else that forwards nothing.
    std::shared_ptr<CommunityFeed> root_post() {
        // Skips forwards, posts without a creator and the guest's own posts.
        for (const auto& feed : latest())
            if (!feed->origin_feed && feed->creator && feed->creator->name != "玩家甲")
                return feed;
        ADD_FAILURE() << "no root post";
        return nullptr;
    }

    // Photos of their own colour in the camera roll, the newest last.
    void put_photos_in_camera_roll(int count) {
        ASSERT_TRUE(FileSystem::create_directories(AssetsLibrary::photos_dir()));
        for (int i = 0; i < count; ++i) {
            ImageSurface surface({40, 30}, 1);
            // Photo i has red 40·i with green 160 and blue 80: shot0 has no red, shot1 40, shot2
            // 80.
            surface.painter().fill_rect(Rect(0, 0, 40, 30), Color::rgb255(40 * i, 160, 80));
            const auto path = AssetsLibrary::photos_dir() / ("shot" + std::to_string(i) + ".png");
            // After writing, each file's date is set to now plus i seconds, so of three photos
            // shot2 is the newest and its tile comes first.
            ASSERT_TRUE(surface.write_png(path.string()));
            // Their dates order them: the grid shows the newest first.
            std::filesystem::last_write_time(
                path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(i));
        }
    }
    // Picks the first `count` photos of the camera roll through the tool bar's album item.
    void pick_photos(const std::shared_ptr<KXComEditViewController>& editor, int count) {
        // Taken before picking so the wait below ends only once the picked photos have arrived,
        // which happens after 完成 is tapped.
        const auto before = editor->originImages.size();
        ASSERT_TRUE(driver().tap_text("相册"));
        settle();
        ASSERT_TRUE(wait_for([&] {
            window().layout_if_needed();
            return driver().find_text("相机胶卷") != nullptr;
        }));
        ASSERT_TRUE(driver().tap_text("相机胶卷"));
        settle();
        // One tile a photo.
        auto tiles = driver().find_type("KXAssetsCollectionGrid");
        // Tiles are tapped in grid order, newest first, so count photos picks the count newest.
        ASSERT_GE(tiles.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(driver().tap(tiles[static_cast<std::size_t>(i)]));
        ASSERT_TRUE(driver().tap_text("完成"));
        settle();
        ASSERT_TRUE(wait_for([&] { return editor->originImages.size() > before; }));
        settle();
    }
    // The column the editor keeps: the text down to the block of strip and place row, the
    // block on the tool bar, the strip at the block's top with the row right below it, and all
    // five tools in sight.
    void expect_column(KXComEditViewController& editor) {
        const Rect menu = editor.editMenuView()->frame();
        const Rect block = editor.imagesBgView()->frame();
        const Rect strip = editor.addedImageView()->frame();
        const Rect row = editor.locationView()->frame();
        const bool pictures = !editor.addedImageView()->arrayImages().empty();
        EXPECT_EQ(block.max_y(), menu.y());
        if (pictures) {
            EXPECT_EQ(strip.y(), 0);
        }
        EXPECT_EQ(row.y(), pictures ? strip.max_y() : 0);
        EXPECT_EQ(row.max_y(), block.height());
        EXPECT_EQ(editor.realTextView()->frame().height(), block.y() - (pictures ? 0 : 2));
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            auto tool = editor.editMenuView()->viewWithIndex(i);
            ASSERT_TRUE(tool);
            EXPECT_TRUE(driver().is_visible(*tool));
        }
    }
    // Typing: the text has the keyboard, the tool bar rides on it and the strip is at its
    // typing height.
    void expect_typing_column(KXComEditViewController& editor) {
        // The tool bar's bottom sits at the view's height minus the current device's keyboard
        // height.
        EXPECT_TRUE(editor.realTextView()->is_first_responder());
        EXPECT_EQ(editor.editMenuView()->frame().max_y(),
                  editor.view()->bounds().height() - Keyboard::height(Device::current()));
        if (!editor.addedImageView()->arrayImages().empty()) {
            EXPECT_EQ(editor.addedImageView()->frame().height(),
                      editor.addImgViewHeightWithkeyboard());
        }
        expect_column(editor);
    }

    // The tip counts as shown only while it exists, is in a superview and is not hidden; when its
    // time is up it leaves its superview.
    bool tip_shown(const KXComEditViewController& editor) const {
        const auto& tip = editor.topicNoticeBgView();
        return tip && tip->superview() && !tip->is_hidden();
    }

    std::shared_ptr<CommunityUser> me;
    std::shared_ptr<ViewController> host;
    std::vector<std::shared_ptr<CommunityFeed>> posted;
    // 0 until SetUp registers the observer.
    NotificationCenter::Token posted_ = 0;
};

TEST_F(KXComEditViewControllerTest, OpensInEachModeAndRestoresTheUnsentPostAsACopy) {
    auto topic = seeded_topic();
    auto root = root_post();
    struct Mode {
        std::string name;
        std::function<std::shared_ptr<KXComEditViewController>()> make;
        std::string text;
    };
    // The forward mode opens with a single space, the add-new mode with the default text it is
    // given, the others empty.
    const std::vector<Mode> modes = {
        {"plain", [] { return KXComEditViewController::init(); }, ""},
        {"topic", [&] { return KXComEditViewController::initWithTopic(topic); }, ""},
        {"add-new",
         [&] {
             return KXComEditViewController::initWhenAddNewWithTopic_def_text(topic,
                                                                              "来秀颜值秀战绩吧～");
         },
         "来秀颜值秀战绩吧～"},
        {"forward", [&] { return KXComEditViewController::initWithForwardFeed(root); }, " "},
    };
    CommunityFeedDraft saved;
    saved.text = "没发出去的帖子";
    saved.location = CommunityCoordinate{39.9, 116.4};
    saved.locationDescription = "王府井";
    // Each mode is opened once with no saved post and once with one, set in the session before the
    // editor opens.
    for (const bool with_draft : {false, true}) {
        CommunitySession::shareInstance().setDraftFeed(with_draft ? std::optional(saved)
                                                                  : std::nullopt);
        for (const auto& mode : modes) {
            SCOPED_TRACE(mode.name + (with_draft ? " with a saved post" : ""));
            auto editor = open(mode.make());
            const bool forward = mode.name == "forward";
            // A saved post's text replaces a mode's own text, except when forwarding.
            const std::string expected = with_draft && !forward ? saved.text : mode.text;
            EXPECT_EQ(editor->realTextView()->text(), expected);
            // The caret is after the text, a restored one's whole.
            if (!forward)
                EXPECT_EQ(editor->realTextView()->selected_range(),
                          (TextRange{Text::utf16_length(expected), 0}));
            EXPECT_TRUE(editor->realTextView()->is_editing());
            EXPECT_EQ(editor->forwardFeedBackground() != nullptr, forward);
            // A forward never takes the saved post's place.
            EXPECT_EQ(editor->editFeedEntity.locationDescription,
                      with_draft && !forward ? "王府井" : "");
            // Without a saved post the topic mode starts with its topic; with one, the topics are
            // not checked.
            if (mode.name == "topic" && !with_draft) {
                EXPECT_EQ(editor->editFeedEntity.topics,
                          std::vector<std::shared_ptr<CommunityTopic>>{topic});
            }
            // Typing and closing leaves the saved post as it was.
            type("随便写写");
            // Closing after typing must neither store the typed text in the session nor clear a
            // saved post.
            editor->onClickClose();
            settle();
            EXPECT_FALSE(host->presented_view_controller());
            const auto after = CommunitySession::shareInstance().draftFeed();
            // No saved post before means none after; one before is still there, unchanged.
            ASSERT_EQ(after.has_value(), with_draft);
            if (after) {
                EXPECT_EQ(after->text, saved.text);
                EXPECT_EQ(after->locationDescription, "王府井");
            }
        }
    }
}

TEST_F(KXComEditViewControllerTest, ChecksTheTextBeforeSending) {
    auto topic = seeded_topic();
    struct Case {
        std::string text;
        bool picture;
        std::string refusal;  // "" when sent
    };
    const std::string too_little = "发布的内容太少啦，再多写点内容。";
    // Read together: empty with no picture is refused for having nothing; fewer than 5 counted
    // characters is too little unless a picture comes with it; spaces count for nothing and the
    // topic word is not counted, so "#topic#abc" counts 3.
    const std::vector<Case> cases = {
        {"", false, "至少需要发布内容或者图片"},
        {"     ", false, too_little},
        {"#" + topic->name + "#abc", false, too_little},
        {"四个字呢", false, too_little},
        {"四个字呢", true, ""},
        {"五个字够了", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + (c.picture ? " with a picture" : ""));
        auto editor = open(KXComEditViewController::initWithTopic(topic));
        type(c.text);
        if (c.picture)
            editor->originImages.emplace_back(Image::solid(Color::red()));
        send(editor);
        EXPECT_EQ(alert_message(), c.refusal);
        // After a refusal the editor stays; it is closed here so every case ends with nothing
        // presented, as the check below expects.
        if (!c.refusal.empty()) {
            answer("好");
            // The editor stays, the keyboard back up.
            EXPECT_TRUE(editor->realTextView()->is_editing());
            editor->onClickClose();
            settle();
        }
        EXPECT_FALSE(host->presented_view_controller());
    }
    // Over the limit, by the real length.
    auto editor = open(KXComEditViewController::init());
    // set_text skips the typing limit, so all 13 characters reach postContent, which reports 13 −
    // 10 = 3 over.
    editor->realTextView()->set_text("一二三四五六七八九十一二三");
    editor->realTextView()->maxTextLenght = 10;
    editor->postContent();
    EXPECT_EQ(alert_message(), "内容过长,超出3个字符");
    answer("好");
}

TEST_F(KXComEditViewControllerTest, SendsANewPostAndTellsTheLists) {
    auto topic = seeded_topic();
    auto opener = std::make_shared<Opener>();
    auto editor = KXComEditViewController::initWhenAddNewWithTopic_def_text(topic, "来秀");
    // The opener hears of the result through this delegate as well as through the notification
    // collected in posted.
    editor->feedOperationFinishDelegate = opener;
    open(editor);
    CommunityFeedDraft saved;
    saved.text = "旧的";
    // Set after the editor opened, so the editor shows its own default text; success must still
    // clear it.
    CommunitySession::shareInstance().setDraftFeed(saved);
    // A topic the user picks is not sent in add-new mode: the opener's is.
    auto other = std::make_shared<CommunityTopic>();
    other->topicID = "5c7a10000000000000000099";
    other->name = "别的话题";
    // Added to the editor's topics, yet in add-new mode only the topic it was opened with is sent.
    editor->topicsAddOneTopic(other);
    type("今天五杀了！");
    send(editor);
    EXPECT_EQ(alert_message(), "");
    ASSERT_EQ(posted.size(), 1u);
    const auto& post = posted.front();
    ASSERT_FALSE(post->topics.empty());
    EXPECT_EQ(post->topics.front()->topicID, topic->topicID);
    EXPECT_EQ(post->topics.size(), 1u);
    // The reload comes first, then the creation, both with the new post's ID.
    EXPECT_EQ(opener->told,
              (std::vector<std::string>{"reload:" + post->feedID, "created:" + post->feedID}));
    EXPECT_EQ(toast_text(), "消息发送成功");
    EXPECT_FALSE(host->presented_view_controller());
    // Success drops the unsent post.
    EXPECT_FALSE(CommunitySession::shareInstance().draftFeed());
    // The new post heads the newest-feeds list.
    EXPECT_EQ(latest().front()->feedID, post->feedID);
}

TEST_F(KXComEditViewControllerTest, AFailedSendKeepsWhatWasTyped) {
    // The send with this topic fails, as the checks below show.
    auto gone = std::make_shared<CommunityTopic>();
    gone->topicID = "5c7a1000000000000000ffff";
    gone->name = "不存在";
    auto editor = open(KXComEditViewController::initWithTopic(gone));
    type("这条发不出去的帖子");
    send(editor);
    EXPECT_FALSE(toast_text().empty());
    EXPECT_TRUE(posted.empty());
    // Still on screen with its text, and kept in the session for the next opening.
    EXPECT_EQ(top(), editor);
    EXPECT_EQ(editor->realTextView()->text(), "这条发不出去的帖子");
    ASSERT_TRUE(CommunitySession::shareInstance().draftFeed());
    editor->onClickClose();
    settle();
    // A plain editor opened next restores the failed text from the session.
    auto again = open(KXComEditViewController::init());
    EXPECT_EQ(again->realTextView()->text(), "这条发不出去的帖子");
    again->onClickClose();
    settle();

    // A failed forward stays too, and the saved post is left alone.
    auto missing = std::make_shared<CommunityFeed>(*root_post());
    missing->feedID = "5c7a4000000000000000dead";
    auto forward = open(KXComEditViewController::initWithForwardFeed(missing));
    type("转发失败");
    send(forward);
    EXPECT_EQ(top(), forward);
    // The forward opened with a single space and the caret before it, so the typed text lands
    // ahead of it.
    EXPECT_EQ(forward->realTextView()->text(), "转发失败 ");
    // A failed forward leaves the saved post from the first failure in place.
    EXPECT_EQ(CommunitySession::shareInstance().draftFeed()->text, "这条发不出去的帖子");
}

// The unsent post's key made a post that was deleted since (its answer lost, the player
// deleted it from the list): 发送 says it is gone, as for any deleted post, and the key is
// spent. The next 发送 makes the post anew, from the same editor or one opened on the copy.
TEST_F(KXComEditViewControllerTest, APostWhoseKeyMadeADeletedPostIsSentAnew) {
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "reopened" : "the same editor");
        CommunityFeedDraft unsent;
        unsent.text = reopen ? "发过又删了，再开一次" : "发过又删了，再发一次";
        // A fresh send key; the post made under it is then deleted.
        unsent.sendKey = CommunityWriteRequests::newSendKey();
        std::shared_ptr<CommunityFeed> made;
        // wait_done yields the error handed to done, so false means the request succeeded.
        ASSERT_FALSE(wait_done([&](auto done) {
            CommunityWriteRequests::postFeed(unsent, [&, done](auto items, auto error) {
                if (items && !items->empty())
                    made = std::dynamic_pointer_cast<CommunityFeed>(items->front());
                done(error);
            });
        }));
        ASSERT_TRUE(made);
        ASSERT_FALSE(wait_done([&](auto done) { CommunityWriteRequests::deleteFeed(made, done); }));
        // Saved with the same key, so the editor's send reuses a key whose post is gone.
        CommunitySession::shareInstance().setDraftFeed(unsent);
        posted.clear();

        auto editor = open(KXComEditViewController::init());
        ASSERT_EQ(editor->realTextView()->text(), unsent.text);
        send(editor);
        EXPECT_EQ(toast_text(), "该内容已被删除");
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(top(), editor);
        driver().advance(5);
        settle();
        // In the reopened case the editor is closed after the failure and a plain one is opened on
        // the saved post, which still carries the text.
        if (reopen) {
            editor->onClickClose();
            settle();
            editor = open(KXComEditViewController::init());
            ASSERT_EQ(editor->realTextView()->text(), unsent.text);
        }
        send(editor);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->text, unsent.text);
        // A new post with a new ID, not the deleted one.
        EXPECT_NE(posted[0]->feedID, made->feedID);
        EXPECT_EQ(toast_text(), "消息发送成功");
        driver().advance(5);
        settle();
    }
}

TEST_F(KXComEditViewControllerTest, AnExitRightAfterSendKeepsThePostWhole) {
    auto editor = open(KXComEditViewController::init());
    type("三张图的帖子");
    for (const auto& colour : {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}})
        editor->originImages.push_back(KXComOriginImage::compressed(Image::solid(colour)));
    // Called without waiting: the checks below run before the send has gone on.
    editor->postContent();

    // The app ends before the main loop turns again: the pictures are still being made for
    // the send, yet a new launch finds the post whole, its pictures in order.
    auto& session = CommunitySession::shareInstance();
    // Reset drops the session's state; setting the same key and secret again makes it read back
    // what it kept, so the unsent post, pictures included, was stored before postContent returned.
    const auto key = session.appKey();
    const auto secret = session.appSecret();
    session.reset();
    session.setAppKey_withAppSecret(key, secret);
    const auto kept = session.draftFeed();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, "三张图的帖子");
    ASSERT_EQ(kept->images.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each kept picture matches what the editor sends in the same place, pixel for pixel, so
        // their order survives.
        EXPECT_TRUE(same_pixels(*kept->images[i], *editor->originImages[i].imageToSend())) << i;
    }

    // Whatever the relaunch made of it, the send comes to its end.
    EXPECT_TRUE(wait_for([&] { return !editor->isSending(); }));
    settle();
}

// The pictures a send posts are decoded from the JPEGs the editor keeps, and encoded for their
// uploads, on workers: the main thread only starts each step and takes its answer.
TEST_F(KXComEditViewControllerTest, APostsPicturesAreDecodedAndEncodedOffTheMainThread) {
    auto editor = open(KXComEditViewController::init());
    type("三张图的帖子");
    for (const auto& colour : {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}})
        editor->originImages.push_back(KXComOriginImage::compressed(Image::solid(colour)));
    // From here on the recorder counts decodes and encodes, split by whether they ran on the main
    // thread.
    PictureWorkRecorder::reset();
    send(editor);
    ASSERT_EQ(posted.size(), 1u);
    const auto decodes = PictureWorkRecorder::jpeg_decodes();
    EXPECT_EQ(decodes.on_main_thread, 0);
    // At least one decode per picture, and exactly one PNG encode per picture.
    EXPECT_GE(decodes.elsewhere, 3);
    const auto encodes = PictureWorkRecorder::png_encodes();
    EXPECT_EQ(encodes.on_main_thread, 0);
    EXPECT_EQ(encodes.elsewhere, 3);
}

TEST_F(KXComEditViewControllerTest, ForwardsAChainWithItsLinesAndPanel) {
    auto root = root_post();
    // The guest forwards the root post, then forwards that forward.
    auto first = open(KXComEditViewController::initWithForwardFeed(root));
    ASSERT_TRUE(first->forwardFeedBackground());
    EXPECT_EQ(first->forwardFeedBackground()->forwardCreatorEditTextView()->text(),
              "@" + root->creator->name);
    type("好帖");
    send(first);
    ASSERT_EQ(posted.size(), 1u);
    auto forwarded = posted.front();
    // The new post forwards the root post; with no origin the empty ID fails the check.
    ASSERT_EQ(forwarded->origin_feed ? forwarded->origin_feed->feedID : "", root->feedID);

    auto second = open(KXComEditViewController::initWithForwardFeed(forwarded));
    // The second forward starts with a space, then a line quoting the guest's forward after its
    // author; a forward with no text gives an empty quote.
    const std::string line = "//@玩家甲：" + forwarded->text.value_or("") + " ";
    EXPECT_EQ(second->realTextView()->text(), " " + line);
    EXPECT_EQ(second->realTextView()->placeholderLabel()->text(), " 说说你的观点...");
    // The panel shows the chain's root.
    EXPECT_EQ(second->forwardFeedBackground()->forwardCreatorEditTextView()->text(),
              "@" + root->creator->name);
    // An empty comment is sent: the forward is the chain's lines.
    send(second);
    // Sent without typing: the quoted line is the whole text, and the guest ends up among
    // related_user.
    ASSERT_EQ(posted.size(), 2u);
    auto again = posted.back();
    const bool mentions_me = std::any_of(again->related_user.begin(), again->related_user.end(),
                                         [](const auto& u) { return u && u->name == "玩家甲"; });
    EXPECT_TRUE(mentions_me);
    EXPECT_FALSE(host->presented_view_controller());
}

TEST_F(KXComEditViewControllerTest, AForwardHasTheLengthLimitToo) {
    auto editor = open(KXComEditViewController::initWithForwardFeed(root_post()));
    editor->realTextView()->set_text("一二三四五六七八九十一二三");
    editor->realTextView()->maxTextLenght = 10;
    editor->postContent();
    // A forward's text meets the limit too: 13 against 10 is 3 over, and nothing is posted.
    EXPECT_EQ(alert_message(), "内容过长,超出3个字符");
    answer("好");
    EXPECT_TRUE(posted.empty());
}

TEST_F(KXComEditViewControllerTest, AsksWhoMayPostAnnouncements) {
    auto& user = *CommunitySession::shareInstance().loginUser();
    // Changing the logged-in user's type and rights on the client is enough for the editor to ask
    // about announcements.
    user.atype = CommunityUser::Administrator;
    user.rights |= 2;
    auto editor = open(KXComEditViewController::init());
    type("这是一条公告吗");
    editor->postContent();
    settle();
    EXPECT_EQ(alert_message(), "是否需要将本条内容标记为公告？");
    // The backend knows this user has no such right: "是" fails, the editor stays.
    answer("是");
    ASSERT_TRUE(wait_for([&] { return !editor->isSending(); }));
    settle();
    // The answer stays in editFeedEntity.type though the send failed, and the editor stays to send
    // again.
    EXPECT_EQ(editor->editFeedEntity.type, 1);
    EXPECT_EQ(top(), editor);
    // Sending again asks again; "否" sets the type back to 0 and the post goes through as a plain
    // one.
    editor->postContent();
    settle();
    answer("否");
    ASSERT_TRUE(wait_for([&] { return !editor->isSending(); }));
    settle();
    EXPECT_EQ(editor->editFeedEntity.type, 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.front()->type, 0);
}

TEST_F(KXComEditViewControllerTest, MentionsAndTopicsFollowTheText) {
    // Follow someone, so the friend list has a row.
    auto someone = root_post()->creator;
    // wait_done yields the error, so false means the follow succeeded.
    ASSERT_FALSE(
        wait_done([&](auto done) { CommunityWriteRequests::followUser(someone, true, done); }));
    auto editor = open(KXComEditViewController::init());
    type("你好");
    // Typing "@" pushes the friend list on the editor's navigation stack.
    type("@");
    auto friends = std::dynamic_pointer_cast<KXComFriendTableViewController>(top());
    ASSERT_TRUE(friends);
    ASSERT_TRUE(wait_for([&] { return !friends->dataArray.empty(); }));
    settle();
    friends->tableView()->layout_if_needed();
    // Tapping a friend pops back to the editor and puts the name after the typed "@", then a
    // space.
    ASSERT_TRUE(driver().tap_text(someone->name));
    settle();
    EXPECT_EQ(top(), editor);
    // The typed "@" stays, once.
    EXPECT_EQ(editor->realTextView()->text(), "你好@" + someone->name + " ");
    ASSERT_EQ(editor->editFeedEntity.atUsers.size(), 1u);
    const Color blue = KXComTools::colorWithHexString("#4A90E2");
    // In "你好@…" the "@" is at index 2, so index 3 is the name's first character, inside the
    // mention.
    EXPECT_EQ(editor->realTextView()->attributed_text().color_at(3), blue);

    // The tool bar's "#" opens the topic chooser; a pick goes in at the cursor.
    ASSERT_TRUE(editor->editMenuView()->selectedAtIndex);
    // Calls the tool bar's selection callback with index 0, the "#" tool.
    editor->editMenuView()->selectedAtIndex(*editor->editMenuView(), 0);
    settle();
    auto topics = editor->topicsViewController();
    ASSERT_TRUE(topics);
    EXPECT_EQ(top(), topics);
    ASSERT_TRUE(wait_for([&] { return !topics->dataArray.empty(); }));
    auto topic = std::dynamic_pointer_cast<CommunityTopic>(topics->dataArray.front());
    topics->did_select_row_at(*topics->tableView(), IndexPath::for_row(0, 0));
    settle();
    EXPECT_EQ(top(), editor);
    // The pick goes in at the caret, after the space that followed the mention, as "#name#".
    EXPECT_EQ(editor->realTextView()->text(), "你好@" + someone->name + " #" + topic->name + "#");
    EXPECT_EQ(editor->editFeedEntity.topics.size(), 1u);
    // The same chooser comes back.
    editor->showTopicPicker();
    settle();
    EXPECT_EQ(top(), topics);
    navigation()->pop(false);
    settle();

    // Deleting into a word takes its topic, then its user, off the post.
    editor->realTextView()->become_first_responder();
    // The caret is at the end, so backspace takes the topic's closing "#"; "#name" no longer
    // matches and the topic leaves the post.
    ASSERT_TRUE(TextInput::delete_backward());
    EXPECT_TRUE(editor->editFeedEntity.topics.empty());
    // Caret 3 sits just after the "@": backspace removes it, the name stops being a mention, and
    // index 3 is then the name's second character, not blue.
    editor->realTextView()->set_selected_range({3, 0});
    ASSERT_TRUE(TextInput::delete_backward());
    EXPECT_TRUE(editor->editFeedEntity.atUsers.empty());
    EXPECT_NE(editor->realTextView()->attributed_text().color_at(3), blue);
}

TEST_F(KXComEditViewControllerTest, ThePlaceRowChoosesAndRemovesThePlace) {
    auto editor = open(KXComEditViewController::init());
    // With no place chosen the row shows its default label.
    EXPECT_EQ(editor->locationView()->label()->text(), "地理位置");
    ASSERT_TRUE(driver().tap(editor->locationView()));
    settle();
    auto places = std::dynamic_pointer_cast<KXComLocationListController>(top());
    ASSERT_TRUE(places);
    ASSERT_TRUE(wait_for([&] { return !places->dataArray.empty(); }));
    settle();
    auto first = std::dynamic_pointer_cast<CommunityLocation>(places->dataArray.front());
    // Row 1 shows dataArray[0]: row 0 is the 不显示位置 row used below, so the list has one row more
    // than its data.
    places->did_select_row_at(*places->tableView(), IndexPath::for_row(1, 0));
    settle();
    EXPECT_EQ(top(), editor);
    EXPECT_EQ(editor->editFeedEntity.locationDescription, first->name);
    // A chosen place sets both the description and the coordinate.
    EXPECT_TRUE(editor->editFeedEntity.location);
    EXPECT_EQ(editor->locationView()->label()->text(), first->name);

    // "不显示位置" takes it off again.
    editor->showLocationPicker();
    settle();
    places = std::dynamic_pointer_cast<KXComLocationListController>(top());
    ASSERT_TRUE(wait_for([&] { return !places->dataArray.empty(); }));
    // Row 0 clears the description and the coordinate and brings back the default label.
    places->did_select_row_at(*places->tableView(), IndexPath::for_row(0, 0));
    settle();
    EXPECT_EQ(editor->editFeedEntity.locationDescription, "");
    EXPECT_FALSE(editor->editFeedEntity.location);
    EXPECT_EQ(editor->locationView()->label()->text(), "地理位置");
}

TEST_F(KXComEditViewControllerTest, TheToolBarRidesOnTheKeyboard) {
    auto editor = open(KXComEditViewController::init());
    const double height = editor->view()->bounds().height();
    EXPECT_TRUE(Keyboard::shared().is_shown());
    // With the keyboard up, the bar's top is the view's height minus the device's keyboard height
    // and the bar's own kMenuHeight.
    EXPECT_EQ(editor->editMenuView()->frame().y(),
              height - Keyboard::height(Device::current()) - KXComEditViewController::kMenuHeight);
    // The place row sits on the tool bar, the text above it.
    EXPECT_EQ(editor->imagesBgView()->frame().max_y(), editor->editMenuView()->frame().y());
    EXPECT_LE(editor->realTextView()->frame().max_y(), editor->imagesBgView()->frame().y());
    editor->realTextView()->resign_first_responder();
    driver().drain();
    // Once the keyboard has gone, the bar rests on the view's bottom with the block still on it.
    EXPECT_EQ(editor->editMenuView()->frame().max_y(), height);
    EXPECT_EQ(editor->imagesBgView()->frame().max_y(), editor->editMenuView()->frame().y());
}

TEST_F(KXComEditViewControllerTest, FiveToolsForAPostThreeForAForwardAndATipAskingForATopic) {
    auto editor = open(KXComEditViewController::init());
    EXPECT_EQ(editor->editMenuView()->menuItems().size(), 5u);
    // Once the screen is up the tip shows over the tool bar, bounces five points down and back
    // for five seconds and goes.
    ASSERT_TRUE(tip_shown(*editor));
    const auto& tip = editor->topicNoticeBgView();
    // The tip's resting top is the bar's top minus the tip's height: it sits right above the bar.
    const double top = editor->editMenuView()->frame().y() - tip->frame().height();
    EXPECT_NEAR(tip->frame().y(), top, 0.5);
    EXPECT_TRUE(driver().find_text("大哥啊,添加个话题吧!"));
    driver().advance(1);
    // At 1 s it is 5 points lower, at 2 s back, and by 5.1 s it has left its superview.
    EXPECT_NEAR(tip->frame().y(), top + 5, 0.5);
    driver().advance(1);
    EXPECT_NEAR(tip->frame().y(), top, 0.5);
    driver().advance(3.1);
    EXPECT_FALSE(tip->superview());
    host->dismiss(false);
    settle();

    // A post that has its topic asks for none; a forward has three tools and no tip.
    auto in_topic = open(KXComEditViewController::initWithTopic(seeded_topic()));
    // Opened with a topic, the editor shows no tip.
    EXPECT_FALSE(tip_shown(*in_topic));
    host->dismiss(false);
    settle();
    auto forward = open(KXComEditViewController::initWithForwardFeed(root_post()));
    // A forward has three tools and makes no tip view at all; its emoji tool is the one at index
    // 2.
    EXPECT_EQ(forward->editMenuView()->menuItems().size(), 3u);
    EXPECT_FALSE(forward->topicNoticeBgView());
    EXPECT_EQ(forward->emojiBtn(), forward->editMenuView()->viewWithIndex(2));
}

// A forward makes its emoji keyboard only when 表情 is first tapped; the keys' pictures are made
// from the editor's loading all the same, so that keyboard copies them from its first frame.
TEST_F(KXComEditViewControllerTest, AForwardsEmojiKeyboardShowsPicturesFromItsFirstFrame) {
    auto forward = open(KXComEditViewController::initWithForwardFeed(root_post()));
    // No emoji keyboard exists before 表情 is tapped.
    EXPECT_FALSE(forward->emojiKeyboardView());
    driver().advance(1);
    ASSERT_TRUE(driver().tap(forward->emojiBtn()));
    ASSERT_TRUE(forward->emojiKeyboardView());
    window().layout_if_needed();
    const auto& pages = forward->emojiKeyboardView()->pageViews();
    ASSERT_FALSE(pages.empty());
    for (const auto& page : pages) {
        // The last button of each page is left out; every other key must show a picture right
        // after layout, with no time passing.
        for (size_t i = 0; i + 1 < page->buttons().size(); ++i) {
            const auto key = std::static_pointer_cast<KXComEmojiKeyButton>(page->buttons()[i]);
            EXPECT_TRUE(key->picture()) << key->current_title();
        }
    }
}

TEST_F(KXComEditViewControllerTest, AToolTapHidesTheTipAndATopicInTheTextKeepsItHidden) {
    auto editor = open(KXComEditViewController::init());
    // Shows the tip directly, without waiting for the screen to bring it up.
    editor->presentTopicNoticeBgView();
    ASSERT_TRUE(tip_shown(*editor));
    ASSERT_TRUE(driver().tap_text("表情"));
    settle();
    // A tap on any tool hides it.
    EXPECT_FALSE(tip_shown(*editor));
    // Only a change of the text brings it back, while the post has no topic.
    type("一");
    EXPECT_TRUE(tip_shown(*editor));
    const auto topic = seeded_topic();
    // The post gets the topic and the text gets its word before the next change; with both, typing
    // no longer brings the tip back.
    editor->topicsAddOneTopic(topic);
    editor->editContentAppendKvoString("#" + topic->name + "#");
    type("二");
    EXPECT_FALSE(tip_shown(*editor));
}

TEST_F(KXComEditViewControllerTest, AlbumPicturesJoinTheStripAndAreSentInItsOrder) {
    put_photos_in_camera_roll(3);
    auto editor = open(KXComEditViewController::init());
    pick_photos(editor, 3);
    ASSERT_EQ(editor->originImages.size(), 3u);
    ASSERT_EQ(editor->addedImageView()->arrayImages().size(), 3u);
    // The strip shows while typing, on top of the place row, both on the tool bar.
    EXPECT_EQ(editor->addedImageView()->frame().height(), editor->addImgViewHeightWithkeyboard());
    EXPECT_EQ(editor->locationView()->frame().y(), editor->addedImageView()->frame().max_y());
    EXPECT_EQ(editor->imagesBgView()->frame().max_y(), editor->editMenuView()->frame().y());

    // Deleting the second picture drops the second picture to send.
    const auto first = editor->originImages[0];
    const auto third = editor->originImages[2];
    ASSERT_TRUE(driver().tap(editor->addedImageView()->arrayImages()[1]->deleteView()));
    settle();
    // originImages loses its middle entry and keeps the first and third in order.
    EXPECT_EQ(editor->originImages, (std::vector<KXComOriginImage>{first, third}));

    // The picker offers only what the strip has room for.
    AssetsLibrary::set_authorization_status(AuthorizationStatus::Authorized);
    ASSERT_TRUE(driver().tap_text("相册"));
    settle();
    auto shown_navigation =
        std::dynamic_pointer_cast<NavigationController>(editor->presented_view_controller());
    ASSERT_TRUE(shown_navigation);
    auto picker = std::dynamic_pointer_cast<KXImagePickerController>(
        shown_navigation->view_controllers().front());
    ASSERT_TRUE(picker);
    // Nine is the most; with two pictures kept the picker allows 9 − 2 = 7, and at least 1.
    EXPECT_EQ(picker->maximumNumberOfSelection, 7u);
    EXPECT_EQ(picker->minimumNumberOfSelection, 1u);
    picker->cancel();
    settle();

    // The tap gives the text the keyboard again after the picker is cancelled, so typing reaches
    // it.
    ASSERT_TRUE(driver().tap(editor->realTextView()));
    type("两张图");
    send(editor);
    ASSERT_EQ(posted.size(), 1u);
    // The two remaining pictures become two uploaded image URLs.
    EXPECT_EQ(posted.front()->image_urls.size(), 2u);
}

// A picked photo joins the post or is refused aloud, never dropped without a word: a 6-Mpx
// progressive photo whose tile shows is taken; of a pick that also holds a picture past the
// decoding budget and a file that is no picture, those two are left out with one toast, which
// names the budget ("图片过大"; the reply editor's test sees "无法读取这张图片" alone).
TEST_F(KXComEditViewControllerTest, APickedPhotoJoinsOrIsRefusedAloud) {
    ASSERT_TRUE(FileSystem::create_directories(AssetsLibrary::photos_dir()));
    // Writes the bytes as a file in the photos folder and returns a photo asset for it.
    const auto camera_roll_photo = [](const std::string& name, const std::string& bytes) {
        const auto path = AssetsLibrary::photos_dir() / name;
        EXPECT_TRUE(FileSystem::write_file_atomic(path, bytes));
        return std::make_shared<const Asset>(path, Asset::Type::Photo, 0);
    };
    // A PNG header claiming 8192 x 8192.
    ImageSurface small({8, 8}, 1);
    std::string bomb = small.image()->png_data().value_or("");
    // In a PNG, offsets 16 and 20 hold the header chunk's width and height, after the 8-byte
    // signature and the chunk's 4-byte length and 4-byte type; each is overwritten with four new
    // bytes.
    for (size_t offset : {16u, 20u})
        bomb.replace(offset, 4, std::string("\0\0\x20\0", 4));

    auto editor = open(KXComEditViewController::init());
    // All three come in as one pick; only the JPEG is expected to arrive.
    editor->dealWithAssets(
        {camera_roll_photo("bomb.png", bomb),
         camera_roll_photo(
             "six.jpg", ProgressiveJpeg{.width = 3000, .height = 2000, .luma_sampling = 2}.bytes()),
         camera_roll_photo("broken.jpg", "no picture")});
    ASSERT_TRUE(wait_for([&] { return editor->originImages.size() == 1; }));
    settle();
    // The 3000 × 2000 photo comes out with its width at kFullScreenSide, not 3000.
    EXPECT_EQ(editor->originImages[0].pixel_width(), Asset::kFullScreenSide);
    // Kept as the JPEG it is sent as, not as ten megabytes of pixels.
    EXPECT_FALSE(editor->originImages[0].picture());
    const auto sent = editor->originImages[0].imageToSend();
    // picture() is empty, yet imageToSend still yields the resized picture.
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pixel_width(), Asset::kFullScreenSide);
    EXPECT_EQ(editor->addedImageView()->arrayImages().size(), 1u);
    EXPECT_EQ(toast_text(), "图片过大");
    // The two refusals make one toast, with none queued behind it.
    EXPECT_EQ(ToastView::waiting_count(), 0u);
}

// Photos of every shape picked together each show in their cell of the strip: a progressive
// photo near the decoding budget, a large baseline one and one as long as a picture may be.
TEST_F(KXComEditViewControllerTest, EveryPhotoPickedShowsInItsCell) {
    ASSERT_TRUE(FileSystem::create_directories(AssetsLibrary::photos_dir()));
    // Encodes a solid width × height picture as a JPEG at quality 90; a failed encode gives an
    // empty file.
    const auto filled = [](int width, int height, Color colour) {
        ImageSurface surface({static_cast<double>(width), static_cast<double>(height)}, 1);
        surface.painter().fill_rect(Rect(0, 0, width, height), colour);
        const auto jpeg = JpegEncoder::encode(*surface.image(), 90);
        return jpeg ? std::string(jpeg->begin(), jpeg->end()) : std::string();
    };
    struct Photo {
        std::string name;
        std::string bytes;
        Color colour;
    };
    // The newest first, as the grid shows them and the strip takes them. The progressive one
    // is an even grey.
    const std::vector<Photo> photos = {
        {"near.jpg", ProgressiveJpeg{.width = 2800, .height = 2800, .luma_sampling = 2}.bytes(),
         Color::rgb255(128, 128, 128)},
        {"large.jpg", filled(4000, 3000, Color::red()), Color::red()},
        {"long.jpg", filled(32767, 1, Color::blue()), Color::blue()},
    };
    // File i is dated i seconds before now, so near.jpg is the newest and its tile comes first,
    // the reverse of put_photos_in_camera_roll's dating.
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const auto path = AssetsLibrary::photos_dir() / photos[i].name;
        ASSERT_TRUE(FileSystem::write_file_atomic(path, photos[i].bytes));
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(i));
    }

    auto editor = open(KXComEditViewController::init());
    pick_photos(editor, 3);
    // Cell i holds photo i, since the tiles are tapped newest first.
    const auto& cells = editor->addedImageView()->arrayImages();
    ASSERT_EQ(cells.size(), photos.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(photos[i].name);
        const Size size = cells[i]->bounds().size;
        ImageSurface drawn(size, 1);
        cells[i]->draw(drawn.painter());
        // The middle, clear of the delete badge.
        const Color seen =
            drawn.pixel(static_cast<int>(size.width / 2), static_cast<int>(size.height / 2));
        const Color& wanted = photos[i].colour;
        // The centre must be opaque and within 0.05 of the photo's colour in each channel.
        EXPECT_EQ(seen.a, 1);
        EXPECT_NEAR(seen.r, wanted.r, 0.05);
        EXPECT_NEAR(seen.g, wanted.g, 0.05);
        EXPECT_NEAR(seen.b, wanted.b, 0.05);
    }
}

// A picture wider than its square fills it centred, cropped: picked, and read back as the
// unsent post after a failed send, alike.
TEST_F(KXComEditViewControllerTest, AnUnsentPostsPicturesFillTheirSquaresAsBeforeTheSend) {
    ASSERT_TRUE(FileSystem::create_directories(AssetsLibrary::photos_dir()));
    // Red, blue and green thirds, whose edges fall between the JPEG's blocks.
    ImageSurface photo({288, 96}, 1);
    const Color thirds[] = {Color::red(), Color::blue(), Color::green()};
    // Each third is 96 × 96: red at x 0 to 95, blue 96 to 191, green 192 to 287.
    for (int i = 0; i < 3; ++i)
        photo.painter().fill_rect(Rect(96 * i, 0, 96, 96), thirds[i]);
    ASSERT_TRUE(photo.write_png((AssetsLibrary::photos_dir() / "wide.png").string()));
    // The bottom corners, clear of the delete badge.
    const auto expect_blue_corners = [](KXComAddedImageCellView& cell) {
        const Size size = cell.bounds().size;
        ImageSurface drawn(size, 1);
        cell.draw(drawn.painter());
        // Sampled five pixels in from the bottom and from each side.
        const int bottom = static_cast<int>(size.height) - 5;
        for (const int x : {5, static_cast<int>(size.width) - 5}) {
            SCOPED_TRACE(x);
            const Color seen = drawn.pixel(x, bottom);
            // A centred crop of the 3:1 picture keeps the middle third, blue, over the whole
            // square; fitted or stretched, the corners would show red, green or no picture.
            EXPECT_NEAR(seen.r, 0, 0.1);
            EXPECT_NEAR(seen.g, 0, 0.1);
            EXPECT_NEAR(seen.b, 1, 0.1);
        }
    };

    auto gone = std::make_shared<CommunityTopic>();
    gone->topicID = "5c7a1000000000000000ffff";
    gone->name = "不存在";
    auto editor = open(KXComEditViewController::initWithTopic(gone));
    pick_photos(editor, 1);
    ASSERT_EQ(editor->addedImageView()->arrayImages().size(), 1u);
    expect_blue_corners(*editor->addedImageView()->arrayImages()[0]);
    type("发不出去");
    // The send fails, as in AFailedSendKeepsWhatWasTyped, and the session keeps the post with its
    // picture.
    send(editor);
    editor->onClickClose();
    settle();

    // The plain editor restores the saved post, and its picture must fill its square the same way.
    auto again = open(KXComEditViewController::init());
    ASSERT_EQ(again->addedImageView()->arrayImages().size(), 1u);
    expect_blue_corners(*again->addedImageView()->arrayImages()[0]);
}

TEST_F(KXComEditViewControllerTest, BackFromThePickerOrTheFriendListTheTextTypesAgain) {
    put_photos_in_camera_roll(9);
    auto editor = open(KXComEditViewController::init());
    pick_photos(editor, 9);
    ASSERT_EQ(editor->addedImageView()->arrayImages().size(), 9u);
    // Nine pictures, the most, still leave the column and the tool bar in place while typing.
    expect_typing_column(*editor);
    type("九张");
    EXPECT_EQ(editor->realTextView()->text(), "九张");

    // A typed "@" opens the friend list; back without a pick, typing goes on after it.
    type("@");
    ASSERT_TRUE(std::dynamic_pointer_cast<KXComFriendTableViewController>(top()));
    // Popping without a pick leaves the typed "@" and gives the keyboard back to the text.
    navigation()->pop(true);
    settle();
    ASSERT_EQ(top(), editor);
    expect_typing_column(*editor);
    type("好");
    EXPECT_EQ(editor->realTextView()->text(), "九张@好");
}

TEST_F(KXComEditViewControllerTest, TheToolBarStaysInSightWithAnyNumberOfPictures) {
    for (int count : {0, 4, 9}) {
        SCOPED_TRACE(count);
        auto editor = open(KXComEditViewController::init());
        // The same red picture count times, set both as the list to send and in the strip.
        const std::vector<ImageRef> pictures(static_cast<std::size_t>(count),
                                             Image::solid(Color::red()));
        editor->originImages = kept(pictures);
        editor->handleOriginImages(pictures);
        settle();
        expect_typing_column(*editor);
        // The keyboard goes: the strip takes the room its rows need, up to three.
        editor->realTextView()->resign_first_responder();
        driver().drain();
        // Without the keyboard the bar rests on the view's bottom.
        EXPECT_EQ(editor->editMenuView()->frame().max_y(), editor->view()->bounds().height());
        expect_column(*editor);
        // And comes back.
        editor->realTextView()->become_first_responder();
        driver().drain();
        expect_typing_column(*editor);
        host->dismiss(false);
        settle();
    }
}

TEST_F(KXComEditViewControllerTest, NinePicturesAreTheMostAndRefusedPermissionsSaySo) {
    auto editor = open(KXComEditViewController::init());
    std::vector<ImageRef> nine(9, Image::solid(Color::red()));
    editor->originImages = kept(nine);
    editor->handleOriginImages(nine);
    settle();
    EXPECT_EQ(editor->addedImageView()->arrayImages().size(), 9u);
    // At nine pictures both the album and the camera tool refuse before any permission check.
    for (const char* tool : {"相册", "拍照"}) {
        SCOPED_TRACE(tool);
        ASSERT_TRUE(driver().tap_text(tool));
        settle();
        EXPECT_EQ(alert_message(), "图片最多只能选9张");
        answer("好");
    }
    EXPECT_FALSE(navigation()->presented_view_controller());

    // Only originImages is shortened and the strip still shows nine, yet the tools now get past
    // the count to the permission checks, so the count comes from originImages.
    editor->originImages.pop_back();
    AssetsLibrary::set_authorization_status(AuthorizationStatus::Denied);
    ASSERT_TRUE(driver().tap_text("相册"));
    settle();
    EXPECT_EQ(alert_message(), "本应用无访问照片的权限，如需访问，可在设置中修改");
    close_alert();
    // Restricted is refused like Denied.
    CaptureDevice::set_authorization_status(AuthorizationStatus::Restricted);
    ASSERT_TRUE(driver().tap_text("拍照"));
    settle();
    EXPECT_EQ(alert_message(), "本应用无访问相机的权限，如需访问，可在设置中修改");
    close_alert();
    // Allowed, the camera opens nothing: this machine has none.
    CaptureDevice::set_authorization_status(AuthorizationStatus::Authorized);
    ASSERT_TRUE(driver().tap_text("拍照"));
    settle();
    // With no camera stubbed, an allowed camera opens nothing and says nothing.
    EXPECT_FALSE(shown_alert());
    EXPECT_FALSE(navigation()->presented_view_controller());
}

TEST_F(KXComEditViewControllerTest, CameraPhotosStandUprightAndATenthIsDropped) {
    auto editor = open(KXComEditViewController::init());
    // A photo taken with the phone held upright: stored 6 wide and 3 high, turned clockwise.
    ImageSurface surface({6, 3}, 1);
    surface.painter().fill_rect(Rect(0, 0, 6, 3), Color::red());
    ImagePickerMediaInfo info;
    // Orientation Right marks the 6 × 3 pixels as turned clockwise, so the upright picture is 3
    // wide and 6 high.
    info.originalImage = {surface.image(), ImageOrientation::Right};
    std::vector<ImageRef> eight(8, Image::solid(Color::blue()));
    editor->originImages = kept(eight);
    // Eight pictures in both the send list and the strip, leaving room for one.
    editor->handleOriginImages(eight);
    editor->imagePickerController_didFinishPickingMediaWithInfo(info);
    settle();
    ASSERT_EQ(editor->originImages.size(), 9u);
    EXPECT_EQ(editor->originImages[8].pixel_width(), 3);
    EXPECT_EQ(editor->originImages[8].pixel_height(), 6);
    ASSERT_EQ(editor->addedImageView()->arrayImages().size(), 9u);
    // The strip's cell shows the same picture object the send list holds.
    EXPECT_EQ(editor->addedImageView()->arrayImages()[8]->image(),
              editor->originImages[8].picture());

    // The tenth goes without a word.
    editor->imagePickerController_didFinishPickingMediaWithInfo(info);
    settle();
    // Past nine the camera picture is dropped with no alert, unlike the tool taps in
    // NinePicturesAreTheMostAndRefusedPermissionsSaySo.
    EXPECT_EQ(editor->originImages.size(), 9u);
    EXPECT_EQ(editor->addedImageView()->arrayImages().size(), 9u);
    EXPECT_FALSE(shown_alert());
}

TEST_F(KXComEditViewControllerTest, WithACameraTheShutterPhotoJoinsThePostUpright) {
    // Stored 6 wide and 3 high, turned clockwise: a phone held upright.
    ImageSurface surface({6, 3}, 1);
    surface.painter().fill_rect(Rect(0, 0, 6, 3), Color::red());
    // The stubbed camera hands back this picture with its orientation when the shutter is pressed.
    CaptureDevice::set_camera([photo = surface.image()] {
        return OrientedImage{photo, ImageOrientation::Right};
    });
    auto editor = open(KXComEditViewController::init());
    auto open_camera = [&] {
        EXPECT_TRUE(driver().tap_text("拍照"));
        settle();
        return std::dynamic_pointer_cast<CameraPickerController>(
            editor->presented_view_controller());
    };

    auto picker = open_camera();
    ASSERT_TRUE(picker);
    // The editor pointer is converted to the delegate interface before comparing, since a base
    // subobject may sit at another address than the whole object.
    EXPECT_EQ(picker->delegate.lock().get(),
              static_cast<CameraPickerControllerDelegate*>(editor.get()));
    ASSERT_TRUE(driver().tap(picker->cancel_button()));
    settle();
    // Cancel dismisses the camera and adds nothing.
    EXPECT_FALSE(editor->presented_view_controller());
    EXPECT_TRUE(editor->originImages.empty());

    picker = open_camera();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(driver().tap(picker->shutter_button()));
    settle();
    EXPECT_FALSE(editor->presented_view_controller());
    ASSERT_EQ(editor->originImages.size(), 1u);
    // The shutter photo comes out upright, 3 × 6, the camera is dismissed and the photo joins both
    // lists.
    EXPECT_EQ(editor->originImages[0].pixel_width(), 3);
    EXPECT_EQ(editor->originImages[0].pixel_height(), 6);
    ASSERT_EQ(editor->addedImageView()->arrayImages().size(), 1u);
    EXPECT_EQ(editor->addedImageView()->arrayImages()[0]->image(),
              editor->originImages[0].picture());
}

TEST_F(KXComEditViewControllerTest, TheEmojiToolSwapsKeyboardsWithoutMovingTheToolBar) {
    auto editor = open(KXComEditViewController::init());
    type("你好");
    // Caret between 你 and 好.
    editor->realTextView()->set_selected_range({1, 0});
    const Rect bar = editor->editMenuView()->frame();
    std::vector<double> bar_tops;
    // Logs the bar's top each time the system keyboard says it will hide.
    auto token = NotificationCenter::default_center().add_observer(
        Keyboard::kWillHideNotification,
        [&](const Notification&) { bar_tops.push_back(editor->editMenuView()->frame().y()); });
    ASSERT_TRUE(driver().tap(editor->emojiBtn()));
    settle();
    NotificationCenter::default_center().remove_observer(token);
    // Switching to the emoji keyboard hides the system keyboard once, while the text keeps the
    // focus with the emoji view as its input view.
    EXPECT_EQ(bar_tops.size(), 1u);
    EXPECT_EQ(editor->realTextView()->input_view(), editor->emojiKeyboardView());
    EXPECT_TRUE(driver().is_visible(*editor->emojiKeyboardView()));
    EXPECT_TRUE(editor->realTextView()->is_first_responder());
    // The bar rides on the shorter emoji keyboard.
    EXPECT_EQ(editor->emojiKeyboardView()->frame().height(), 216);
    EXPECT_EQ(editor->editMenuView()->frame().max_y(), editor->view()->bounds().height() - 216);
    EXPECT_NE(editor->editMenuView()->frame().y(), bar.y());

    // An emoji goes in at the cursor, backspace takes it out again.
    ASSERT_TRUE(driver().tap_text("😀"));
    EXPECT_EQ(editor->realTextView()->text(), "你😀好");
    // The caret was at 1 and 😀 takes two UTF-16 units, so it moves to 3; the post's text follows
    // the view's.
    EXPECT_EQ(editor->realTextView()->selected_range().location, 3u);
    EXPECT_EQ(editor->editFeedEntity.text, "你😀好");
    ASSERT_TRUE(driver().tap_text("删除"));
    // 删除 takes the emoji out whole, both units.
    EXPECT_EQ(editor->realTextView()->text(), "你好");

    // Back to the keyboard.
    ASSERT_TRUE(driver().tap(editor->emojiBtn()));
    settle();
    // Back on the system keyboard the input view is cleared and the bar returns to exactly its
    // first frame.
    EXPECT_FALSE(editor->realTextView()->input_view());
    EXPECT_EQ(editor->editMenuView()->frame(), bar);
}

TEST_F(KXComEditViewControllerTest, AnEmojiPastTheLimitIsRefused) {
    auto editor = open(KXComEditViewController::init());
    editor->realTextView()->maxTextLenght = 3;
    type("一二三");
    // The emoji arrives through the keyboard's delegate call; with "一二三" at the limit of 3 it is
    // refused and the notice text shows.
    editor->emojiKeyBoardView_didUseEmoji(*editor->emojiKeyboardView(), "😀");
    EXPECT_EQ(editor->realTextView()->text(), "一二三");
    EXPECT_TRUE(driver().find_text("抱歉，内容过长"));
}

TEST_F(KXComEditViewControllerTest, WithTheStatusBarHiddenTheToolBarRestsHigher) {
    auto editor = open(KXComEditViewController::init());
    // The status bar is hidden only while the keyboard goes away.
    Application::shared()->set_status_bar_hidden(true);
    editor->realTextView()->resign_first_responder();
    driver().drain();
    Application::shared()->set_status_bar_hidden(false);
    // The resting place set while the status bar was hidden stays 20 points above the view's
    // bottom after the bar shows again.
    EXPECT_EQ(editor->editMenuView()->frame().max_y(), editor->view()->bounds().height() - 20);
}

TEST_F(KXComEditViewControllerTest, FindsTheKeyboardsViewOnlyWhileAKeyboardStands) {
    auto editor = open(KXComEditViewController::init());
    ASSERT_TRUE(Keyboard::shared().is_shown());
    // While the keyboard stands, getKeyboardView returns its container, and doFindSysmtemKeyboard
    // finds none in the editor's own view tree.
    EXPECT_EQ(editor->getKeyboardView(), Keyboard::shared().container());
    EXPECT_EQ(KXComEditViewController::doFindSysmtemKeyboard(editor->view()), nullptr);
    // Adding the emoji keyboard succeeds and puts it inside that container.
    EXPECT_TRUE(editor->addEmojiKeyboardViewIntoSystemKeyboard());
    EXPECT_EQ(editor->emojiKeyboardView()->superview(), Keyboard::shared().container());

    editor->realTextView()->resign_first_responder();
    driver().drain();
    // With the keyboard gone there is no container, adding fails, and a null root finds nothing.
    EXPECT_EQ(editor->getKeyboardView(), nullptr);
    EXPECT_FALSE(editor->addEmojiKeyboardViewIntoSystemKeyboard());
    EXPECT_EQ(KXComEditViewController::doFindKeyboardForAboveIOS8_0(nullptr), nullptr);
}

TEST_F(KXComEditViewControllerTest, TheResetNoticeSendsAPlainPostOnlyOnYes) {
    auto editor = open(KXComEditViewController::init());
    type("这一条不再是公告了");
    editor->editFeedEntity.type = 1;
    // The notice is shown directly, without a send first.
    editor->showResetFeedTypeNotice();
    settle();
    EXPECT_EQ(alert_message(), "你没有发公告的权限，是否标记为非公告重新发送？");
    answer("否");
    // "否" starts no send and posts nothing.
    EXPECT_FALSE(editor->isSending());
    EXPECT_TRUE(posted.empty());

    editor->showResetFeedTypeNotice();
    settle();
    answer("是");
    ASSERT_TRUE(wait_for([&] { return !editor->isSending(); }));
    settle();
    ASSERT_EQ(posted.size(), 1u);
    // "是" sends the post again with type 0.
    EXPECT_EQ(posted.front()->type, 0);
}

}  // namespace
}  // namespace lx::test
