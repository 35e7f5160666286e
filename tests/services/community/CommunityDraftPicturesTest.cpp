#include <gtest/gtest.h>

#include "platform/foundation/FileSystem.h"
#include "platform/graphics/JpegEncoder.h"
#include "services/community/CommunityDraftPictures.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/SamePixels.h"

namespace {

using Picture = CommunityDraftPictures::Picture;

class CommunityDraftPicturesTest : public lx::test::AppHomeTest {
protected:
    static Picture jpeg(lx::Color colour) {
        auto data = lx::JpegEncoder::encode(*lx::Image::solid(colour), 90);
        EXPECT_TRUE(data);
        return {nullptr, std::make_shared<const std::vector<std::uint8_t>>(std::move(*data))};
    }
};

// The exit writes the set last given, whatever the queue made of it by then: each picture as
// its encoding, byte for byte, or as a PNG without one, in order, and nothing of the set before.
TEST_F(CommunityDraftPicturesTest, FinishLeavesTheLastSetOnTheDiskInOrder) {
    auto& pictures = CommunityDraftPictures::shared();
    const auto folder = home() / "draft";
    pictures.write(folder, {{lx::Image::solid(lx::Color{0, 0, 0, 1}), nullptr},
                            jpeg(lx::Color{0, 1, 1, 1}),
                            jpeg(lx::Color{1, 0, 1, 1}),
                            jpeg(lx::Color{1, 1, 0, 1})});
    const std::vector<Picture> last = {jpeg(lx::Color{1, 0, 0, 1}),
                                       {lx::Image::solid(lx::Color{0, 1, 0, 1}), nullptr},
                                       jpeg(lx::Color{0, 0, 1, 1})};
    pictures.write(folder, last);
    pictures.finish();

    const auto read = CommunityDraftPictures::read(folder, 4);
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(read[i].image);
        if (last[i].encoding)
            EXPECT_EQ(*read[i].encoding, *last[i].encoding);
        else
            EXPECT_TRUE(lx::test::same_pixels(*read[i].image, *last[i].image));
    }
    EXPECT_EQ(lx::FileSystem::list_directory(folder),
              (std::vector<std::string>{"0.jpg", "1.png", "2.jpg"}));
    pictures.wait();
    EXPECT_EQ(CommunityDraftPictures::read(folder, 4).size(), 3u);
}

}  // namespace
