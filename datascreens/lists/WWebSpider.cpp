/*
 * Turns a list kind and a page number into guide or news entries. get_gl_com_idx_key hands each
 * kind to its own wrapper, and every wrapper reaches get_kind_page. get_kind_page asks page_url
 * for the address: the kind's site root from WSourceSetting, plus either an official-site path or
 * a news query. It then passes that address to _get_gl_com or _get_news_com, which differ in
 * charset, bad-byte handling and cutter. Both fetch one size-capped page, decode it to UTF-8 and
 * cut it at every "</li>" into JSON entries. Nothing is kept between calls, and too_large is the
 * only output besides the returned entries.
 */
#include "datascreens/lists/WWebSpider.h"

#include <algorithm>

#include "gamedata/WComFunc.h"
#include "gamedata/WSourceSetting.h"
#include "platform/foundation/HtmlEntities.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/foundation/Url.h"

namespace {

// The common start of every official-site list path; official_path appends the kind's tail and the
// page number to it.
constexpr std::string_view kGlPathPrefix = "/webplat/info/news_version3/15592/15623/15638/15640/";
constexpr std::string_view kNewsPathPrefix = "/zq/wzlm/Zone/ajax/ArticleListPage?page=";
bool all_digits(const std::string& text) {
    // An empty text counts as not all digits, so an empty channel id yields no list.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Builds the official-site path for kinds 1, 2, 3, 4 and 7. For kind 2 and page "3" it gives the
// prefix plus "15642/m13450/list_3.shtml". For kind 7 with key word "88" it gives the prefix plus
// "15641/88/m13273/list_3.shtml". Every other kind gets nothing, so page_url falls through to the
// news query.
std::optional<std::string> official_path(int kind,
                                         const std::string& page,
                                         const std::optional<std::string>& key_word) {
    std::string tail;
    switch (kind) {
        case 1:
            tail = "m13450/list_";
            break;
        case 2:
            tail = "15642/m13450/list_";
            break;
        case 3:
            tail = "15641/m13455/list_";
            break;
        case 4:
            tail = "15643/m13450/list_";
            break;
        case 7:
            // The channel id goes into the path: digits only, or there is no list.
            if (!key_word || !all_digits(*key_word))
                return std::nullopt;
            tail = "15641/" + *key_word + "/m13273/list_";
            break;
        default:
            return std::nullopt;
    }
    return std::string(kGlPathPrefix) + tail + page + ".shtml";
}

// Maps the news kinds 10, 11 and 12 to the query's type value. Its empty answer for any other kind
// also tells source_setting and get_kind_page that the kind is not a news kind.
std::optional<std::string> news_type(int kind) {
    switch (kind) {
        case 10:
            return "zx";
        case 11:
            return "gl";
        case 12:
            return "xs";
        default:
            return std::nullopt;
    }
}

// The page's text (WWebSpider::page_text) when it came with status 200, else nothing, and
// whether that is for a reply over the limit.
struct Fetched {
    std::optional<std::string> text;
    bool too_large = false;
};

// Illegal characters are escaped before the request, and the body is capped at kMaxPageBytes. A
// failed request or a status other than 200 gives no text. In that case too_large is set only when
// the client's error is its TooLarge code. A reply with no Content-Type passes the empty string,
// so page_text can still detect the charset from the page's meta tag.
Fetched fetch(const std::string& url, std::string_view site_charset, lx::InvalidInput invalid) {
    lx::HttpOptions options;
    options.max_body_bytes = WWebSpider::kMaxPageBytes;
    auto result = lx::HttpClient::get(lx::Url::escape_illegal(url), options);
    if (!result.response || result.response->status != 200)
        return {std::nullopt, result.error.domain == lx::HttpClient::error_domain &&
                                  result.error.code == lx::HttpClient::TooLarge};
    const auto& response = *result.response;
    return {WWebSpider::page_text(response.body, response.header("Content-Type").value_or(""),
                                  site_charset, invalid)};
}

// The chunks between every "</li>", the text before the first and after the last included.
template <class Cut>
WWebSpider::Records cut_chunks(std::string_view html, Cut cut) {
    WWebSpider::Records records;
    constexpr std::string_view separator = "</li>";
    size_t start = 0;
    // With "<li>a</li><li>b</li>end" the cutter is handed "<li>a", then "<li>b", then "end". A
    // chunk for which the cutter returns nothing is dropped, while the rest keep page order.
    while (true) {
        size_t end = html.find(separator, start);
        if (auto record =
                cut(html.substr(start, end == std::string_view::npos ? end : end - start)))
            records.push_back(std::move(*record));
        if (end == std::string_view::npos)
            break;
        // Moving past the whole separator keeps the next find from matching the same "</li>"
        // again.
        start = end + separator.size();
    }
    return records;
}

// The first `count` characters of a text, counted as a reader counts them. Only the bytes
// that many characters can take are looked at, so a text as long as the page costs no more
// than a title.
std::string leading_characters(std::string_view text, size_t count) {
    // A code point takes at most 4 UTF-8 bytes, so count composed characters of at most
    // max_composed_code_points each always fit within this many bytes. Bytes past that bound
    // cannot belong to the kept characters.
    size_t end = std::min(text.size(), count * lx::Text::max_composed_code_points * 4);
    // Back to the start of the code point the cut falls in, which then is not kept.
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return lx::Text::composed_prefix(text.substr(0, end), count);
}

// An entry of the texts and addresses cut from a page, the texts cut to their bounds; nothing
// when an address is too long to be one.
std::optional<nlohmann::json> make_record(std::string click,
                                          std::string image,
                                          std::string_view title,
                                          std::string_view time) {
    // Both addresses are measured in bytes after decoding and making them absolute, and one over
    // kMaxAddressBytes discards the whole entry.
    if (click.size() > WWebSpider::kMaxAddressBytes || image.size() > WWebSpider::kMaxAddressBytes)
        return std::nullopt;
    return nlohmann::json{
        {WWebSpider::kClickUrlKey, std::move(click)},
        {WWebSpider::kImageUrlKey, std::move(image)},
        {WWebSpider::kTitleKey, leading_characters(title, WWebSpider::kMaxTitleCharacters)},
        {WWebSpider::kTimeKey, leading_characters(time, WWebSpider::kMaxTimeCharacters)}};
}

// An address cut from an attribute, its character references read, made absolute.
std::string cut_address(const std::string& cut, std::string_view site_root) {
    // Character references are read first, so the "//" and "/" tests in absolute_address see the
    // real characters.
    return WWebSpider::absolute_address(lx::HtmlEntities::decode_attribute(cut), site_root);
}

}  // namespace

std::optional<std::string> WWebSpider::page_url(int kind,
                                                int page,
                                                const std::optional<std::string>& key_word) {
    // The page number goes into the address as plain decimal, whatever its value.
    const std::string number = std::to_string(page);
    const char* source = source_setting(kind);
    auto root = source ? WSourceSetting::address(source) : std::nullopt;
    // A kind without a source setting, or whose site is not set, has no address, even when its
    // path could be built.
    if (!root)
        return std::nullopt;
    if (auto path = official_path(kind, number, key_word))
        return *root + *path;
    // Only kinds 10 to 12 reach this point. Kind 10 with page 2 gives the root plus the news
    // prefix plus "2&type=zx".
    if (auto type = news_type(kind))
        return *root + std::string(kNewsPathPrefix) + number + "&type=" + *type;
    return std::nullopt;
}

// Kinds 1, 2, 3, 4 and 7 read from the official site and kinds 10, 11 and 12 from the news site.
// Any other kind gets null, which page_url treats as no list.
const char* WWebSpider::source_setting(int kind) {
    switch (kind) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 7:
            return kOfficialSiteSetting;
        default:
            return news_type(kind) ? kNewsSiteSetting : nullptr;
    }
}

std::optional<WWebSpider::Records> WWebSpider::get_gl_com_idx_key(
    int kind,
    int page,
    const std::optional<std::string>& key_word,
    bool* too_large) {
    // Cleared first, so an unknown kind, or a kind whose address cannot be built, leaves too_large
    // false.
    if (too_large)
        *too_large = false;
    switch (kind) {
        case 1:
            return get_gl_hot_list(page, too_large);
        case 2:
            return get_gl_maoxian_list(page, too_large);
        case 3:
            return get_gl_hero_list(page, too_large);
        case 4:
            return get_gl_xinshou_list(page, too_large);
        case 7:
            return get_gl_one_hero_key(page, key_word, too_large);
        case 10:
            return get_news_zx_key(page, key_word, too_large);
        case 11:
            return get_news_gl_key(page, key_word, too_large);
        case 12:
            return get_news_xs_key(page, key_word, too_large);
        default:
            return std::nullopt;
    }
}

std::optional<WWebSpider::Records> WWebSpider::get_gl_hot_list(int page, bool* too_large) {
    return get_kind_page(1, page, std::nullopt, too_large);
}

std::optional<WWebSpider::Records> WWebSpider::get_gl_maoxian_list(int page, bool* too_large) {
    return get_kind_page(2, page, std::nullopt, too_large);
}

std::optional<WWebSpider::Records> WWebSpider::get_gl_hero_list(int page, bool* too_large) {
    return get_kind_page(3, page, std::nullopt, too_large);
}

std::optional<WWebSpider::Records> WWebSpider::get_gl_xinshou_list(int page, bool* too_large) {
    return get_kind_page(4, page, std::nullopt, too_large);
}

std::optional<WWebSpider::Records> WWebSpider::get_gl_one_hero_key(
    int page,
    const std::optional<std::string>& key_word,
    bool* too_large) {
    return get_kind_page(7, page, key_word, too_large);
}

std::optional<WWebSpider::Records>
WWebSpider::get_news_zx_key(int page, const std::optional<std::string>& key_word, bool* too_large) {
    return get_kind_page(10, page, key_word, too_large);
}

std::optional<WWebSpider::Records>
WWebSpider::get_news_gl_key(int page, const std::optional<std::string>& key_word, bool* too_large) {
    return get_kind_page(11, page, key_word, too_large);
}

std::optional<WWebSpider::Records>
WWebSpider::get_news_xs_key(int page, const std::optional<std::string>& key_word, bool* too_large) {
    return get_kind_page(12, page, key_word, too_large);
}

std::optional<WWebSpider::Records> WWebSpider::get_kind_page(
    int kind,
    int page,
    const std::optional<std::string>& key_word,
    bool* too_large) {
    // Cleared here as well, because the per-kind wrappers can be called directly without going
    // through get_gl_com_idx_key.
    if (too_large)
        *too_large = false;
    auto url = page_url(kind, page, key_word);
    if (!url)
        return std::nullopt;
    // The kind's site decides the fetcher, because the two sites differ in charset, in how bad
    // bytes are handled and in page markup.
    return news_type(kind) ? _get_news_com(*url, too_large) : _get_gl_com(*url, too_large);
}

// No request is made: the page is ignored and the list is empty.
WWebSpider::Records WWebSpider::get_gl_rune_list(int) {
    return {};
}

WWebSpider::Records WWebSpider::get_gl_answer_list(int) {
    return {};
}

std::optional<WWebSpider::Records> WWebSpider::_get_gl_com(const std::string& url,
                                                           bool* too_large) {
    // A stray byte costs one character (U+FFFD), never the page's entries.
    auto fetched = fetch(url, "GB18030", lx::InvalidInput::Substitute);
    if (too_large)
        *too_large = fetched.too_large;
    if (!fetched.text)
        return std::nullopt;
    // The official root makes "/x" addresses absolute. When the setting is unset the root is
    // empty, and absolute_address then leaves such addresses as cut.
    return cut_gl_page(*fetched.text, WSourceSetting::address(kOfficialSiteSetting).value_or(""));
}

std::optional<WWebSpider::Records> WWebSpider::_get_news_com(const std::string& url,
                                                             bool* too_large) {
    // Reject makes a page that does not decode come back as empty text. Such a page has no "</li>"
    // and no fields, so it yields an empty list instead of nothing.
    auto fetched = fetch(url, "UTF-8", lx::InvalidInput::Reject);
    if (too_large)
        *too_large = fetched.too_large;
    if (!fetched.text)
        return std::nullopt;
    return cut_news_page(*fetched.text);
}

std::string WWebSpider::page_text(std::string_view body,
                                  std::string_view content_type,
                                  std::string_view site_charset,
                                  lx::InvalidInput invalid) {
    // The charset comes from the Content-Type first and then the body's own declaration. A label
    // that canonical_name does not know also falls back to the site's charset.
    auto label = lx::TextEncoding::detect_charset(content_type, body);
    auto charset = label ? lx::TextEncoding::canonical_name(*label) : std::nullopt;
    return lx::TextEncoding::decode(body, charset.value_or(std::string(site_charset)), invalid)
        .value_or(std::string());
}

std::string WWebSpider::absolute_address(const std::string& address, std::string_view site_root) {
    if (address.starts_with("//"))
        return "https:" + address;
    if (!site_root.empty() && address.starts_with("/"))
        return std::string(site_root) + address;
    return address;
}

WWebSpider::Records WWebSpider::cut_gl_page(std::string_view html, std::string_view site_root) {
    return cut_chunks(html, [site_root](std::string_view chunk) -> std::optional<nlohmann::json> {
        // Each field is the text between its start marker and the next end marker inside this
        // chunk, so one entry's markup cannot spill into the next.
        auto link = WComFunc::substr_start_end_src("href=\"", "\"", chunk);
        // The picture ends at its own closing quote, never at a later attribute's.
        auto picture = WComFunc::substr_start_end_src("<img src=\"", "\"", chunk);
        auto title = WComFunc::substr_start_end_src("title-text-color\">", "</p>", chunk);
        auto time = WComFunc::substr_start_end_src("&nbsp;<span>", "</span>", chunk);
        // A guide entry needs all four fields, and a chunk missing any one of them, such as the
        // text after the last "</li>", is dropped.
        if (!link || !picture || !title || !time)
            return std::nullopt;
        return make_record(cut_address(*link, site_root), cut_address(*picture, site_root),
                           lx::HtmlEntities::decode_text(*title),
                           lx::HtmlEntities::decode_text(*time));
    });
}

// News addresses are made absolute only for "//" starts, because no root is passed and "/x" stays
// as cut.
WWebSpider::Records WWebSpider::cut_news_page(std::string_view html) {
    return cut_chunks(html, [](std::string_view chunk) -> std::optional<nlohmann::json> {
        auto link = WComFunc::substr_start_end_src("href=\"", "\"", chunk);
        auto picture = WComFunc::substr_start_end_src("<img src=\"", "\"", chunk);
        auto title = WComFunc::substr_start_end_src("alt=\"", "\"", chunk);
        // Only the link, picture and title are required; a missing time becomes an empty time
        // instead of dropping the entry.
        if (!link || !picture || !title)
            return std::nullopt;
        auto time = WComFunc::substr_start_end_src("meta-time\">", "</span>", chunk);
        // The title is the picture's alt attribute.
        return make_record(cut_address(*link, {}), cut_address(*picture, {}),
                           lx::HtmlEntities::decode_attribute(*title),
                           lx::HtmlEntities::decode_text(time.value_or("")));
    });
}
