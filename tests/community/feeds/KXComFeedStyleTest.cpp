/*
 * Tests the row layout that KXComFeedStyle computes for a feed. post builds a feed with optional
 * text, pictures and a place, then feedStyleWithFeed_viewWidth (list) or
 * initWithDetailFeed_viewWidth (detail) makes a style from it. The tests compare totalHeight, text
 * lines, widths and models against values rebuilt here from the layout's constants, with
 * grid_height redoing the picture grid. Cases cover forwards, deleted posts and originals, the
 * 300-character cut in lists, the detail view, and structured posts shown as cards.
 */
#include <gtest/gtest.h>

#include "community/feeds/KXComFeedStyle.h"

using nlohmann::json;

namespace {

std::shared_ptr<CommunityUser> user(const std::string& name) {
    auto result = std::make_shared<CommunityUser>();
    result->uid = "u-" + name;
    result->name = name;
    return result;
}

// Every post has feedID "f", the same author and a fixed create_time, so the author line and
// dateString are predictable. Each picture gets three URL strings, and a place adds a location
// with a geo_point and a name.
std::shared_ptr<CommunityFeed> post(std::optional<std::string> text,
                                    int pictures = 0,
                                    bool place = false) {
    auto feed = std::make_shared<CommunityFeed>();
    feed->feedID = "f";
    feed->text = std::move(text);
    feed->creator = user("作者");
    for (int i = 0; i < pictures; ++i)
        feed->image_urls.push_back({"s" + std::to_string(i), "m", "l"});
    if (place)
        feed->location = json{{"geo_point", {116.4, 39.9}}, {"name", "王府井"}};
    feed->create_time = "2016-01-02 03:04:05";
    return feed;
}

// The side of the picture grid and its height for a count, as the grid lays them out.
double grid_height(double width, double inset, std::size_t count) {
    // Three columns with two 2-point gaps, after taking the inset off both sides. A fourth and a
    // seventh picture each add a row plus a 2-point gap. For example, width 286 with no inset
    // gives side (286 - 4) / 3 = 94, and 4 pictures give 94 + 94 + 2 = 190.
    double side = (width - 2 * inset - 4) / 3;
    double height = side + inset;
    if (count >= 4)
        height += side + 2;
    if (count >= 7)
        height += side + 2;
    return height;
}

// This makes 2 widths × 2 text states × 3 forward states × 5 picture counts × 2 place states = 120
// rows. For a forward, the pictures and the place belong to the original, not to the forwarding
// post.
TEST(KXComFeedStyleTest, RowHeightsForEveryCombination) {
    enum class Forward { None, Post, Deleted };
    for (float width : {320.0f, 375.0f}) {
        for (bool text : {false, true}) {
            for (Forward forward : {Forward::None, Forward::Post, Forward::Deleted}) {
                for (int pictures : {0, 1, 4, 7, 9}) {
                    for (bool place : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << width << " text " << text << " forward " << int(forward)
                                     << " pictures " << pictures << " place " << place);
                        auto feed = post(text ? std::optional<std::string>("今天 #出装# 上分")
                                              : std::nullopt);
                        std::shared_ptr<CommunityFeed> shown = feed;
                        if (forward != Forward::None) {
                            feed->origin_feed = post("原文 @作者", pictures, place);
                            if (forward == Forward::Deleted)
                                feed->origin_feed->status = CommunityFeed::Removed;
                            shown = feed->origin_feed;
                        } else {
                            // Without a forward, the post is rebuilt with the same text but now
                            // carrying the pictures and the place.
                            feed = post(feed->text, pictures, place);
                        }
                        auto style = KXComFeedStyle::feedStyleWithFeed_viewWidth(feed, width);
                        // List rows leave width − 89 for their content, for example 286 at width
                        // 375.
                        EXPECT_EQ(style->subViewWidth(), width - 89);

                        double content = text ? style->feedStyleTextModel()->textSize().height : 0;
                        // A deleted original shows none of its pictures.
                        std::size_t images =
                            forward == Forward::Deleted ? 0 : std::size_t(pictures);
                        double inset = forward == Forward::None ? 0 : 5;
                        // 45 above the text, the text height, then 10 below it. A forward adds the
                        // original's text height + 11, plus 4 when pictures show. An unforwarded
                        // post with both pictures and a place loses 4, a place adds 31, and no
                        // pictures takes 10 off instead of adding a grid. A final 45 is added in
                        // the check. For example, width 375 with no text, no forward, 1 picture
                        // and no place gives 45 + 10 + 94 + 45 = 194.
                        double expected = 45 + content + 10;
                        if (forward != Forward::None) {
                            expected += style->originFeedStyleTextModel()->textSize().height + 11;
                            if (images)
                                expected += 4;
                        } else if (images && place) {
                            expected -= 4;
                        }
                        if (place)
                            expected += 31;
                        expected += images ? grid_height(width - 89, inset, images) : -10;
                        EXPECT_FLOAT_EQ(style->totalHeight(), float(expected + 45));
                        EXPECT_EQ(style->imageModels().size(), images);
                        EXPECT_EQ(style->locationModel() != nullptr, place);
                    }
                }
            }
        }
    }
}

// A deleted post's style is its own origin, has no text model of its own, and shows only the
// notice. The feed record keeps its text and pictures. For a forward of a removed original, the
// notice is preceded by "@", the author's name and a full-width colon.
TEST(KXComFeedStyleTest, DeletedPostsShowTheNoticeWithoutWritingTheRecords) {
    auto deleted = post("原来的话", 3);
    deleted->status = CommunityFeed::DeletedByAuthor;
    auto style = KXComFeedStyle::feedStyleWithFeed_viewWidth(deleted, 375);
    EXPECT_EQ(style->originFeed(), deleted);
    EXPECT_FALSE(style->feedStyleTextModel());
    EXPECT_EQ(style->originFeedStyleTextModel()->text(), "该内容已被删除");
    EXPECT_TRUE(style->imageModels().empty());
    EXPECT_EQ(deleted->text, "原来的话");
    EXPECT_EQ(deleted->image_urls.size(), 3u);

    auto forward = post("转发");
    forward->origin_feed = post("原文", 2);
    forward->origin_feed->status = CommunityFeed::Removed;
    style = KXComFeedStyle::feedStyleWithFeed_viewWidth(forward, 375);
    EXPECT_EQ(style->originFeedStyleTextModel()->text(), "@作者：该内容已被删除");
    EXPECT_TRUE(style->imageModels().empty());
    EXPECT_EQ(forward->origin_feed->text, "原文");
    EXPECT_EQ(forward->origin_feed->image_urls.size(), 2u);
}

// The forwarded box line is "@", then the author's name, a full-width colon and the original's
// text. An original with empty text and pictures gets a fixed line instead. A nullopt text leaves
// just the prefix, and a missing creator leaves the name empty. A structured original gives the
// name with an ASCII colon and is kept in dic_dolm_feed_org, which is why the check at the end
// keys on that exact line.
TEST(KXComFeedStyleTest, ForwardedBoxLines) {
    struct Case {
        const char* name;
        std::optional<std::string> origin_text;
        int pictures;
        bool author;
        std::string line;
    };
    const Case cases[] = {
        {"text", "原文", 0, true, "@作者：原文"},
        {"pictures only", "", 2, true, "@作者：分享图片"},
        {"no text", std::nullopt, 0, true, "@作者："},
        {"no author", "原文", 0, false, "@：原文"},
        {"structured", "json:{\"type_key\":\"globe_share_rune\",\"title_pre\":\"李白符文\"}", 0,
         true, "@作者:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto forward = post("转发一下");
        forward->origin_feed = post(c.origin_text, c.pictures);
        if (!c.author)
            forward->origin_feed->creator = nullptr;
        auto style = KXComFeedStyle::feedStyleWithFeed_viewWidth(forward, 375);
        EXPECT_EQ(style->originFeedStyleTextModel()->text(), c.line);
        EXPECT_EQ(style->dic_dolm_feed_org().has_value(), c.line == "@作者:");
    }
}

// Each emoji is several bytes, so a list text of 300 × one emoji's byte length shows the cut falls
// after 300 whole characters, not 300 bytes. The detail style shows all the text only after
// setIsDisplayAllContent(true) and resetWithFeed.
TEST(KXComFeedStyleTest, ListsCutAt300ComposedCharactersAndDetailShowsAll) {
    std::string long_text;
    for (int i = 0; i < 301; ++i)
        long_text += "😀";
    auto feed = post(long_text);
    auto list = KXComFeedStyle::feedStyleWithFeed_viewWidth(feed, 375);
    EXPECT_EQ(list->feedStyleTextModel()->text().size(), 300 * std::string("😀").size());

    auto detail = KXComFeedStyle::initWithDetailFeed_viewWidth(feed, 375);
    detail->setIsDisplayAllContent(true);
    detail->resetWithFeed(feed);
    EXPECT_EQ(detail->feedStyleTextModel()->text(), long_text);
    // At width 375, a detail row gives 355 to its content and 335 to the name label.
    EXPECT_EQ(detail->subViewWidth(), 355);
    EXPECT_EQ(detail->nameLabelWidth(), 335);
    EXPECT_TRUE(detail->isDetailFeed());
    // The text view gets 10 more than the row counts for it.
    double text_height = detail->feedStyleTextModel()->textSize().height - 10;
    EXPECT_FLOAT_EQ(detail->totalHeight(), float(text_height + 90));
}

// With is_topType 4 the style shows the pinned mark. A structured post is a card with no text
// model, and its row is the card height + 90. dateString shortens the fixed create_time to a
// two-digit year, month and day.
TEST(KXComFeedStyleTest, StructuredPostIsACardAndPinnedPostsShowTheMark) {
    auto feed =
        post("json:{\"title_pre\":\"开黑\",\"type_key\":\"globe_share_team\",\"blocks\":[]}");
    feed->is_topType = 4;
    auto style = KXComFeedStyle::feedStyleWithFeed_viewWidth(feed, 375);
    ASSERT_TRUE(style->dic_dolm_feed());
    EXPECT_FALSE(style->feedStyleTextModel());
    EXPECT_FLOAT_EQ(style->totalHeight(),
                    float(style->get_dolm_heigh(*style->dic_dolm_feed()) + 90));
    EXPECT_TRUE(style->isShowTopIamge());
    EXPECT_EQ(style->dateString(), "16-01-02");
}

}  // namespace
