#include <gtest/gtest.h>

#include "community/foundation/KXComResources.h"
#include "community/users/KXComCommonTopicTableViewCell.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "services/community/CommunityRemoteImageView.h"
#include "services/community/CommunityTopic.h"
#include "tests/community/foundation/KXComUiTest.h"

namespace lx::test {
namespace {

class KXComCommonTopicTableViewCellTest : public KXComUiTest {
protected:
    std::shared_ptr<KXComCommonTopicTableViewCell> cell =
        View::make<KXComCommonTopicTableViewCell>(Size(375, 65));

    // The name label as drawn.
    std::unique_ptr<ImageSurface> drawn_name() {
        const auto& label = cell->topicNameLabel();
        auto surface = std::make_unique<ImageSurface>(label->bounds().size, 2);
        ViewRenderer::render_into(*label, *surface);
        return surface;
    }

    // Whether two drawings have the same pixels in the columns from `from` to `to` (points).
    static bool same_columns(const ImageSurface& a, const ImageSurface& b, double from, double to) {
        for (int x = static_cast<int>(from * a.scale()); x < static_cast<int>(to * a.scale()); ++x)
            for (int y = 0; y < a.pixel_height(); ++y)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return false;
        return true;
    }
};

// A name too long for its label is cut in its middle: the end of the name and its closing "#"
// are drawn whatever the name's start, and the start whatever its end.
TEST_F(KXComCommonTopicTableViewCellTest, ALongNameKeepsBothEnds) {
    const std::string middle(60, 'm');
    auto drawn_topic = [&](const std::string& name) {
        CommunityTopic topic;
        topic.name = name;
        cell->reloadWithTopic(topic);
        return drawn_name();
    };
    const auto a = drawn_topic("甲甲" + middle + "尾巴");
    const auto b = drawn_topic("乙乙" + middle + "尾巴");
    const auto c = drawn_topic("甲甲" + middle + "末端");
    const double width = cell->topicNameLabel()->bounds().width();
    EXPECT_EQ(cell->topicNameLabel()->text(), "#甲甲" + middle + "末端#");
    EXPECT_TRUE(same_columns(*a, *b, width - 30, width));
    EXPECT_FALSE(same_columns(*a, *b, 0, 30));
    EXPECT_TRUE(same_columns(*a, *c, 0, 30));
    EXPECT_FALSE(same_columns(*a, *c, width - 30, width));
}

// The plain filling puts the texts in as they are (no number signs) and loads the icon over
// the topic placeholder.
TEST_F(KXComCommonTopicTableViewCellTest, ThePlainFillingShowsItsTextsAsTheyAre) {
    cell->reloadWithIconUrl_topicName_topicDetail("https://example.com/t.png", "出装分享",
                                                  "晒出你的出装");
    EXPECT_EQ(cell->topicNameLabel()->text(), "出装分享");
    EXPECT_EQ(cell->topicDetailLabel()->text(), "晒出你的出装");
    EXPECT_EQ(cell->topicIcon()->imageURL(), "https://example.com/t.png");
    EXPECT_EQ(cell->topicIcon()->placeholderImage(), KXComResources::image("kx_forum_topic_list"));
}

}  // namespace
}  // namespace lx::test
