/*
 * Drives the reply editor through the UI test driver and checks what it shows and what it hands
 * back. open builds a fresh controller, makes it the window's root and wires commitBlock and
 * cancelBlock to record into sent, sent_images and cancels. Each test then reads the outcome from
 * those fields after typing, tapping or calling the editor's methods directly.
 * put_photo_in_camera_roll must run before open so that pick_album_photo finds the photo. That
 * helper goes through the add button's 相册 action, the camera roll album and its first tile.
 * TearDown drops the authorization and camera overrides a test may set, so later tests start from
 * the defaults.
 */
#include <gtest/gtest.h>

#include "community/editors/KXComEditViewController.h"
#include "community/editors/KXComEmojiKeyboardView.h"
#include "community/editors/KXComReplyEditViewController.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/photos/Asset.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/widgets/CameraPickerController.h"
#include "platform/widgets/ToastView.h"
#include "services/community/CommunitySession.h"
#include "tests/community/foundation/KXComUiTest.h"
#include "tests/support/ProgressiveJpeg.h"
#include "tests/support/SamePixels.h"

namespace lx::test {
namespace {

class KXComReplyEditViewControllerTest : public KXComUiTest {
protected:
    // Each call replaces editor, so a test can open twice. sent collects every committed text,
    // while sent_images holds only the images of the last commit.
    std::shared_ptr<KXComReplyEditViewController> open(const std::string& creator) {
        editor = ViewController::make<KXComReplyEditViewController>();
        editor->commentcreator = creator;
        editor->commitBlock = [this](const std::string& text, const std::vector<ImageRef>& images) {
            sent.push_back(text);
            sent_images = images;
        };
        editor->cancelBlock = [this] { ++cancels; };
        window().set_root_view_controller(editor);
        settle();
        return editor;
    }
    void type(const std::string& text) { ASSERT_TRUE(TextInput::insert_text(text)); }
    // The panel counts as shown while it is in the view tree; the send and cancel tests expect it
    // to leave its superview once closed.
    bool panel_shown() const { return editor->postReplyEditView()->superview() != nullptr; }
    std::string counter() const { return editor->postReplyEditView()->textCountMarker()->text(); }
    Color counter_color() const {
        return editor->postReplyEditView()->textCountMarker()->text_color();
    }

    // Picks the one photo of the camera roll through the album picker.
    void pick_album_photo() {
        ASSERT_TRUE(driver().tap(editor->postReplyEditView()->addImageButton()));
        ASSERT_TRUE(driver().tap_text("相册"));
        settle();
        // The album list fills in asynchronously, so layout is forced on each poll until the
        // camera roll row exists to be tapped.
        ASSERT_TRUE(wait_for([&] {
            window().layout_if_needed();
            return driver().find_text("相机胶卷") != nullptr;
        }));
        ASSERT_TRUE(driver().tap_text("相机胶卷"));
        settle();
        // The grid's first tile is the camera roll's single photo, since put_photo_in_camera_roll
        // writes one file.
        auto grid = driver().find_type("KXAssetsCollectionGrid");
        ASSERT_FALSE(grid.empty());
        ASSERT_TRUE(driver().tap(grid.front()));
        ASSERT_TRUE(driver().tap_text("完成"));
        settle();
        // The picked image reaches the panel asynchronously, so the helper waits until
        // pickedImageList holds it.
        ASSERT_TRUE(
            wait_for([&] { return !editor->postReplyEditView()->pickedImageList().empty(); }));
        settle();
    }
    static std::filesystem::path photo_path() { return AssetsLibrary::photos_dir() / "shot.png"; }
    // Stripes of one pixel, red and blue, which no JPEG keeps exactly.
    void put_photo_in_camera_roll() {
        ASSERT_TRUE(FileSystem::create_directories(AssetsLibrary::photos_dir()));
        // The surface is 30 x 20 at scale 1, so the photo's pixel width is 30, which the album
        // test checks on the sent image.
        ImageSurface surface({30, 20}, 1);
        // Even columns are blue and odd ones red. That one-pixel alternation is what makes the
        // JPEG differ from the PNG.
        for (int x = 0; x < 30; ++x)
            surface.painter().fill_rect(Rect(x, 0, 1, 20), x % 2 ? Color::red() : Color::blue());
        ASSERT_TRUE(surface.write_png(photo_path().string()));
    }
    std::shared_ptr<AlertView> alert() { return shown_alert(window()); }
    void TearDown() override {
        // nullopt drops a test's authorization override, and set_camera({}) clears a fake camera a
        // test installed.
        AssetsLibrary::set_authorization_status(std::nullopt);
        CaptureDevice::set_authorization_status(std::nullopt);
        CaptureDevice::set_camera({});
        KXComUiTest::TearDown();
    }

    std::shared_ptr<KXComReplyEditViewController> editor;
    std::vector<std::string> sent;
    std::vector<ImageRef> sent_images;
    int cancels = 0;
};

TEST_F(KXComReplyEditViewControllerTest, ThePlaceholderNamesTheRepliedAuthorWhileTheTextIsEmpty) {
    open("小明");
    auto placeholder = editor->placeholderLabel();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->text(), "回复 小明:");
    EXPECT_TRUE(driver().is_visible(*placeholder));
    // The text view has the focus from the start.
    type("好");
    EXPECT_TRUE(placeholder->is_hidden());
    ASSERT_TRUE(TextInput::delete_backward());
    EXPECT_FALSE(placeholder->is_hidden());

    // With an empty creator name the editor makes no placeholder label at all, not an empty one.
    open("");
    EXPECT_FALSE(editor->placeholderLabel());
}

TEST_F(KXComReplyEditViewControllerTest,
       TheCounterCountsComposedCharactersAndTurnsRedPastTheLimit) {
    const auto limit = CommunitySession::shareInstance().maxCommentLength();
    const auto grey = KXComTools::colorWithHexString("#A5A5A5");
    open("小明");
    auto send = editor->postReplyEditView()->commitButton();
    EXPECT_EQ(counter(), "0/" + std::to_string(limit));
    EXPECT_FALSE(send->is_selected());

    // A flag and a skin-toned thumb are one character each.
    type("🇨🇳👍🏽");
    // The flag is two regional-indicator code points and the thumb is a base plus a skin-tone
    // modifier, yet the counter shows 2. Any text also selects the send button.
    EXPECT_EQ(counter(), "2/" + std::to_string(limit));
    EXPECT_TRUE(send->is_selected());

    // 2 characters already typed plus limit − 2 copies of 字 brings the count to exactly limit, and
    // at the limit the marker is still grey.
    std::string at_limit;
    for (int i = 0; i < limit - 2; ++i)
        at_limit += "字";
    type(at_limit);
    EXPECT_EQ(counter(), std::to_string(limit) + "/" + std::to_string(limit));
    EXPECT_EQ(counter_color(), grey);
    // Typing is never refused; the counter warns.
    type("多");
    // One past the limit turns the marker red.
    EXPECT_EQ(counter(), std::to_string(limit + 1) + "/" + std::to_string(limit));
    EXPECT_EQ(counter_color(), Color::red());

    // Over the limit, commit only shows the toast: commitBlock is not called and the panel stays
    // open.
    editor->postReplyEditView()->commit();
    EXPECT_EQ(toast_text(), "回复长度最多为" + std::to_string(limit));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(panel_shown());

    // Back at exactly limit characters the colour returns to grey and commit goes through, so the
    // limit is inclusive.
    ASSERT_TRUE(TextInput::delete_backward());
    EXPECT_EQ(counter_color(), grey);
    editor->postReplyEditView()->commit();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Text::composed_count(sent[0]), static_cast<size_t>(limit));
}

TEST_F(KXComReplyEditViewControllerTest, AnOutsizedCharacterTurnsTheCounterRedAndIsNotSent) {
    const auto limit = std::to_string(CommunitySession::shareInstance().maxCommentLength());
    open("小明");
    std::string outsized = "Z";  // one character, one mark past the bound
    // U+0301 is the combining acute accent, so all 31 marks compose onto the Z. The counter shows
    // 1 and is still red, so the length check does not rest on the composed count alone.
    for (int i = 0; i < 31; ++i)
        outsized += "\u0301";
    type(outsized);
    EXPECT_EQ(counter(), "1/" + limit);
    EXPECT_EQ(counter_color(), Color::red());
    editor->postReplyEditView()->commit();
    EXPECT_EQ(toast_text(), "回复长度最多为" + limit);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(panel_shown());
}

TEST_F(KXComReplyEditViewControllerTest, SendRefusesAnEmptyTextAndSendsBlanksAsTyped) {
    // An empty creator also starts with empty text, so tapping send only toasts.
    open("");
    driver().tap(editor->postReplyEditView()->commitButton());
    EXPECT_EQ(toast_text(), "回复内容不能为空");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(panel_shown());

    // Whitespace and newlines are sent untrimmed. A successful send closes the panel without
    // running cancelBlock.
    type("  \n ");
    ASSERT_TRUE(driver().tap(editor->postReplyEditView()->commitButton()));
    EXPECT_EQ(sent, std::vector<std::string>{"  \n "});
    EXPECT_FALSE(panel_shown());
    // The closed panel takes no more typing.
    EXPECT_FALSE(TextInput::focused_client());
    EXPECT_EQ(cancels, 0);
}

TEST_F(KXComReplyEditViewControllerTest, CancelClosesThePanelAndRunsTheCancelBlock) {
    open("小明");
    type("不发了");
    // The typed text is dropped: cancelBlock runs once and commitBlock never runs.
    ASSERT_TRUE(driver().tap_text("取消"));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(panel_shown());
    EXPECT_TRUE(sent.empty());
}

TEST_F(KXComReplyEditViewControllerTest, OnePictureFromTheAlbumsGoesWithTheReply) {
    put_photo_in_camera_roll();
    open("小明");
    pick_album_photo();
    auto panel = editor->postReplyEditView();
    ASSERT_EQ(panel->pickedImageList().size(), 1u);
    ASSERT_TRUE(panel->deleteButton());
    // The add button shows the picture and takes no second one.
    EXPECT_FALSE(panel->addImageButton()->is_user_interaction_enabled());
    // Going through the album sheets leaves the text view editing, so typing can resume at once.
    EXPECT_TRUE(editor->textView()->is_editing());

    // The badge takes it away; the add button works again and nothing is sent with the text.
    ASSERT_TRUE(driver().tap(panel->deleteButton()));
    EXPECT_TRUE(panel->pickedImageList().empty());
    EXPECT_TRUE(panel->addImageButton()->is_user_interaction_enabled());

    pick_album_photo();
    // An empty text with a picture is a reply.
    panel->commit();
    // commitBlock gets an empty string alongside the one image.
    ASSERT_EQ(sent, std::vector<std::string>{""});
    ASSERT_EQ(sent_images.size(), 1u);
    EXPECT_EQ(sent_images[0]->pixel_width(), 30);
    // The picture sent is the JPEG of quality 0.9 that a post's pictures are sent as.
    auto photo = Image::from_file(photo_path().string());
    ASSERT_TRUE(photo);
    // The striped PNG does not survive JPEG exactly, so the sent pixels differ from the file. They
    // match compressImage's output, which ties the reply's picture to the post editor's
    // compression.
    EXPECT_FALSE(same_pixels(*sent_images[0], *photo));
    EXPECT_TRUE(same_pixels(*sent_images[0], *KXComEditViewController::compressImage(photo)));
}

// The picked photo joins the reply or is refused aloud: a 6-Mpx progressive photo whose tile
// shows is taken; a file that is no picture says "无法读取这张图片" and leaves the panel empty.
TEST_F(KXComReplyEditViewControllerTest, APickedPhotoJoinsOrIsRefusedAloud) {
    ASSERT_TRUE(FileSystem::create_directories(AssetsLibrary::photos_dir()));
    const auto camera_roll_photo = [](const std::string& name, const std::string& bytes) {
        const auto path = AssetsLibrary::photos_dir() / name;
        EXPECT_TRUE(FileSystem::write_file_atomic(path, bytes));
        return std::make_shared<const Asset>(path, Asset::Type::Photo, 0);
    };
    open("小明");
    auto panel = editor->postReplyEditView();
    // setImageAssets is fed directly, skipping the picker. A file that fails to decode toasts and
    // leaves the add button usable for another try.
    panel->setImageAssets({camera_roll_photo("broken.jpg", "no picture")});
    EXPECT_TRUE(wait_for([&] { return toast_text() == "无法读取这张图片"; }));
    EXPECT_TRUE(panel->pickedImageList().empty());
    EXPECT_TRUE(panel->addImageButton()->is_user_interaction_enabled());

    // 3000 x 2000 is 6 Mpx.
    panel->setImageAssets({camera_roll_photo(
        "six.jpg", ProgressiveJpeg{.width = 3000, .height = 2000, .luma_sampling = 2}.bytes())});
    // Decoding is asynchronous, so the test waits for the list to fill before checking that the
    // add button is disabled.
    ASSERT_TRUE(wait_for([&] { return !panel->pickedImageList().empty(); }));
    EXPECT_FALSE(panel->addImageButton()->is_user_interaction_enabled());
}

TEST_F(KXComReplyEditViewControllerTest, ACameraPhotoStandsUprightInTheReply) {
    // A photo taken with the phone held upright: stored 6 wide and 3 high, turned clockwise.
    ImageSurface surface({6, 3}, 1);
    surface.painter().fill_rect(Rect(0, 0, 6, 3), Color::red());
    // The fake camera returns the 6 x 3 pixels tagged ImageOrientation::Right, so they are stored
    // sideways.
    CaptureDevice::set_camera([photo = surface.image()] {
        return OrientedImage{photo, ImageOrientation::Right};
    });
    open("小明");
    auto panel = editor->postReplyEditView();
    // The camera picker is presented by the editor with the editor as its delegate, while the text
    // view keeps editing underneath.
    auto open_camera = [&] {
        EXPECT_TRUE(driver().tap(panel->addImageButton()));
        EXPECT_TRUE(driver().tap_text("拍照"));
        settle();
        return std::dynamic_pointer_cast<CameraPickerController>(
            editor->presented_view_controller());
    };

    // Cancelled, the picker goes and the reply has no picture.
    auto picker = open_camera();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->delegate.lock().get(),
              static_cast<CameraPickerControllerDelegate*>(editor.get()));
    EXPECT_TRUE(editor->textView()->is_editing());
    // Cancel dismisses the picker and attaches nothing.
    ASSERT_TRUE(driver().tap(picker->cancel_button()));
    settle();
    EXPECT_FALSE(editor->presented_view_controller());
    EXPECT_TRUE(panel->pickedImageList().empty());

    picker = open_camera();
    ASSERT_TRUE(picker);
    // The shutter takes the fake camera's photo, dismisses the picker and fills the single picture
    // slot.
    ASSERT_TRUE(driver().tap(picker->shutter_button()));
    settle();
    EXPECT_FALSE(editor->presented_view_controller());
    ASSERT_EQ(panel->pickedImageList().size(), 1u);
    EXPECT_FALSE(panel->addImageButton()->is_user_interaction_enabled());
    panel->commit();
    ASSERT_EQ(sent_images.size(), 1u);
    // Sent as 3 wide and 6 high, so the orientation is applied to the pixels before sending,
    // swapping the stored 6 x 3.
    EXPECT_EQ(sent_images[0]->pixel_width(), 3);
    EXPECT_EQ(sent_images[0]->pixel_height(), 6);
}

TEST_F(KXComReplyEditViewControllerTest, RefusedLibraryAndCameraShowTheirAlerts) {
    open("");
    AssetsLibrary::set_authorization_status(AuthorizationStatus::Denied);
    // With library access Denied, createImagePicker shows the alert instead of presenting a
    // picker, and its OK button leaves nothing presented.
    editor->createImagePicker();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "本应用无访问照片的权限，如需访问，可在设置中修改");
    ASSERT_TRUE(driver().tap_text(KXComResources::string("kx_com_ok", "好的")));
    settle();
    EXPECT_FALSE(editor->presented_view_controller());

    // For the camera, Restricted is refused just as Denied is for the library.
    CaptureDevice::set_authorization_status(AuthorizationStatus::Restricted);
    editor->takePhoto();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "本应用无访问相机的权限，如需访问，可在设置中修改");
    ASSERT_TRUE(driver().tap_text(KXComResources::string("kx_com_ok", "好的")));
    settle();
    // Allowed, but there is no camera: nothing opens.
    CaptureDevice::set_authorization_status(AuthorizationStatus::Authorized);
    editor->takePhoto();
    EXPECT_FALSE(alert());
    EXPECT_FALSE(editor->presented_view_controller());
}

TEST_F(KXComReplyEditViewControllerTest, TheBarSwapsTheEmojiKeyboardAndEmojiGoInTheText) {
    open("小明");
    type("好");
    auto bar = editor->menuView();
    EXPECT_TRUE(driver().is_visible(*bar));
    const double h = window().bounds().height();
    const double keys = Keyboard::height(Device::current());
    // convert_rect_to with nullptr gives window coordinates, so the bar's bottom sits exactly on
    // the keyboard's top, h − keys.
    EXPECT_EQ(bar->convert_rect_to(bar->bounds(), nullptr).max_y(), h - keys);
    // The panel's content area ends on top of the bar.
    EXPECT_EQ(editor->postReplyEditView()->contentView()->frame().max_y(), h - keys - 45);

    // The emoji button swaps the text view's input view to the emoji keyboard. A second tap clears
    // it back to the system keyboard without losing focus.
    ASSERT_TRUE(driver().tap(editor->emojiBtn()));
    settle();
    EXPECT_EQ(editor->textView()->input_view(), editor->emojiKeyboardView());
    EXPECT_TRUE(driver().is_visible(*editor->emojiKeyboardView()));
    // After typing, the caret is at the end, so the emoji is appended, and the counter counts 好😀
    // as 2.
    editor->emojiKeyBoardView_didUseEmoji(*editor->emojiKeyboardView(), "😀");
    EXPECT_EQ(editor->textView()->text(), "好😀");
    EXPECT_EQ(counter(),
              "2/" + std::to_string(CommunitySession::shareInstance().maxCommentLength()));
    editor->emojiKeyBoardViewDidPressBackSpace(*editor->emojiKeyboardView());
    EXPECT_EQ(editor->textView()->text(), "好");

    ASSERT_TRUE(driver().tap(editor->emojiBtn()));
    settle();
    EXPECT_FALSE(editor->textView()->input_view());
    EXPECT_TRUE(editor->textView()->is_editing());
}

// An emoji goes in where the caret stands (a tap or an arrow key put it there), before a
// selection, which stays in the text; the caret follows the emoji.
TEST_F(KXComReplyEditViewControllerTest, AnEmojiGoesInAtTheCaretAndTheCaretFollowsIt) {
    struct Case {
        const char* text;
        TextRange selection;
        const char* expected;
        std::size_t caret;
    };
    // Ranges are {location, length} in UTF-16 code units, and 😀 and 👍 take two each. Inserting at
    // 1 leaves the caret at 1 + 2 = 3, and at 3 it ends at 5. After 👍 the caret starts at 2 and
    // ends at 4.
    const Case cases[] = {
        {"好的呀", {0, 0}, "😀好的呀", 2}, {"好的呀", {1, 0}, "好😀的呀", 3},
        {"好的呀", {3, 0}, "好的呀😀", 5}, {"好的呀", {1, 1}, "好😀的呀", 3},  // "的" was selected
        {"👍好", {2, 0}, "👍😀好", 4},
    };
    open("小明");
    for (const auto& c : cases) {
        editor->textView()->set_text(c.text);
        editor->textView()->set_selected_range(c.selection);
        // The selection's length does not remove text: the emoji goes in at its start and the
        // selected text stays, as the {1, 1} case shows.
        editor->emojiKeyBoardView_didUseEmoji(*editor->emojiKeyboardView(), "😀");
        EXPECT_EQ(editor->textView()->text(), c.expected) << c.text;
        EXPECT_EQ(editor->textView()->selected_range(), (TextRange{c.caret, 0})) << c.text;
    }
    // Backspace takes out what stands before the caret: the emoji just put in.
    editor->textView()->set_text("好的呀");
    editor->textView()->set_selected_range({1, 0});
    editor->emojiKeyBoardView_didUseEmoji(*editor->emojiKeyboardView(), "😀");
    editor->emojiKeyBoardViewDidPressBackSpace(*editor->emojiKeyboardView());
    EXPECT_EQ(editor->textView()->text(), "好的呀");
    // Backspace from the emoji keyboard updates the counter too, so it is back to three
    // characters.
    EXPECT_EQ(counter(),
              "3/" + std::to_string(CommunitySession::shareInstance().maxCommentLength()));
}

}  // namespace
}  // namespace lx::test
