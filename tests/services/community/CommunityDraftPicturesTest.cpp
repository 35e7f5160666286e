#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/JpegEncoder.h"
#include "platform/host/StopSignals.h"
#include "services/community/CommunityDraftPictures.h"
#include "tests/support/BackgroundWork.h"
#include "tests/support/ForeignFolder.h"
#include "tests/support/HeldDecodeBudget.h"
#include "tests/support/PictureBomb.h"
#include "tests/support/SamePixels.h"
#include "tests/support/SignalHandlingScope.h"

namespace {

namespace fs = std::filesystem;
using Picture = CommunityDraftPictures::Picture;

// A death test's child runs its test again from the start, in a process of its own: it finds
// the parent's folder here.
constexpr const char* kFolderVariable = "LINGXI_DRAFT_PICTURES_TEST_FOLDER";
// How a child that a step hook ended exits.
constexpr int kEndedAtTheStep = 3;

// A post as the disk holds it: the name its record gives and the pictures of the set it names.
struct StoredPost {
    std::string name;
    std::vector<Picture> pictures;
};

class CommunityDraftPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* given = ::getenv(kFolderVariable)) {
            folder_ = given;
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "lingxi-draft-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        owns_folder_ = true;
    }
    void TearDown() override {
        CommunityDraftPictures::shared().set_step_hook(nullptr);
        EXPECT_TRUE(lx::test::await_background_work());
        if (owns_folder_) {
            ::unsetenv(kFolderVariable);
            lx::FileSystem::remove_all(folder_);
        }
    }

    // The folder of the test, and of its death tests' children.
    const fs::path& folder() const { return folder_; }
    void share_folder_with_children() const { ::setenv(kFolderVariable, folder_.c_str(), 0); }

    static Picture jpeg(lx::Color colour) {
        auto data = lx::JpegEncoder::encode(*lx::Image::solid(colour), 90);
        EXPECT_TRUE(data);
        return {nullptr, std::make_shared<const std::vector<std::uint8_t>>(std::move(*data))};
    }
    static Picture image(lx::Color colour) { return {lx::Image::solid(colour), nullptr}; }

    // The test's record: a file beside the draft folder, replaced whole, naming the post and
    // the set of its pictures.
    static CommunityDraftPictures::RecordWriter record_in(const fs::path& root,
                                                          const std::string& name) {
        return [root, name](const std::string& set_name) {
            return lx::FileSystem::write_file_atomic(root / "record", name + "\n" + set_name);
        };
    }
    // A record that cannot be written, as a store's that fails.
    static CommunityDraftPictures::RecordWriter failing_record() {
        return [](const std::string&) { return false; };
    }
    static StoredPost stored_post(const fs::path& root) {
        const auto record = lx::FileSystem::read_file(root / "record", 4096).value_or("");
        const auto end_of_name = record.find('\n');
        if (end_of_name == std::string::npos)
            return {};
        const auto set =
            CommunityDraftPictures::set_folder(root / "draft", record.substr(end_of_name + 1));
        return {record.substr(0, end_of_name),
                set ? CommunityDraftPictures::read(*set, 9) : std::vector<Picture>()};
    }
    static void expect_same(const std::vector<Picture>& read, const std::vector<Picture>& given) {
        ASSERT_EQ(read.size(), given.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(read[i].image);
            if (given[i].encoding)
                EXPECT_EQ(*read[i].encoding, *given[i].encoding);
            else
                EXPECT_TRUE(lx::test::same_pixels(*read[i].image, *given[i].image));
        }
    }

private:
    fs::path folder_;
    bool owns_folder_ = false;
};

// The exit writes the set last given, whatever the queue made of it by then: each picture as
// its encoding, byte for byte, or as a PNG without one, in order, then its record, and leaves
// nothing of the set before.
TEST_F(CommunityDraftPicturesTest, FinishLeavesTheLastSetOnTheDiskInOrder) {
    auto& pictures = CommunityDraftPictures::shared();
    const auto drafts = folder() / "draft";
    pictures.write(
        drafts, {image({0, 0, 0, 1}), jpeg({0, 1, 1, 1}), jpeg({1, 0, 1, 1}), jpeg({1, 1, 0, 1})},
        record_in(folder(), "first"));
    const std::vector<Picture> last = {jpeg({1, 0, 0, 1}), image({0, 1, 0, 1}), jpeg({0, 0, 1, 1})};
    pictures.write(drafts, last, record_in(folder(), "last"));
    pictures.finish();

    const auto post = stored_post(folder());
    EXPECT_EQ(post.name, "last");
    expect_same(post.pictures, last);
    const auto sets = lx::FileSystem::list_directory(drafts);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(lx::FileSystem::list_directory(drafts / sets[0]),
              (std::vector<std::string>{"0.jpg", "1.png", "2.jpg"}));
    // What the queue still does changes none of it.
    pictures.wait();
    EXPECT_EQ(stored_post(folder()).name, "last");
    EXPECT_EQ(lx::FileSystem::list_directory(drafts), sets);
}

// However the process ends while a post replaces the last one (here at each step that changes
// the disk, through the exit's write), the disk holds the last post or the new one, whole.
TEST_F(CommunityDraftPicturesTest, AnEndAtAnyStepLeavesTheLastPostOrTheNewOneWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    share_folder_with_children();
    const std::vector<Picture> last = {jpeg({1, 0, 0, 1}), jpeg({0, 1, 0, 1})};
    const std::vector<Picture> next = {jpeg({0, 0, 1, 1}), image({1, 1, 0, 1}), jpeg({0, 1, 1, 1})};
    // Writes the last post, then the next one, which the hook ends at step `end_at`; answers
    // the steps the next one took.
    const auto write_posts = [&](const fs::path& root, int end_at) {
        auto& pictures = CommunityDraftPictures::shared();
        pictures.write(root / "draft", last, record_in(root, "last"));
        pictures.wait();
        std::atomic<int> steps = 0;
        pictures.set_step_hook([&steps, end_at] {
            if (steps++ == end_at)
                std::_Exit(kEndedAtTheStep);
        });
        pictures.write(root / "draft", next, record_in(root, "next"));
        pictures.finish();
        pictures.set_step_hook(nullptr);
        return steps.load();
    };

    // Its folder, each picture, the record, the last post's folder: each written once.
    const int steps = write_posts(folder() / "whole", -1);
    EXPECT_EQ(steps, 6);
    std::set<std::string> left;
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE("ended after step " + std::to_string(step));
        const auto root = folder() / std::to_string(step);
        EXPECT_EXIT(write_posts(root, step), testing::ExitedWithCode(kEndedAtTheStep), "");
        const auto post = stored_post(root);
        left.insert(post.name);
        if (post.name == "last")
            expect_same(post.pictures, last);
        else if (post.name == "next")
            expect_same(post.pictures, next);
        else
            ADD_FAILURE() << "no post is recorded";
    }
    EXPECT_EQ(left, (std::set<std::string>{"last", "next"}));
}

// Two Ctrl+C while a post's pictures are written, the first post kept: the first ends the run
// through the exit, which finishes the set; the second waits for its record, so the post is
// whole however soon it comes. Neither the post nor its absence is lost between them. So too
// for a post given after the first (a tap on 发送 in the turn the first came in, when no write
// held the signals back).
TEST_F(CommunityDraftPicturesTest, TwoSignalsWhileAPostIsWrittenLeaveItWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    share_folder_with_children();
    const lx::test::SignalHandlingScope inherited(SIGINT, SIG_DFL);
    const std::vector<Picture> post = {jpeg({0, 0, 1, 1}), image({1, 1, 0, 1}), jpeg({0, 1, 1, 1})};
    // Its folder, each picture, the record.
    constexpr int steps = 5;
    for (bool given_after_first : {false, true}) {
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE((given_after_first ? "given after the first signal, " : "") +
                         std::string("the second signal at step ") + std::to_string(step));
            const auto root =
                folder() / ((given_after_first ? "after-" : "") + std::to_string(step));
            EXPECT_EXIT(
                {
                    const lx::StopSignals stop;
                    auto& pictures = CommunityDraftPictures::shared();
                    std::atomic<int> taken = 0;
                    pictures.set_step_hook([&taken, step, given_after_first] {
                        if (taken++ == step) {
                            if (!given_after_first)
                                std::raise(SIGINT);
                            std::raise(SIGINT);
                        }
                    });
                    if (given_after_first)
                        std::raise(SIGINT);
                    pictures.write(root / "draft", post, record_in(root, "post"));
                    pictures.finish();
                    std::_Exit(0);
                },
                testing::KilledBySignal(SIGINT), "");
            const auto stored = stored_post(root);
            EXPECT_EQ(stored.name, "post");
            expect_same(stored.pictures, post);
        }
    }
}

// A set given again (the same encodings) is not written again: only its record is, naming the
// set already on the disk.
TEST_F(CommunityDraftPicturesTest, ASetAlreadyWrittenIsOnlyRecordedAgain) {
    auto& pictures = CommunityDraftPictures::shared();
    const auto drafts = folder() / "draft";
    const std::vector<Picture> set = {jpeg({1, 0, 0, 1}), jpeg({0, 1, 0, 1})};
    pictures.write(drafts, set, record_in(folder(), "first"));
    pictures.wait();
    const auto written = lx::FileSystem::list_directory(drafts);
    ASSERT_EQ(written.size(), 1u);

    std::atomic<int> steps = 0;
    pictures.set_step_hook([&steps] { ++steps; });
    pictures.write(drafts, set, record_in(folder(), "again"));
    pictures.wait();
    EXPECT_EQ(steps.load(), 1) << "the record alone";
    EXPECT_EQ(lx::FileSystem::list_directory(drafts), written);
    const auto post = stored_post(folder());
    EXPECT_EQ(post.name, "again");
    expect_same(post.pictures, set);
}

// A record that cannot be written leaves the one before it, and the set it names: the disk
// still holds that post whole. The next record that is written removes both earlier sets.
TEST_F(CommunityDraftPicturesTest, ARecordThatFailsKeepsThePostBeforeIt) {
    auto& pictures = CommunityDraftPictures::shared();
    const auto drafts = folder() / "draft";
    const std::vector<Picture> first = {jpeg({1, 0, 0, 1})};
    pictures.write(drafts, first, record_in(folder(), "first"));
    pictures.wait();
    pictures.write(drafts, {jpeg({0, 1, 0, 1}), jpeg({0, 0, 1, 1})}, failing_record());
    pictures.wait();
    auto post = stored_post(folder());
    EXPECT_EQ(post.name, "first");
    expect_same(post.pictures, first);

    const std::vector<Picture> third = {image({1, 1, 0, 1})};
    pictures.write(drafts, third, record_in(folder(), "third"));
    pictures.wait();
    post = stored_post(folder());
    EXPECT_EQ(post.name, "third");
    expect_same(post.pictures, third);
    EXPECT_EQ(lx::FileSystem::list_directory(drafts).size(), 1u);
}

// What waits for a post's record hears whether it reached the disk, whether it waited for the
// pictures to be written first or came once the record was made.
TEST_F(CommunityDraftPicturesTest, WhatWaitsForTheRecordHearsWhetherItWasWritten) {
    auto& pictures = CommunityDraftPictures::shared();
    const auto drafts = folder() / "draft";
    struct Case {
        const char* name;
        std::vector<Picture> set;
        bool written;
    };
    const Case cases[] = {
        {"pictures, written", {jpeg({1, 0, 0, 1})}, true},
        {"pictures, failed", {jpeg({0, 1, 0, 1})}, false},
        {"none, written", {}, true},
        {"none, failed", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pictures.write(drafts, c.set, c.written ? record_in(folder(), c.name) : failing_record());
        std::optional<bool> waited;
        std::optional<bool> after;
        pictures.when_recorded([&](bool recorded) { waited = recorded; });
        pictures.wait();
        pictures.when_recorded([&](bool recorded) { after = recorded; });
        ASSERT_TRUE(lx::test::await_background_work());
        EXPECT_EQ(waited, c.written);
        EXPECT_EQ(after, c.written);
    }
}

// The draft folder may hold what the app did not make, or be a link to a player's folder
// elsewhere. Only the sets this class made go, and the pictures in them: a folder of a set's
// name that holds anything else stays with it, a link goes nowhere it leads, and through a link
// at the draft folder's own name nothing is removed at all, with pictures or with none.
TEST_F(CommunityDraftPicturesTest, RemovesOnlyItsOwnSetsAndNothingThroughALink) {
    auto& pictures = CommunityDraftPictures::shared();
    const auto drafts = folder() / "draft";
    const lx::test::ForeignFolder among(drafts);
    const lx::test::ForeignFolder linked(folder() / "linked");
    ASSERT_TRUE(lx::FileSystem::create_directories(drafts / "AbC123"));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(drafts / "AbC123" / "0.jpg", "picture"));
    ASSERT_TRUE(
        lx::FileSystem::write_file_atomic(drafts / "AbC123" / "notes.txt", "not a picture"));
    fs::create_directory_symlink(linked.path(), drafts / "XyZ789");

    pictures.write(drafts, {jpeg({1, 0, 0, 1})}, record_in(folder(), "first"));
    pictures.wait();
    const std::vector<Picture> last = {jpeg({0, 1, 0, 1})};
    pictures.write(drafts, last, record_in(folder(), "last"));
    pictures.wait();
    EXPECT_TRUE(among.untouched());
    EXPECT_TRUE(linked.untouched());
    EXPECT_EQ(lx::FileSystem::list_directory(drafts / "AbC123"),
              std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(fs::is_symlink(drafts / "XyZ789"));
    expect_same(stored_post(folder()).pictures, last);

    // The folder a link leads to holds names the draft removes in its own folder: an earlier
    // set, and a picture as earlier versions kept them.
    const auto root = folder() / "through-a-link";
    const lx::test::ForeignFolder outside(folder() / "outside");
    ASSERT_TRUE(lx::FileSystem::create_directories(outside.path() / "AbC123"));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(outside.path() / "AbC123" / "0.jpg", "picture"));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(outside.path() / "0.png", "picture"));
    const auto before = lx::FileSystem::list_directory(outside.path());
    ASSERT_TRUE(lx::FileSystem::create_directories(root));
    fs::create_directory_symlink(outside.path(), root / "draft");
    pictures.write(root / "draft", {jpeg({0, 0, 1, 1})}, record_in(root, "pictures"));
    pictures.wait();
    // Nothing is written there either: the post is recorded without its pictures.
    EXPECT_EQ(lx::FileSystem::list_directory(outside.path()), before);
    const auto through_link = stored_post(root);
    EXPECT_EQ(through_link.name, "pictures");
    EXPECT_TRUE(through_link.pictures.empty());
    pictures.write(root / "draft", {}, record_in(root, "text"));
    pictures.wait();
    EXPECT_EQ(stored_post(root).name, "text");
    EXPECT_TRUE(outside.untouched());
    EXPECT_EQ(lx::FileSystem::list_directory(outside.path()), before);
    EXPECT_EQ(lx::FileSystem::list_directory(outside.path() / "AbC123"),
              std::vector<std::string>{"0.jpg"});
}

// The files read back may hold anything up to 64 MB: each is decoded as an outside picture is,
// within the shared budget, whole (it is sent as it was kept) or not at all.
TEST_F(CommunityDraftPicturesTest, PicturesReadBackAreDecodedWholeWithinTheBudget) {
    const auto set = folder() / "set";
    ASSERT_TRUE(lx::FileSystem::create_directories(set));
    lx::ImageSurface photo({600, 400}, 1);
    photo.painter().fill_rect(lx::Rect(0, 0, 600, 400), lx::Color::rgb255(200, 40, 40));
    const auto jpeg = lx::JpegEncoder::encode(*photo.image(), 90);
    ASSERT_TRUE(jpeg);
    ASSERT_TRUE(
        lx::FileSystem::write_file_atomic(set / "0.jpg", std::string(jpeg->begin(), jpeg->end())));
    ASSERT_TRUE(
        lx::FileSystem::write_file_atomic(set / "1.png", lx::test::PictureBomb::png(8192, 8192)));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(set / "2.png", *photo.image()->png_data()));

    std::vector<Picture> read;
    EXPECT_TRUE(
        lx::test::waits_for_decode_budget([&] { read = CommunityDraftPictures::read(set, 3); }));
    ASSERT_EQ(read.size(), 2u);
    for (const auto& picture : read) {
        ASSERT_TRUE(picture.image);
        EXPECT_EQ(picture.image->pixel_width(), 600);
        EXPECT_EQ(picture.image->size(), lx::Size(600, 400));
    }
    EXPECT_EQ(*read[0].encoding, *jpeg);
}

}  // namespace
