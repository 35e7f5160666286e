#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "gamedata/WSourceSetting.h"
#include "platform/foundation/TextEncoding.h"

// Turns list pages of the game's official site (guides, GB18030 unless the page says otherwise)
// and of the game-news site (articles, UTF-8 unless the page says otherwise) into guide and
// news entries. For a list kind and a page number it builds the page's address, fetches it with
// one blocking request and cuts the HTML into entries, in page order; the character references
// of the texts and addresses cut out are read ("&quot;" is a quotation mark). Class operations
// only; it keeps nothing. Every fetch blocks for up to ten seconds: never call them on the main
// thread.
//
// Kinds: 1 hot, 2 adventure, 3 hero and 4 beginner guides, 7 one hero's guides (the key word
// is the hero's channel id) on the official site; 10 news, 11 guides and 12 beginner articles
// on the game-news site. Any other kind has no list.
class WWebSpider {
public:
    using Records = std::vector<nlohmann::json>;

    WWebSpider() = delete;

    // The entries of one page, or nothing when there is no list, the key word cannot name one,
    // or the page did not come (no reply, or a status other than 200). A guide page's bytes
    // that do not decode read as U+FFFD, so the entries around them stay; a news page that does
    // not decode, or one that holds no complete entry, gives an empty list. `too_large`, when
    // given, is set to whether the page was cut off for passing kMaxPageBytes, so a list can
    // say the page is too large rather than blame the network. Hands the page to the kind's
    // own operation below.
    static std::optional<Records> get_gl_com_idx_key(int kind,
                                                     int page,
                                                     const std::optional<std::string>& key_word,
                                                     bool* too_large = nullptr);

    // One operation per list kind, as get_gl_com_idx_key answers for it: 1, 2, 3, 4 take the
    // page; 7 also takes the hero's channel id; 10, 11, 12 take a key word and ignore it.
    static std::optional<Records> get_gl_hot_list(int page, bool* too_large = nullptr);
    static std::optional<Records> get_gl_maoxian_list(int page, bool* too_large = nullptr);
    static std::optional<Records> get_gl_hero_list(int page, bool* too_large = nullptr);
    static std::optional<Records> get_gl_xinshou_list(int page, bool* too_large = nullptr);
    static std::optional<Records> get_gl_one_hero_key(int page,
                                                      const std::optional<std::string>& key_word,
                                                      bool* too_large = nullptr);
    static std::optional<Records> get_news_zx_key(int page,
                                                  const std::optional<std::string>& key_word,
                                                  bool* too_large = nullptr);
    static std::optional<Records> get_news_gl_key(int page,
                                                  const std::optional<std::string>& key_word,
                                                  bool* too_large = nullptr);
    static std::optional<Records> get_news_xs_key(int page,
                                                  const std::optional<std::string>& key_word,
                                                  bool* too_large = nullptr);

    // Every list page is a plain HTML page of a few tens of kilobytes.
    static constexpr std::size_t kMaxPageBytes = 2 * 1024 * 1024;
    // What an entry cut from a page may hold. A title or time is cut to its first characters
    // (composed, as a reader counts them): a title is a line of a few tens, and a row shows three
    // lines of it. An entry whose link or picture address is longer is no entry, since a cut
    // address names another page.
    static constexpr std::size_t kMaxTitleCharacters = 200;
    static constexpr std::size_t kMaxTimeCharacters = 40;
    static constexpr std::size_t kMaxAddressBytes = 4096;

    // Rune guides and the questions-and-answers list have no list page on either site: an empty
    // list for every page, and nothing is asked. Nothing in the application calls them yet;
    // kept for the guide tab's rune and answer lists, should either site gain one.
    static Records get_gl_rune_list(int page);
    static Records get_gl_answer_list(int page);

    // The address of a list page; nothing as above, and nothing while the kind's site is not
    // set (WSourceSetting).
    static std::optional<std::string> page_url(int kind,
                                               int page,
                                               const std::optional<std::string>& key_word);
    // The setting that names the site a kind's list is read from; null for a kind without one.
    static const char* source_setting(int kind);

    // A page's bytes as UTF-8 text: in the charset the reply's Content-Type names, else the
    // one the page's meta tag declares, else the site's own; the empty text when they do not
    // decode (with `invalid` Reject).
    static std::string page_text(std::string_view body,
                                 std::string_view content_type,
                                 std::string_view site_charset,
                                 lx::InvalidInput invalid);

    // The two cutters over a page's text (already UTF-8). site_root is the official site's
    // scheme and host, put before addresses that begin with "/".
    static Records cut_gl_page(std::string_view html, std::string_view site_root);
    static Records cut_news_page(std::string_view html);

    // The full address a cut address stands for: "//host/x" is https; on the official site
    // "/x" gets the root in front; anything else stays as cut.
    static std::string absolute_address(const std::string& address, std::string_view site_root);

    static constexpr const char* kClickUrlKey = "kW_GL_Data_Key_click_url";
    static constexpr const char* kImageUrlKey = "kW_GL_Data_Key_image_url";
    static constexpr const char* kTitleKey = "kW_GL_Data_Key_title";
    static constexpr const char* kTimeKey = "kW_GL_Data_Key_time";

    static constexpr const char* kOfficialSiteSetting = WSourceSetting::kOfficialSite;
    static constexpr const char* kNewsSiteSetting = WSourceSetting::kNewsSite;

private:
    // The kind's page at its address, cut by the kind's site's cutter; nothing without a list.
    static std::optional<Records> get_kind_page(int kind,
                                                int page,
                                                const std::optional<std::string>& key_word,
                                                bool* too_large);
    static std::optional<Records> _get_gl_com(const std::string& url, bool* too_large);
    static std::optional<Records> _get_news_com(const std::string& url, bool* too_large);
};
