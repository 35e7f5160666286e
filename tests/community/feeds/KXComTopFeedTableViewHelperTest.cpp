/*
 * Tests how KXComTopFeedTableViewHelper merges the pinned posts it is given with the pages a list
 * loads. The pinned posts come first, and posts of a pinned kind are dropped from the common
 * pages. Feeds get one-letter ids, so a table's content compares as a single string such as
 * "ABCD".
 */
#include <gtest/gtest.h>

#include "community/feeds/KXComTopFeedTableViewHelper.h"

namespace lx::test {
namespace {

// Sets is_top exactly when top_type is non-zero, so a feed of kind 0 counts as unpinned.
std::shared_ptr<CommunityFeed> feed(const std::string& id, int top_type = 0) {
    auto f = std::make_shared<CommunityFeed>();
    f->feedID = id;
    f->is_topType = top_type;
    f->is_top = top_type != 0;
    return f;
}

std::string ids(const KXComTopFeedTableViewHelper::Feeds& feeds) {
    std::string out;
    for (const auto& f : feeds)
        out += f->feedID;
    return out;
}

CommunityItems items(std::initializer_list<std::shared_ptr<CommunityFeed>> feeds) {
    return CommunityItems(feeds.begin(), feeds.end());
}

struct MergeCase {
    const char* name;
    bool topic_list;
    CommunityItems pinned;
    CommunityItems first_page;
    const char* merged;
};

TEST(KXComTopFeedTableViewHelperTest, PinnedPostsComeFirstAndAreNeverRepeated) {
    // Kinds by case: a non-topic list drops 2 and 6 and keeps 4, while a topic list drops 2 and 4.
    // A common-page feed that shares a pinned id but has kind 0 is kept, so removal goes by kind,
    // not by id.
    const MergeCase cases[] = {
        {"pinned A B, page C A(2) D", false, items({feed("A", 2), feed("B", 2)}),
         items({feed("C"), feed("A", 2), feed("D")}), "ABCD"},
        {"same id without a pinned kind stays", false, items({feed("A", 2)}),
         items({feed("A"), feed("C")}), "AAC"},
        {"topic list drops topic-pinned", true, items({}), items({feed("C"), feed("T", 4)}), "C"},
        {"topic list drops community-pinned", true, items({}), items({feed("X", 2), feed("C")}),
         "C"},
        {"other list keeps topic-pinned", false, items({}), items({feed("T", 4), feed("C")}), "TC"},
        {"both kinds pinned everywhere", false, items({}), items({feed("B", 6), feed("C")}), "C"},
        {"no pinned posts", false, items({}), items({feed("C"), feed("D")}), "CD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KXComTopFeedTableViewHelper::Feeds pinned;
        // Each item is converted to the CommunityFeed pointer type that the helper's pinned list
        // takes.
        for (const auto& item : c.pinned)
            pinned.push_back(std::dynamic_pointer_cast<CommunityFeed>(item));
        auto helper = std::make_shared<KXComTopFeedTableViewHelper>();
        helper->isTopicFeed = c.topic_list;
        helper->setTopFeedArray(pinned);
        bool finished = false;
        // The finish callback has already run when this call returns.
        helper->handleServerDataWithData_error_dataHandleFinish(c.first_page, std::nullopt,
                                                                [&] { finished = true; });
        EXPECT_TRUE(finished);
        EXPECT_EQ(ids(helper->tablviewDataArray()), c.merged);
    }
}

TEST(KXComTopFeedTableViewHelperTest, NextPagesDropPinnedPostsAndAFailedPageLeavesThePinned) {
    auto helper = std::make_shared<KXComTopFeedTableViewHelper>();
    EXPECT_EQ(ids(helper->filterTopfeedFromCommonFeedArray(
                  items({feed("E"), feed("A", 2), feed("F", 6), feed("G", 4)}))),
              "EG");
    // No page at all filters to an empty list.
    EXPECT_TRUE(helper->filterTopfeedFromCommonFeedArray(std::nullopt).empty());

    helper->setTopFeedArray({feed("A", 2)});
    // With an error, the page's feeds are ignored and the table keeps only the pinned A.
    helper->handleServerDataWithData_error_dataHandleFinish(items({feed("C")}),
                                                            lx::Error{"lx.http", 500, "down"}, {});
    EXPECT_EQ(ids(helper->tablviewDataArray()), "A");
}

TEST(KXComTopFeedTableViewHelperTest, WithoutARequestARefreshAnswersAtOnceWithNothing) {
    auto helper = std::make_shared<KXComTopFeedTableViewHelper>();
    helper->handleServerDataWithData_error_dataHandleFinish(items({feed("C")}), std::nullopt, {});
    int answers = 0;
    // No request was set up, so the refresh answers once, synchronously, with no items and no
    // error.
    helper->refreshNewDataFromServer(
        [&](std::optional<CommunityItems> got, bool, std::optional<lx::Error> error) {
            ++answers;
            EXPECT_FALSE(got);
            EXPECT_FALSE(error);
        });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(helper->topFeedState(), KXComTopFeedTableViewHelper::Idle);
    // The refresh emptied the common part until the list's next first page.
    EXPECT_TRUE(helper->tablviewDataArray().empty());
}

}  // namespace
}  // namespace lx::test
