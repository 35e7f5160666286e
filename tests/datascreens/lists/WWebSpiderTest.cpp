/*
 * Tests a scraper that maps a list kind and page to an address on one of two configured sites,
 * fetches the page, and decodes it by the charset the reply or page declares. Pages that declare
 * nothing are read as GB18030. The scraper then cuts the text into records with title, time, link
 * and picture keys. The fixture points both site settings at a local fixture server and resets the
 * settings after each test. The helpers build items in the two markups the cutters read. Tests
 * call both the fetch operations and the static cutters, checking requests, entry skipping,
 * references, size limits, and failures reported through the optional result and the too-large
 * flag.
 */
#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datascreens/lists/WWebSpider.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TextEncoding.h"
#include "tests/support/FixtureServer.h"

namespace {

using Records = WWebSpider::Records;

// Every official list address starts with this prefix; page_url appends a per-kind suffix, as the
// table in the first test expects.
const std::string kGlList = "/webplat/info/news_version3/15592/15623/15638/15640/";
// All news kinds share this path and differ only in the page and type query parameters.
const std::string kNewsList = "/zq/wzlm/Zone/ajax/ArticleListPage";

// Builds one official item: the anchor wraps the picture markup, passed in verbatim, and the title
// paragraph. The time span after the &nbsp; marker is added only when a time is given, so a test
// can leave it out and see the entry skipped.
std::string gl_item(const std::string& link,
                    const std::string& picture_tag,
                    const std::string& title,
                    const std::optional<std::string>& time) {
    std::string item = "<li><a href=\"" + link + "\">" + picture_tag +
                       "<p class=\"title-text-color\">" + title + "</p>";
    if (time)
        item += "<p>攻略&nbsp;<span>" + *time + "</span></p>";
    return item + "</a></li>";
}

// Builds one news item: the picture's alt attribute repeats the title and the time span is
// optional. Unlike the official cutter, the news cutter keeps an entry with no time (see
// NewsPageInUtf8).
std::string news_item(const std::string& link,
                      const std::string& picture,
                      const std::string& title,
                      const std::optional<std::string>& time) {
    std::string item =
        "<li><a href=\"" + link + "\"><img src=\"" + picture + "\" alt=\"" + title + "\"></a>";
    if (time)
        item += "<span class=\"meta-time\">" + *time + "</span>";
    return item + "</li>";
}

// Collects titles in record order, with "" for a record lacking the key, so a whole list is
// checked in one assertion.
std::vector<std::string> titles(const Records& records) {
    std::vector<std::string> out;
    for (const auto& record : records)
        out.push_back(record.value(WWebSpider::kTitleKey, ""));
    return out;
}

class WWebSpiderTest : public ::testing::Test {
protected:
    // Both settings name the fixture server, the news one with a trailing slash; every expected
    // address below is then server_.url(path).
    void SetUp() override {
        lx::Settings::shared().set(WWebSpider::kOfficialSiteSetting, server_.url());
        lx::Settings::shared().set(WWebSpider::kNewsSiteSetting, server_.url() + "/");
    }
    // Settings are process-wide, so resetting them keeps one test's site values from reaching the
    // next.
    void TearDown() override { lx::Settings::shared().reset(); }

    // Serves the text as GB18030 bytes with a plain text/html type, so only the GB18030 fallback
    // can read it; the conversion is checked before it is dereferenced.
    void serve_gb(const std::string& path, const std::string& utf8) {
        auto bytes = lx::TextEncoding::utf8_to_gb18030(utf8);
        ASSERT_TRUE(bytes);
        server_.serve(path, *bytes, 200, "text/html");
    }

    lx::test::FixtureServer server_;
};

// Kinds 0 to 13 are all covered. The key only matters for kind 7, which puts it as a path segment:
// {7, 1, "12345"} gives ".../15641/12345/m13273/list_1.shtml". Kind 3 drops "99" and kind 11 drops
// "ignored".
TEST_F(WWebSpiderTest, PageAddressesOfEveryKind) {
    struct Case {
        int kind;
        int page;
        std::optional<std::string> key;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {1, 1, std::nullopt, kGlList + "m13450/list_1.shtml"},
        {2, 3, std::nullopt, kGlList + "15642/m13450/list_3.shtml"},
        {3, 2, "99", kGlList + "15641/m13455/list_2.shtml"},
        {4, 10, std::nullopt, kGlList + "15643/m13450/list_10.shtml"},
        {7, 1, "12345", kGlList + "15641/12345/m13273/list_1.shtml"},
        {10, 1, std::nullopt, kNewsList + "?page=1&type=zx"},
        {11, 2, "ignored", kNewsList + "?page=2&type=gl"},
        {12, 4, std::nullopt, kNewsList + "?page=4&type=xs"},
        // No list: these kinds, and a channel id that is not digits.
        {0, 1, std::nullopt, std::nullopt},
        {5, 1, std::nullopt, std::nullopt},
        {6, 1, std::nullopt, std::nullopt},
        {8, 1, std::nullopt, std::nullopt},
        {9, 1, std::nullopt, std::nullopt},
        {13, 1, std::nullopt, std::nullopt},
        {7, 1, std::nullopt, std::nullopt},
        {7, 1, "", std::nullopt},
        {7, 1, "12a", std::nullopt},
        {7, 1, "../../x", std::nullopt},
        {7, 1, "1?x=1", std::nullopt},
    };
    // The trace names the kind and key, with "-" for no key, so a failing row can be found in the
    // table.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.key.value_or("-"));
        auto url = WWebSpider::page_url(c.kind, c.page, c.key);
        // page_url returns an optional: rows with a path must match that address on the fixture
        // server, and the others must give nothing.
        if (c.path)
            EXPECT_EQ(url, server_.url(*c.path));
        else
            EXPECT_FALSE(url);
    }
    // Without a list no request goes out.
    EXPECT_FALSE(WWebSpider::get_gl_com_idx_key(7, 1, "12a"));
    EXPECT_FALSE(WWebSpider::get_gl_com_idx_key(5, 1, std::nullopt));
}

// Each public operation must request exactly the address its kind maps to, once per call, and
// report through its bool pointer whether the page was too large.
TEST_F(WWebSpiderTest, EachKindAsksItsPageThroughItsOwnOperation) {
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer; each case fixes page 2 and
        // its own key.
        std::optional<Records> (*get)(bool*);
        std::string path;
    };
    const Case cases[] = {
        {"hot", [](bool* big) { return WWebSpider::get_gl_hot_list(2, big); },
         kGlList + "m13450/list_2.shtml"},
        {"adventure", [](bool* big) { return WWebSpider::get_gl_maoxian_list(2, big); },
         kGlList + "15642/m13450/list_2.shtml"},
        {"hero", [](bool* big) { return WWebSpider::get_gl_hero_list(2, big); },
         kGlList + "15641/m13455/list_2.shtml"},
        {"beginner", [](bool* big) { return WWebSpider::get_gl_xinshou_list(2, big); },
         kGlList + "15643/m13450/list_2.shtml"},
        {"one hero", [](bool* big) { return WWebSpider::get_gl_one_hero_key(2, "77", big); },
         kGlList + "15641/77/m13273/list_2.shtml"},
        {"news", [](bool* big) { return WWebSpider::get_news_zx_key(2, "x", big); },
         kNewsList + "?page=2&type=zx"},
        {"news guides", [](bool* big) { return WWebSpider::get_news_gl_key(2, std::nullopt, big); },
         kNewsList + "?page=2&type=gl"},
        {"news beginner", [](bool* big) { return WWebSpider::get_news_xs_key(2, "x", big); },
         kNewsList + "?page=2&type=xs"},
    };
    const std::string gl_page = gl_item("/a.shtml", "<img src=\"/a.jpg\">", "一", "1");
    const std::string news_page = news_item("/n.html", "/n.jpg", "闻", "2");
    // One byte over kMaxPageBytes: the smallest body that must be refused as too large.
    const std::string oversized(WWebSpider::kMaxPageBytes + 1, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server matches paths alone: a news page answers only for its own query.
        const auto query = c.path.find('?');
        // The fixture server routes by path alone, so the handler is registered on the path and
        // compares the query itself. For an official path, find gives npos, the whole path is kept
        // and wanted stays "".
        const std::string path = c.path.substr(0, query);
        const std::string wanted = query == std::string::npos ? "" : c.path.substr(query + 1);
        auto answer = [&](const std::string& body, int status) {
            server_.handle(path, [=](const httplib::Request& request, httplib::Response& response) {
                // When the target holds no '?', npos + 1 wraps to 0 and the whole target is taken;
                // that only happens for official paths, where wanted is empty and the value is not
                // compared.
                const std::string asked = request.target.substr(request.target.find('?') + 1);
                // A news request with the wrong page or type gets 404, so a wrong query fails the
                // record check below instead of passing.
                if (!wanted.empty() && asked != wanted) {
                    response.status = 404;
                    return;
                }
                response.status = status;
                response.set_content(body, "text/html");
            });
        };
        const bool news = !wanted.empty();
        // Official pages go out as GB18030 under a plain text/html type; the news page goes out as
        // built, in UTF-8 bytes.
        answer(news ? news_page : *lx::TextEncoding::utf8_to_gb18030(gl_page), 200);
        const int asked_before = server_.request_count(path);
        // The flag starts true, so a false value afterwards shows that a good fetch clears it
        // rather than leaving it untouched.
        bool too_large = true;
        auto records = c.get(&too_large);
        ASSERT_TRUE(records);
        ASSERT_EQ(titles(*records), std::vector<std::string>{news ? "闻" : "一"});
        EXPECT_FALSE(too_large);
        // The count taken before the call shows that each call makes exactly one request, even as
        // cases reuse paths.
        EXPECT_EQ(server_.request_count(path), asked_before + 1);

        // A page over the limit does not come, and says why; a missing one does not say so.
        answer(oversized, 200);
        EXPECT_FALSE(c.get(&too_large));
        EXPECT_TRUE(too_large);
        // A 404 also yields no records, but the flag must drop back to false because the page was
        // not too large.
        answer(gl_page, 404);
        EXPECT_FALSE(c.get(&too_large));
        EXPECT_FALSE(too_large);
        // A null flag pointer is accepted; the call must still fail and not write through it.
        EXPECT_FALSE(c.get(nullptr));
    }
}

// Six items are served: three are kept and the three after the comment are skipped. The expected
// titles show that tabs and spaces around a title are trimmed while surrounding newlines stay.
TEST_F(WWebSpiderTest, OfficialPageInGb18030) {
    const std::string path = kGlList + "15642/m13450/list_3.shtml";
    serve_gb(path,
             "<ul>" + gl_item("/a/b.shtml", "<img src=\"/img/1.jpg\">", "\t 后羿出装 ", "07-21") +
                 gl_item("http://x.example/c.shtml", "<img src=\"//cdn.example/2.jpg\" alt=\"a\">",
                         "妲己连招", "07-20") +
                 gl_item("d.shtml", "<img src=\"e.jpg\">", "\n换行标题\n", "07-19") +
                 // Skipped: no time, no link, no picture.
                 gl_item("/f.shtml", "<img src=\"/g.jpg\">", "无时间", std::nullopt) +
                 "<li><img src=\"/h.jpg\"><p class=\"title-text-color\">无链接</p>&nbsp;<span>1"
                 "</span></li>" +
                 gl_item("/i.shtml", "", "无图", "07-18") + "</ul>");
    // Kind 2, page 3 resolves to the path served above.
    auto records = WWebSpider::get_gl_com_idx_key(2, 3, std::nullopt);
    ASSERT_TRUE(records);
    EXPECT_EQ(server_.request_count(path), 1);
    ASSERT_EQ(titles(*records), (std::vector<std::string>{"后羿出装", "妲己连招", "\n换行标题\n"}));
    const auto& first = (*records)[0];
    // A root-relative link or picture is joined to the official site's address.
    EXPECT_EQ(first.value(WWebSpider::kClickUrlKey, ""), server_.url("/a/b.shtml"));
    EXPECT_EQ(first.value(WWebSpider::kImageUrlKey, ""), server_.url("/img/1.jpg"));
    EXPECT_EQ(first.value(WWebSpider::kTimeKey, ""), "07-21");
    // Absolute addresses stay; "//" is https; relative without a slash stays; a picture ends at
    // its own quote, whatever follows it.
    EXPECT_EQ((*records)[1].value(WWebSpider::kClickUrlKey, ""), "http://x.example/c.shtml");
    EXPECT_EQ((*records)[1].value(WWebSpider::kImageUrlKey, ""), "https://cdn.example/2.jpg");
    EXPECT_EQ((*records)[2].value(WWebSpider::kClickUrlKey, ""), "d.shtml");
    EXPECT_EQ((*records)[2].value(WWebSpider::kImageUrlKey, ""), "e.jpg");
}

// The reply header's charset takes precedence over a meta tag. A meta tag applies when the header
// names none, and a missing or unknown charset falls back to GB18030. Each case must give the same
// two titles.
TEST_F(WWebSpiderTest, OfficialPageInTheCharsetItDeclares) {
    struct Case {
        const char* name;
        std::string body;
        const char* content_type;
    };
    const std::string page =
        "<ul>" + gl_item("/a.shtml", "<img src=\"/a.jpg\">", "孙尚香出装", "07-21") +
        gl_item("/b.shtml", "<img src=\"/b.jpg\">", "甄姬连招", "07-20") + "</ul>";
    const std::string meta_utf8 = "<html><head><meta charset=\"utf-8\"></head><body>" + page;
    const std::string meta_gbk =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">" + page;
    const Case cases[] = {
        {"UTF-8 in a meta tag", meta_utf8, "text/html"},
        {"UTF-8 in the reply", page, "text/html; charset=UTF-8"},
        // The reply's word wins over the page's.
        {"the reply over the page", meta_gbk, "text/html; charset=utf-8"},
        {"GBK in a meta tag", *lx::TextEncoding::utf8_to_gb18030(meta_gbk), "text/html"},
        {"nothing declared", *lx::TextEncoding::utf8_to_gb18030(page), "text/html"},
        {"an unknown charset", *lx::TextEncoding::utf8_to_gb18030(page), "text/html; charset=x-no"},
    };
    const std::string path = kGlList + "m13450/list_1.shtml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // serve replaces the previous case's body on the same path, so each case is read alone.
        server_.serve(path, c.body, 200, c.content_type);
        auto records = WWebSpider::get_gl_com_idx_key(1, 1, std::nullopt);
        ASSERT_TRUE(records);
        EXPECT_EQ(titles(*records), (std::vector<std::string>{"孙尚香出装", "甄姬连招"}));
    }
}

// A news page in GBK, declared only by the reply header, is fetched through the generic operation
// with kind 10.
TEST_F(WWebSpiderTest, NewsPageInTheCharsetItDeclares) {
    const std::string page =
        news_item("http://n.example/1.html", "http://n.example/1.jpg", "版本更新", "3小时前");
    server_.serve(kNewsList, *lx::TextEncoding::utf8_to_gb18030(page), 200,
                  "text/html; charset=GBK");
    auto records = WWebSpider::get_gl_com_idx_key(10, 1, std::nullopt);
    ASSERT_TRUE(records);
    EXPECT_EQ(titles(*records), (std::vector<std::string>{"版本更新"}));
}

TEST_F(WWebSpiderTest, ReferencesInTitlesTimesAndAddressesAreRead) {
    auto official = WWebSpider::cut_gl_page(
        gl_item("/list.shtml?id=1&amp;p=2", "<img src=\"/i.jpg?w=1&amp;h=2\">",
                "&quot;李白&quot;&nbsp;连招 &lt;新&gt;", "07&#45;21"),
        "http://site");
    ASSERT_EQ(official.size(), 1u);
    // The &nbsp; inside a title becomes U+00A0, not a plain space. The &nbsp; that gl_item puts
    // before the time span still works as the marker.
    EXPECT_EQ(official[0].value(WWebSpider::kTitleKey, ""), "\"李白\"\u00a0连招 <新>");
    EXPECT_EQ(official[0].value(WWebSpider::kTimeKey, ""), "07-21");
    EXPECT_EQ(official[0].value(WWebSpider::kClickUrlKey, ""), "http://site/list.shtml?id=1&p=2");
    EXPECT_EQ(official[0].value(WWebSpider::kImageUrlKey, ""), "http://site/i.jpg?w=1&h=2");

    // cut_news_page takes no base; named quotation marks and decimal references are resolved as
    // well.
    auto news = WWebSpider::cut_news_page(
        news_item("http://n.cn/a?x=1&amp;y=2", "http://n.cn/1.jpg?a&#61;b",
                  "&ldquo;版本&rdquo;更新&amp;", "3&#23567;时前"));
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].value(WWebSpider::kTitleKey, ""), "\u201c版本\u201d更新&");
    EXPECT_EQ(news[0].value(WWebSpider::kTimeKey, ""), "3小时前");
    EXPECT_EQ(news[0].value(WWebSpider::kClickUrlKey, ""), "http://n.cn/a?x=1&y=2");
    EXPECT_EQ(news[0].value(WWebSpider::kImageUrlKey, ""), "http://n.cn/1.jpg?a=b");
}

TEST_F(WWebSpiderTest, AnUndecodableByteCostsOneCharacterNotTheList) {
    const std::string path = kGlList + "m13450/list_1.shtml";
    auto head = lx::TextEncoding::utf8_to_gb18030(
        "<ul>" + gl_item("/a.shtml", "<img src=\"/a.jpg\">", "后羿", "1") +
        "<li><a href=\"/b.shtml\"><img src=\"/b.jpg\"><p class=\"title-text-color\">妲");
    auto tail = lx::TextEncoding::utf8_to_gb18030(
        "己</p>&nbsp;<span>2</span></a></li>" +
        gl_item("/c.shtml", "<img src=\"/c.jpg\">", "李白", "3") + "</ul>");
    ASSERT_TRUE(head && tail);
    // 0xFF starts no GB18030 sequence.
    server_.serve(path, *head + "\xff" + *tail, 200, "text/html");
    auto records = WWebSpider::get_gl_com_idx_key(1, 1, std::nullopt);
    ASSERT_TRUE(records);
    // The replacement character takes the byte's place inside the title, and decoding picks up
    // again at the next byte, so both neighbouring entries are intact.
    EXPECT_EQ(titles(*records), (std::vector<std::string>{"后羿", "妲\uFFFD己", "李白"}));
}

// None of these values, once written to the news setting, may yield an address or a request. The
// official kinds must still resolve.
TEST_F(WWebSpiderTest, ASiteThatIsNotSetIsNeverAsked) {
    for (const char* unset : {"", "http://news.lingxi.example", "https://x.invalid/", "ftp://h"}) {
        SCOPED_TRACE(unset);
        lx::Settings::shared().set(WWebSpider::kNewsSiteSetting, unset);
        EXPECT_FALSE(WWebSpider::page_url(10, 1, std::nullopt));
        EXPECT_FALSE(WWebSpider::get_gl_com_idx_key(10, 1, std::nullopt));
        // The official site's lists stay.
        EXPECT_TRUE(WWebSpider::page_url(1, 1, std::nullopt));
    }
    // Across every value above, the news path on the fixture server was never requested.
    EXPECT_EQ(server_.request_count(kNewsList), 0);
    // source_setting names the setting a kind reads from: the official one for kinds 1 and 7, the
    // news one for 12, and null for kind 5, which has no list.
    EXPECT_STREQ(WWebSpider::source_setting(1), WWebSpider::kOfficialSiteSetting);
    EXPECT_STREQ(WWebSpider::source_setting(7), WWebSpider::kOfficialSiteSetting);
    EXPECT_STREQ(WWebSpider::source_setting(12), WWebSpider::kNewsSiteSetting);
    EXPECT_EQ(WWebSpider::source_setting(5), nullptr);
}

// These two operations return plain containers, not optionals, and give empty lists for pages 0, 1
// and 2 even with both sites set.
TEST_F(WWebSpiderTest, RuneAndAnswerListsAreEmptyOnEveryPage) {
    // Both sites are set and answer: the two lists still have no page to read.
    for (int page : {0, 1, 2}) {
        EXPECT_TRUE(WWebSpider::get_gl_rune_list(page).empty()) << page;
        EXPECT_TRUE(WWebSpider::get_gl_answer_list(page).empty()) << page;
    }
}

// In this news page, item 2 has a "//" link and a picture whose quote is followed by another
// attribute. Item 3 has an empty picture and title. The last li has no anchor and is dropped.
TEST_F(WWebSpiderTest, NewsPageInUtf8) {
    server_.serve(
        kNewsList,
        news_item("http://n.example/1.html", "http://n.example/1.jpg", "版本更新", "3小时前") +
            news_item("//n.example/2.html", "http://n.example/2.jpg\" data-x=\"y", "无时间",
                      std::nullopt) +
            news_item("http://n.example/3.html", "", "", "1") + "<li>无内容</li>",
        200, "text/html; charset=utf-8");
    // Kind 11 ignores the key; "any" does not appear in the address.
    auto records = WWebSpider::get_gl_com_idx_key(11, 2, "any");
    ASSERT_TRUE(records);
    // The news cutter keeps the item with an empty title as an entry whose title is "".
    ASSERT_EQ(titles(*records), (std::vector<std::string>{"版本更新", "无时间", ""}));
    EXPECT_EQ((*records)[0].value(WWebSpider::kTimeKey, "-"), "3小时前");
    // A missing time is stored as "" and not left out, since the "-" default is not returned.
    EXPECT_EQ((*records)[1].value(WWebSpider::kTimeKey, "-"), "");
    EXPECT_EQ((*records)[1].value(WWebSpider::kClickUrlKey, ""), "https://n.example/2.html");
    EXPECT_EQ((*records)[1].value(WWebSpider::kImageUrlKey, ""), "http://n.example/2.jpg");
}

// A non-200 status gives no list at all. A 200 reply always gives a list, possibly empty, however
// broken the page is.
TEST_F(WWebSpiderTest, FailuresAndOddPages) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::optional<size_t> entries;  // nothing: no list at all
    };
    const std::string one = gl_item("/a.shtml", "<img src=\"/a.jpg\">", "一", "1");
    const std::string two = gl_item("/b.shtml", "<img src=\"/b.jpg\">", "二", "2");
    const Case cases[] = {
        {"404", 404, one, std::nullopt},
        {"500", 500, one, std::nullopt},
        {"empty 200", 200, "", 0},
        // Bytes that are not GB18030 cost their characters, not the entries.
        {"not GB18030", 200, std::string("\x81\x20\xff\xfe", 4) + one, 1},
        {"no </li>", 200, one.substr(0, one.size() - 5) + two.substr(0, two.size() - 5), 1},
        {"truncated", 200, one + two.substr(0, two.size() / 2), 1},
        {"markers only", 200, "href=\"<img src=\"title-text-color\">&nbsp;<span></li>", 0},
        {"hostile values", 200,
         gl_item("javascript:alert(1)", "<img src=\"\"><script>x</script>\">", "<b>t</b>", "1"), 1},
    };
    const std::string path = kGlList + "m13450/list_1.shtml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = c.body;
        // Every 200 body except the deliberately invalid one is converted to GB18030. That one
        // goes out as raw bytes, whose leading bytes must cost characters but not the entry that
        // follows.
        if (c.status == 200 && c.name != std::string("not GB18030")) {
            auto gb = lx::TextEncoding::utf8_to_gb18030(body);
            ASSERT_TRUE(gb);
            body = *gb;
        }
        server_.serve(path, body, c.status, "text/html");
        auto records = WWebSpider::get_gl_com_idx_key(1, 1, std::nullopt);
        // Whether a list came must match the row's expectation before its size is compared.
        ASSERT_EQ(records.has_value(), c.entries.has_value());
        if (records) {
            EXPECT_EQ(records->size(), *c.entries);
        }
    }
    // Nothing answers at all.
    lx::Settings::shared().set(WWebSpider::kOfficialSiteSetting, "http://127.0.0.1:1");
    EXPECT_FALSE(WWebSpider::get_gl_com_idx_key(1, 1, std::nullopt));
}

// Titles and times are cut by character count, not by bytes.
TEST_F(WWebSpiderTest, AnEntryHoldsBoundedTextsAndAddresses) {
    // Titles and times are cut to their first characters, never inside one.
    std::string page_long_title;
    // Each "长" is three UTF-8 bytes; the title grows until it is just under kMaxPageBytes - 1000
    // bytes, far past the title limit.
    for (size_t i = 0; page_long_title.size() < WWebSpider::kMaxPageBytes - 1000; ++i)
        page_long_title += "长";
    std::string accented;
    // Each pair is 'e' plus a combining acute, three bytes and two code points. The expected cut
    // is kMaxTitleCharacters * 3 bytes, so an accented letter with its mark counts as one
    // character.
    for (size_t i = 0; i < 1000; ++i)
        accented += "e\u0301";
    auto official = WWebSpider::cut_gl_page(
        gl_item("/a.shtml", "<img src=\"/a.jpg\">", page_long_title, std::string(1000, '1')) +
            gl_item("/b.shtml", "<img src=\"/b.jpg\">", accented, "2"),
        "http://site");
    ASSERT_EQ(official.size(), 2u);
    std::string cut_title;
    for (size_t i = 0; i < WWebSpider::kMaxTitleCharacters; ++i)
        cut_title += "长";
    // The long title keeps exactly kMaxTitleCharacters copies of "长", and the 1000-digit time
    // keeps kMaxTimeCharacters digits.
    EXPECT_EQ(official[0].value(WWebSpider::kTitleKey, ""), cut_title);
    EXPECT_EQ(official[0].value(WWebSpider::kTimeKey, ""),
              std::string(WWebSpider::kMaxTimeCharacters, '1'));
    EXPECT_EQ(official[1].value(WWebSpider::kTitleKey, ""),
              accented.substr(0, WWebSpider::kMaxTitleCharacters * 3));

    auto news = WWebSpider::cut_news_page(
        news_item("http://n.cn/a", "http://n.cn/1.jpg", page_long_title, std::string(1000, '3')));
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].value(WWebSpider::kTitleKey, ""), cut_title);
    EXPECT_EQ(news[0].value(WWebSpider::kTimeKey, ""),
              std::string(WWebSpider::kMaxTimeCharacters, '3'));

    // An address that does not fit costs its entry; one that just fits is kept.
    const std::string fits = "http://n.cn/" + std::string(WWebSpider::kMaxAddressBytes - 12, 'a');
    const std::string over = fits + "a";
    // Only the entry whose link and picture both fit survives; an over-long link or picture drops
    // its own entry alone.
    EXPECT_EQ(titles(WWebSpider::cut_news_page(news_item(fits, fits, "一", "1") +
                                               news_item(over, "http://n.cn/2.jpg", "二", "1") +
                                               news_item("http://n.cn/c", over, "三", "1"))),
              std::vector<std::string>{"一"});
    // For the official cutter, too, an over-long link or picture drops the entry, leaving only the
    // third.
    EXPECT_EQ(titles(WWebSpider::cut_gl_page(
                  gl_item(over, "<img src=\"/a.jpg\">", "四", "1") +
                      gl_item("/b.shtml", "<img src=\"" + over + "\">", "五", "1") +
                      gl_item("/c.shtml", "<img src=\"/c.jpg\">", "六", "1"),
                  "http://site")),
              std::vector<std::string>{"六"});
}

TEST_F(WWebSpiderTest, HostileAddressesAreCutAsText) {
    // A title keeps its tags as text; an address never reaches beyond its quote, and a
    // javascript: link is only text here (the web screen refuses it).
    auto records = WWebSpider::cut_gl_page(
        gl_item("javascript:alert(1)", "<img src=\"x.jpg\" onerror=\"alert(1)\">", "<b>t</b>&amp;",
                "1"),
        "http://site");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].value(WWebSpider::kClickUrlKey, ""), "javascript:alert(1)");
    // The picture address stops at its closing quote, so the onerror attribute is not part of it.
    // "x.jpg" has no leading slash and stays unjoined, like "e.jpg" earlier.
    EXPECT_EQ(records[0].value(WWebSpider::kImageUrlKey, ""), "x.jpg");
    // Markup in a title stays as text; only the reference is resolved.
    EXPECT_EQ(records[0].value(WWebSpider::kTitleKey, ""), "<b>t</b>&");
}

}  // namespace
