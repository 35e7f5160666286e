#include "platform/foundation/HtmlNestingLimiter.h"

#include <algorithm>

#include <gumbo.h>

namespace lx {

namespace {

using Names = std::initializer_list<std::string_view>;

bool is_in(std::string_view name, Names names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_unknown(std::string_view name) {
    return gumbo_tagn_enum(name.data(), static_cast<unsigned>(name.size())) == GUMBO_TAG_UNKNOWN;
}

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Elements the parser never holds open in HTML content.
const Names kVoid = {"area",  "base",  "basefont", "bgsound", "br",    "col",    "embed",
                     "frame", "hr",    "image",    "img",     "input", "keygen", "link",
                     "meta",  "param", "source",   "track",   "wbr"};
// Elements whose text is not markup, up to their own end tag.
const Names kRawText = {"script",  "style",    "xmp",      "iframe",
                        "noembed", "noframes", "textarea", "title"};
// Inside these the parser may ignore a raw text element's start tag, or take it for a foreign
// element, and read on as markup.
const Names kRawTextUnsure = {"select", "frameset", "template", "svg", "math"};
// Inside these the parser may ignore a start tag it would otherwise take.
const Names kMayIgnoreTags = {"select", "frameset", "template"};
// Start tags that close an open paragraph.
const Names kClosesParagraph = {
    "address", "article", "aside",    "blockquote", "center", "details", "dialog",  "dir",
    "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "header",  "hgroup",
    "main",    "menu",    "nav",      "ol",         "p",      "section", "summary", "ul",
    "h1",      "h2",      "h3",       "h4",         "h5",     "h6",      "pre",     "listing",
    "form",    "hr",      "xmp",      "plaintext",  "li",     "dd",      "dt"};
const Names kHeadings = {"h1", "h2", "h3", "h4", "h5", "h6"};
// End tags that close what lies above their element when that is only implied ends.
const Names kBlockEnds = {"address",    "article", "aside",  "blockquote", "button", "center",
                          "details",    "dialog",  "dir",    "div",        "dl",     "fieldset",
                          "figcaption", "figure",  "footer", "header",     "hgroup", "listing",
                          "main",       "menu",    "nav",    "ol",         "pre",    "section",
                          "summary",    "ul",      "li",     "dd",         "dt",     "p"};
// Elements an enclosing element's end tag closes on the way (implied end tags), none of which
// the parser lets nest in itself.
const Names kImpliedEnds = {"p", "li", "dd", "dt", "option"};
// Formatting elements: the parser keeps them on its list of active formatting elements.
const Names kFormatting = {"a",    "b", "big",   "code",   "em",     "font", "i",
                           "nobr", "s", "small", "strike", "strong", "tt",   "u"};
// Start tags before which the parser does not re-create the formatting elements closed before.
const Names kNoReopening = {
    "address",  "article", "aside",     "blockquote", "center", "details", "dialog",  "dir",
    "div",      "dl",      "fieldset",  "figcaption", "figure", "footer",  "header",  "hgroup",
    "main",     "menu",    "nav",       "ol",         "p",      "section", "summary", "ul",
    "h1",       "h2",      "h3",        "h4",         "h5",     "h6",      "pre",     "listing",
    "form",     "hr",      "plaintext", "li",         "dd",     "dt",      "table",   "textarea",
    "iframe",   "noembed", "noframes",  "frameset",   "html",   "body",    "head",    "base",
    "basefont", "bgsound", "link",      "meta",       "script", "style",   "title",   "template",
    "caption",  "col",     "colgroup",  "frame",      "tbody",  "td",      "tfoot",   "th",
    "thead",    "tr",      "param",     "source",     "track",  "rb",      "rp",      "rt",
    "rtc"};
// Table parts: their tags end what the parser holds open in the table.
const Names kTableParts = {"td",    "th",      "tr",  "tbody",   "thead",
                           "tfoot", "caption", "col", "colgroup"};
// Elements an end tag does not reach past.
const Names kScopeBoundaries = {"applet", "caption", "html",   "table",   "td",
                                "th",     "marquee", "object", "template"};
// The adoption agency ends a formatting element in at most eight rounds, each copying it and at
// most three of the formatting elements opened inside it.
constexpr std::size_t kAdoptionRounds = 8;
constexpr std::size_t kAdoptionCopies = 3;
constexpr std::size_t npos = std::string_view::npos;
// The parser's html, head and body, whatever the page.
constexpr std::size_t kParserElements = 3;
// Start tags that leave foreign content (a <font> only with color, face or size).
const Names kBreakOut = {
    "b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
    "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
    "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
    "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
    "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var"};

}  // namespace

std::string HtmlNestingLimiter::limit(std::string_view html) {
    return limit(html, Limits{});
}

std::string HtmlNestingLimiter::limit(std::string_view html, const Limits& limits) {
    return HtmlNestingLimiter(html, limits).run();
}

HtmlNestingLimiter::HtmlNestingLimiter(std::string_view html, const Limits& limits)
    : html_(html), limits_(limits) {
    out_.reserve(html.size());
    for (std::size_t i = 0; i < kParserElements; ++i)
        match_cost_.add_element(StyleMatchCost::Element{.has_every_key = true}, {}, false);
}

std::string HtmlNestingLimiter::run() {
    const std::size_t size = html_.size();
    // Past the style work the page ends: the text of the elements left out would run together
    // as one word as wide as the rest of the page.
    while (pos_ < size && !style_spent_) {
        const std::size_t at = html_.find('<', pos_);
        if (at == std::string_view::npos || at + 1 >= size)
            break;
        if (!add_text(html_.substr(pos_, at - pos_)))
            return std::move(out_);
        pos_ = at;
        const char next = html_[at + 1];
        const bool end = next == '/';
        if (next == '!' || next == '?' || (end && at + 2 < size && !is_alpha(html_[at + 2]))) {
            const std::size_t stop = declaration_end(at);
            if (html_.substr(at, 3) == "</>") {
                // The parser ignores it, but then misreads a foreign element's end tag next.
                drop();
                pos_ = stop;
                continue;
            }
            if (stop == at) {
                // What may be a CDATA section or a comment, as the parser's state decides,
                // is made text for both.
                if (!add_text("&lt;"))
                    return std::move(out_);
                pos_ = at + 1;
                continue;
            }
            const std::string_view declaration = html_.substr(at, stop - at);
            pos_ = stop;
            // A CDATA section is text; a comment, a doctype or the like a node of its own.
            if (declaration.starts_with("<![CDATA[")) {
                if (!append_text(declaration))
                    return std::move(out_);
            } else if (admit_comment()) {
                out_.append(declaration);
            } else {
                drop();
            }
            continue;
        }
        if (!is_alpha(end ? (at + 2 < size ? html_[at + 2] : ' ') : next)) {
            if (!add_text("<"))
                return std::move(out_);
            pos_ = at + 1;
            continue;
        }
        Tag tag;
        if (!read_tag(at, tag)) {
            // The parser drops a tag the page ends inside.
            pos_ = size;
            break;
        }
        pos_ = tag.end;
        if (tag.is_end) {
            take_end_tag(tag, at);
        } else {
            start_tag(tag, at);
        }
    }
    if (pos_ < size && !style_spent_)
        add_text(html_.substr(pos_));
    return std::move(out_);
}

bool HtmlNestingLimiter::read_tag(std::size_t at, Tag& tag) const {
    const std::size_t size = html_.size();
    std::size_t i = at + 1;
    tag.is_end = html_[i] == '/';
    if (tag.is_end)
        ++i;
    while (i < size && !is_blank(html_[i]) && html_[i] != '/' && html_[i] != '>')
        tag.name += lower(html_[i++]);
    tag.is_bare = i < size && html_[i] == '>';
    const std::size_t attributes = i;
    // The attributes, read state by state as the tokenizer does: only a value's quotes hide a
    // '>', and a '/' ends the tag as self-closing only right before its '>'.
    while (i < size) {
        const char c = html_[i];
        // The parser drops a NUL that would begin an attribute's name.
        if (is_blank(c) || c == '\0') {
            ++i;
        } else if (c == '>') {
            tag.attributes = html_.substr(attributes, i - attributes);
            tag.end = i + 1;
            return true;
        } else if (c == '/') {
            ++i;
            if (i < size && html_[i] == '>') {
                tag.self_closing = true;
                tag.attributes = html_.substr(attributes, i - attributes);
                tag.end = i + 1;
                return true;
            }
        } else {
            const std::size_t start = i;
            std::string attribute;
            attribute += lower(c);
            ++i;
            while (i < size && !is_blank(html_[i]) && html_[i] != '/' && html_[i] != '>' &&
                   html_[i] != '=')
                attribute += lower(html_[i++]);
            tag.has_font_attribute |= is_in(attribute, {"color", "face", "size"});
            while (i < size && is_blank(html_[i]))
                ++i;
            if (i >= size || html_[i] != '=')
                continue;
            ++i;
            while (i < size && is_blank(html_[i]))
                ++i;
            if (i >= size)
                return false;
            std::string_view value;
            if (html_[i] == '"' || html_[i] == '\'') {
                const std::size_t close = html_.find(html_[i], i + 1);
                if (close == std::string_view::npos)
                    return false;
                value = html_.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const std::size_t from = i;
                while (i < size && !is_blank(html_[i]) && html_[i] != '>')
                    ++i;
                value = html_.substr(from, i - from);
            }
            // The parser keeps the first of attributes of one name.
            if (attribute == "id" && !tag.id)
                tag.id = value;
            else if (attribute == "class" && !tag.classes)
                tag.classes = value;
            else if (attribute == "style")
                tag.styles.push_back({start, i});
        }
    }
    return false;
}

std::size_t HtmlNestingLimiter::declaration_end(std::size_t at) const {
    const auto past = [this](std::size_t found, std::size_t length) {
        return found == std::string_view::npos ? html_.size() : found + length;
    };
    if (html_.substr(at, 9) == "<![CDATA[" && !open_.empty() && open_.back().kind != Kind::Html) {
        // Under a foreign element a CDATA section, its text up to "]]>".
        if (open_.back().kind == Kind::Unsure)
            return at;
        return past(html_.find("]]>", at + 9), 3);
    }
    if (html_.substr(at, 4) == "<!--") {
        // "<!-->" and "<!--->" end at once; else the first "-->" or "--!>".
        const std::size_t dashes = html_.find("-->", at + 2);
        const std::size_t bang = html_.find("--!>", at + 4);
        if (bang != std::string_view::npos && (dashes == std::string_view::npos || bang < dashes))
            return bang + 4;
        return past(dashes, 3);
    }
    return past(html_.find('>', at + 2), 1);
}

bool HtmlNestingLimiter::is_end_tag_at(std::size_t at, std::string_view name) const {
    if (html_.size() - at < name.size() + 2 || html_[at] != '<' || html_[at + 1] != '/')
        return false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        if (lower(html_[at + 2 + k]) != name[k])
            return false;
    }
    const std::size_t after = at + 2 + name.size();
    return after == html_.size() || is_blank(html_[after]) || html_[after] == '/' ||
           html_[after] == '>';
}

std::size_t HtmlNestingLimiter::raw_text_end(const std::string& name, std::size_t from) const {
    if (name == "script")
        return script_end(from);
    for (std::size_t at = html_.find("</", from); at != std::string_view::npos;
         at = html_.find("</", at + 1)) {
        if (is_end_tag_at(at, name))
            return at;
    }
    return html_.size();
}

std::size_t HtmlNestingLimiter::script_end(std::size_t from) const {
    // A script's "<!--" escapes it; within that a "<script" nests one the next "</script"
    // closes instead of the outer one, until "-->".
    enum { Data, Escaped, DoubleEscaped } state = Data;
    const auto opens_script = [this](std::size_t at) {
        if (html_.size() - at < 8 || html_[at] != '<')
            return false;
        for (std::size_t k = 0; k < 6; ++k) {
            if (lower(html_[at + 1 + k]) != "script"[k])
                return false;
        }
        const char after = html_[at + 7];
        return is_blank(after) || after == '/' || after == '>';
    };
    for (std::size_t at = from; at < html_.size(); ++at) {
        const std::string_view rest = html_.substr(at);
        if (state == Data) {
            if (rest.substr(0, 4) == "<!--") {
                state = Escaped;
                at += 1;  // the dashes may also close it: "<!-->"
            } else if (is_end_tag_at(at, "script")) {
                return at;
            }
        } else if (rest.substr(0, 3) == "-->") {
            state = Data;
            at += 2;
        } else if (state == Escaped) {
            if (is_end_tag_at(at, "script"))
                return at;
            if (opens_script(at))
                state = DoubleEscaped;
        } else if (is_end_tag_at(at, "script")) {
            state = Escaped;
        }
    }
    return html_.size();
}

HtmlNestingLimiter::Context HtmlNestingLimiter::context() const {
    if (open_.empty())
        return Context::Html;
    const Open& top = open_.back();
    switch (top.kind) {
        case Kind::Html:
            return Context::Html;
        case Kind::Unsure:
            return Context::Unsure;
        case Kind::Svg:
            return is_in(top.name, {"foreignobject", "desc", "title"}) ? Context::Html
                                                                       : Context::Foreign;
        case Kind::Math:
            if (top.name == "annotation-xml")
                return Context::Unsure;
            return is_in(top.name, {"mi", "mo", "mn", "ms", "mtext"}) ? Context::Html
                                                                      : Context::Foreign;
    }
    return Context::Unsure;
}

void HtmlNestingLimiter::start_tag(const Tag& tag, std::size_t at) {
    const Context context = this->context();
    const bool breaks_out =
        is_in(tag.name, kBreakOut) || (tag.name == "font" && tag.has_font_attribute);
    // What the tag closes matters only to formatting elements it may close.
    if (formatting_.size() == 0)
        start_closes_ = npos;
    else if (breaks_out && context != Context::Html)
        start_closes_ = 0;
    else
        start_closes_ = closed_by_start(tag);
    if (context == Context::Html) {
        html_start_tag(tag, at);
    } else if (tag.name == "style" && !breaks_out) {
        // The layout library applies a <style> in foreign content as a style sheet, its text
        // read as markup there: left out, its rules uncounted would escape the style cap.
        drop();
    } else if (breaks_out) {
        // The parser reads it as HTML, having left foreign content or not.
        mark_unsure();
        html_start_tag(tag, at);
    } else if (context == Context::Foreign) {
        if (tag.self_closing)
            add_closed(tag, at);
        else
            push(tag, at, open_.back().kind);
    } else if (is_in(tag.name, kRawText) || tag.name == "plaintext") {
        // Raw text or markup, as the parser may read it either way.
        drop();
    } else if (tag.self_closing && (is_in(tag.name, kVoid) || is_in(tag.name, {"svg", "math"}))) {
        add_closed(tag, at);
    } else {
        push(tag, at, Kind::Unsure);
    }
}

void HtmlNestingLimiter::html_start_tag(const Tag& tag, std::size_t at) {
    const std::string& name = tag.name;
    if (is_in(name, kVoid)) {
        add_closed(tag, at);
        return;
    }
    if (is_in(name, kRawText) || name == "plaintext") {
        for (std::string_view unsure : kRawTextUnsure) {
            if (any_open(unsure)) {
                drop();
                return;
            }
        }
        const std::size_t stop = name == "plaintext" ? html_.size() : raw_text_end(name, pos_);
        const std::string_view text = html_.substr(pos_, stop - pos_);
        pos_ = stop;
        const StyleSheetLimiter::Sheet sheet =
            name == "style" ? StyleSheetLimiter::limit(text) : StyleSheetLimiter::Sheet{};
        if ((name == "style" && !admit_style(sheet)) || !admit_start(tag, open_.size(), false)) {
            // Left out with its text, which would show as text in its place.
            drop();
            return;
        }
        emit_start(tag, at);
        if (name == "script") {
            out_.append(text);
        } else if (name == "style") {
            out_.append(sheet.text);
        } else if (!append_text(text)) {
            pos_ = html_.size();
            return;
        }
        // Its end tag closes it, though it never stood among the open elements.
        if (Tag end; pos_ < html_.size() && read_tag(pos_, end)) {
            emit_tag(end, pos_);
            pos_ = end.end;
        }
        return;
    }
    if (name == "svg" || name == "math") {
        // Where the parser may ignore the tag, what follows may not be foreign content.
        const bool may_be_ignored = std::any_of(kMayIgnoreTags.begin(), kMayIgnoreTags.end(),
                                                [this](auto name) { return any_open(name); });
        if (tag.self_closing)
            add_closed(tag, at);
        else if (may_be_ignored)
            push(tag, at, Kind::Unsure);
        else
            push(tag, at, name == "svg" ? Kind::Svg : Kind::Math);
        return;
    }
    if (name == "table" && open_tables() >= kMaxTableDepth) {
        // Its rows and cells, left in an outer cell, close that cell and open another.
        drop();
        return;
    }
    push(tag, at, Kind::Html, kept_after(name));
}

std::size_t HtmlNestingLimiter::kept_after(const std::string& name) const {
    // The ends the parser implies, where it surely implies them: only the innermost elements.
    std::size_t kept = open_.size();
    const auto end_if_top = [this, &kept](Names names) {
        if (kept > 0 && open_[kept - 1].kind == Kind::Html && is_in(open_[kept - 1].name, names))
            --kept;
    };
    if (is_in(name, kClosesParagraph))
        end_if_top({"p"});
    if (name == "li")
        end_if_top({"li"});
    if (is_in(name, {"dd", "dt"}))
        end_if_top({"dd", "dt"});
    if (is_in(name, kHeadings))
        end_if_top(kHeadings);
    if (is_in(name, {"option", "optgroup"}))
        end_if_top({"option"});
    if (is_in(name, {"td", "th", "tr", "tbody", "thead", "tfoot"}))
        end_if_top({"td", "th"});
    if (is_in(name, {"tr", "tbody", "thead", "tfoot"}))
        end_if_top({"tr"});
    if (is_in(name, {"tbody", "thead", "tfoot"}))
        end_if_top({"tbody", "thead", "tfoot"});
    if (name == "button")
        end_if_top({"button"});
    if (name != "col")
        end_if_top({"colgroup"});
    return kept;
}

bool HtmlNestingLimiter::end_tag(const Tag& tag) {
    const std::string& name = tag.name;
    if (open_.empty() || is_in(name, {"html", "body"}))
        return false;
    // The parser closes a foreign element only by a bare end tag: "</g>", not "</g >".
    if (open_.back().name == name && (open_.back().kind == Kind::Html || tag.is_bare)) {
        open_.pop_back();
        return true;
    }
    if (open_.back().kind != Kind::Html) {
        // A foreign end tag closes the nearest element of its name, wherever it is.
        mark_unsure();
        return false;
    }
    if (is_in(name, kBlockEnds) || is_in(name, kHeadings))
        return close_across(name, kImpliedEnds);
    if (name == "td" || name == "th")
        return close_across(name, kImpliedEnds, {"tr"});
    if (name == "tr")
        return close_across(name, {"p", "li", "dd", "dt", "option", "td", "th"},
                            {"tbody", "thead", "tfoot", "table"});
    if (is_in(name, {"tbody", "thead", "tfoot", "caption"}))
        return close_across(name, {"p", "li", "dd", "dt", "option", "td", "th", "tr"}, {"table"});
    if (name == "table")
        return close_across(name, {"p", "li", "dd", "dt", "option", "td", "th", "tr", "tbody",
                                   "thead", "tfoot", "caption", "colgroup"});
    return false;
}

bool HtmlNestingLimiter::close_across(std::string_view name, Names across, Names below) {
    std::size_t i = open_.size();
    while (i > 0) {
        const Open& open = open_[i - 1];
        if (open.kind != Kind::Html)
            return false;
        if (open.name == name)
            break;
        if (!is_in(open.name, across))
            return false;
        --i;
    }
    if (i == 0)
        return false;
    if (below.size() > 0 &&
        (i < 2 || open_[i - 2].kind != Kind::Html || !is_in(open_[i - 2].name, below)))
        return false;
    open_.resize(i - 1);
    return true;
}

bool HtmlNestingLimiter::top_is(Names names) const {
    return !open_.empty() && open_.back().kind == Kind::Html && is_in(open_.back().name, names);
}

void HtmlNestingLimiter::mark_unsure() {
    for (std::size_t i = open_.size(); i > 0; --i) {
        Open& open = open_[i - 1];
        if (open.kind == Kind::Html || open.unsure_below)
            return;
        open.kind = Kind::Unsure;
        open.unsure_below = true;
    }
}

void HtmlNestingLimiter::drop() {
    ++left_out_;
    // A '<' of text just before would start a tag with what follows.
    if (!out_.empty() && out_.back() == '<') {
        out_.pop_back();
        out_ += "&lt;";
    }
}

void HtmlNestingLimiter::add_closed(const Tag& tag, std::size_t at) {
    if (admit_start(tag, open_.size(), false))
        emit_start(tag, at);
    else
        drop();
}

StyleMatchCost::Place HtmlNestingLimiter::place(std::size_t kept, std::size_t made) const {
    // Below the html and body elements the parser adds, and the formatting elements it
    // re-creates.
    return StyleMatchCost::Place{
        .kept = kept, .made = made, .reopened = kParserElements - 1 + formatting_.size()};
}

bool HtmlNestingLimiter::admit(const StyleMatchCost::Element* keyed,
                               StyleMatchCost::Place place,
                               bool opens,
                               std::size_t added) {
    const std::size_t count = added + place.made + (keyed ? 1 : 0);
    if (count == 0)
        return true;
    if (elements_ + count > limits_.elements || style_spent_)
        return false;
    const StyleMatchCost::Element made{.has_every_key = true};
    const StyleMatchCost::Place beside{.kept = place.kept, .reopened = place.reopened};
    const double work =
        static_cast<double>(added + place.made) * match_cost_.element_cost(made, beside) +
        (keyed ? match_cost_.element_cost(*keyed, place) : 0);
    if (style_work_ + work > limits_.style_work) {
        style_spent_ = true;
        return false;
    }
    elements_ += count;
    style_work_ += work;
    for (std::size_t i = 0; i < added; ++i)
        match_cost_.add_element(made, beside, false);
    if (keyed)
        match_cost_.add_element(*keyed, place, opens);
    return true;
}

bool HtmlNestingLimiter::admit_element(std::size_t count) {
    return admit(nullptr, place(open_.size()), false, count);
}

bool HtmlNestingLimiter::admit_comment() {
    const StyleMatchCost::Element comment{.tag = "!"};
    return admit(&comment, place(open_.size()), false, 0);
}

StyleMatchCost::Element HtmlNestingLimiter::element_of(const Tag& tag) const {
    StyleMatchCost::Element element{.tag = tag.name};
    // A character reference reads otherwise than written: such an element may carry any key.
    element.has_every_key = (tag.id && tag.id->find('&') != std::string_view::npos) ||
                            (tag.classes && tag.classes->find('&') != std::string_view::npos);
    if (tag.id)
        element.id = std::string(*tag.id);
    for (std::size_t from = 0; tag.classes && from < tag.classes->size();) {
        const std::size_t start = tag.classes->find_first_not_of(" \t\n\f\r", from);
        if (start == std::string_view::npos)
            break;
        std::size_t end = tag.classes->find_first_of(" \t\n\f\r", start);
        if (end == std::string_view::npos)
            end = tag.classes->size();
        element.classes.emplace_back(tag.classes->substr(start, end - start));
        from = end;
    }
    return element;
}

void HtmlNestingLimiter::emit_start(const Tag& tag, std::size_t at) {
    std::size_t bytes = 0;
    for (const auto& [from, to] : tag.styles)
        bytes += to - from;
    if (style_attribute_bytes_ + bytes <= limits_.style_attribute_bytes) {
        style_attribute_bytes_ += bytes;
        emit_tag(tag, at);
        return;
    }
    // A blank in place of each, so that no '/' before it comes to close the tag.
    std::size_t from = at;
    for (const auto& [start, end] : tag.styles) {
        out_.append(html_.substr(from, start - from));
        out_ += ' ';
        from = end;
    }
    out_.append(html_.substr(from, tag.end - from));
}

bool HtmlNestingLimiter::admit_start(const Tag& tag, std::size_t kept, bool opens) {
    const std::string& name = tag.name;
    // The element, what the parser adds of itself around it (the form, rules and field of an
    // <isindex>; the section, row or column group a table part needs), ...
    const std::vector<std::string_view> parts = implied_parts(name, kept);
    const std::size_t elements = name == "isindex" ? 4 : 0;
    // ... the copies ending the <a> or <nobr> still open, ...
    const std::size_t ended = is_in(name, {"a", "nobr"}) ? formatting_.last(name) : npos;
    const Ending ending = ended == npos ? Ending{} : this->ending(ended);
    // ... and the formatting elements it re-creates, those it closes itself included.
    const bool reopens = !is_in(name, kNoReopening);
    const std::size_t reopened = reopens ? formatting_.closed_above(start_closes_) : 0;
    const StyleMatchCost::Element element = element_of(tag);
    if (!admit(&element, place(kept, parts.size()), opens, elements + ending.copies + reopened))
        return false;
    if (ending.removes)
        formatting_.remove(ended);
    formatting_.close_above(start_closes_);
    if (reopens)
        formatting_.reopen(kept);
    open_.resize(kept);
    for (std::string_view part : parts)
        open_.push_back(Open{std::string(part), Kind::Html, false, left_out_});
    return true;
}

std::vector<std::string_view> HtmlNestingLimiter::implied_parts(const std::string& name,
                                                                std::size_t kept) const {
    // The parser ends the parts the tag cannot go in (a cell before a row, a row before a
    // column), down to the one that holds it, and adds what lies between. Elements it moved
    // out of the table, above it on the stack, do not count.
    const auto holder = [this, kept](Names holders) {
        for (std::size_t i = kept; i > 0; --i) {
            const Open& open = open_[i - 1];
            if (open.kind == Kind::Html && is_in(open.name, holders))
                return std::string_view(open.name);
        }
        return std::string_view();
    };
    if (is_in(name, {"td", "th"})) {
        const std::string_view found = holder({"tr", "tbody", "thead", "tfoot", "table"});
        if (found == "table")
            return {"tbody", "tr"};
        if (is_in(found, {"tbody", "thead", "tfoot"}))
            return {"tr"};
    } else if (name == "tr" && holder({"tbody", "thead", "tfoot", "table"}) == "table") {
        return {"tbody"};
    } else if (name == "col" && holder({"colgroup", "table"}) == "table") {
        return {"colgroup"};
    }
    return {};
}

void HtmlNestingLimiter::take_end_tag(const Tag& tag, std::size_t at) {
    const std::size_t closes = formatting_.size() == 0 ? npos : closed_by_end(tag);
    // Foreign content hands such an end tag to the HTML rules, once past its own elements.
    const std::size_t ended = is_in(tag.name, kFormatting) ? formatting_.last(tag.name) : npos;
    const Ending ending = ended == npos ? Ending{} : this->ending(ended);
    if (!admit_element(ending.copies)) {
        // Past the caps the formatting element stays open rather than copied.
        drop();
        return;
    }
    if (ending.removes)
        formatting_.remove(ended);
    if (end_tag(tag)) {
        emit_tag(tag, at);
        formatting_.close_above(closes);
        return;
    }
    if (!is_in(tag.name, {"p", "br"})) {
        // The parser may ignore an end tag that closes nothing here, keeping a copy of its
        // stack of open elements with the error it reports (600 MB for 300,000 stray end tags
        // under 250 open elements): such an end tag counts as an element.
        if (elements_ >= limits_.elements) {
            drop();
            return;
        }
        ++elements_;
        emit_tag(tag, at);
        formatting_.close_above(closes);
        return;
    }
    // A stray </p> or </br> is a new element to the parser: an empty paragraph, or a line
    // break after the formatting elements it re-creates.
    const std::size_t reopened = tag.name == "br" ? formatting_.closed_above(npos) : 0;
    if (!admit_element(1 + reopened)) {
        drop();
        return;
    }
    if (reopened > 0)
        formatting_.reopen(open_.size());
    emit_tag(tag, at);
}

bool HtmlNestingLimiter::reopen_formatting() {
    const std::size_t closed = formatting_.closed_above(npos);
    if (!admit_element(closed))
        return false;
    formatting_.reopen(open_.size());
    return true;
}

HtmlNestingLimiter::Ending HtmlNestingLimiter::ending(std::size_t entry) const {
    // The parser ignores the end tag where an element that bounds its scope lies above the
    // formatting element, and keeps it on its list past the rounds.
    std::size_t blocks = 0;
    for (std::size_t i = formatting_[entry].level; i < open_.size(); ++i) {
        const Open& open = open_[i];
        if (open.kind != Kind::Html)
            return Ending{kAdoptionRounds * (1 + kAdoptionCopies), false};
        if (is_in(open.name, kScopeBoundaries))
            return Ending{0, false};
        if (!is_in(open.name, kFormatting))
            ++blocks;
    }
    const std::size_t inside = formatting_.size() - entry - 1;
    return Ending{std::min(blocks, kAdoptionRounds) * (1 + std::min(inside, kAdoptionCopies)),
                  blocks < kAdoptionRounds};
}

std::size_t HtmlNestingLimiter::closed_by_start(const Tag& tag) const {
    const std::string& name = tag.name;
    if (is_in(name, {"frameset", "rb", "rp", "rt", "rtc"}) ||
        (name == "a" && formatting_.last("a") != npos))
        return 0;
    std::size_t lowest = npos;
    const auto closes = [this, &lowest](Names names) {
        lowest = std::min(lowest, lowest_open(names));
    };
    if (is_in(name, kClosesParagraph) || is_in(name, {"table", "isindex"}))
        closes({"p"});
    if (name == "li")
        closes({"li"});
    if (is_in(name, {"dd", "dt"}))
        closes({"dd", "dt"});
    if (is_in(name, kHeadings))
        closes(kHeadings);
    if (is_in(name, {"option", "optgroup"}))
        closes({"option"});
    if (is_in(name, kTableParts) || name == "table")
        closes({"table"});
    if (name == "button")
        closes({"button"});
    if (name == "nobr")
        closes({"nobr"});
    if (is_in(name, {"select", "input", "keygen", "textarea"}))
        closes({"select"});
    return lowest;
}

std::size_t HtmlNestingLimiter::closed_by_end(const Tag& tag) const {
    const std::string& name = tag.name;
    if (context() != Context::Html || is_in(name, kFormatting))
        return 0;
    if (is_in(name, {"html", "body", "br", "form"}))
        return npos;
    if (is_in(name, kTableParts) || name == "table")
        return std::min(lowest_open({"table"}), lowest_open({name}));
    if (is_in(name, kHeadings))
        return lowest_open(kHeadings);
    if (is_unknown(name)) {
        // The parser tells tags it does not know apart by no name: the end tag of one closes
        // any.
        for (std::size_t i = 0; i < open_.size(); ++i) {
            if (open_[i].kind != Kind::Svg && open_[i].kind != Kind::Math &&
                is_unknown(open_[i].name))
                return i;
        }
        return npos;
    }
    return lowest_open({name});
}

std::size_t HtmlNestingLimiter::lowest_open(Names names) const {
    for (std::size_t i = 0; i < open_.size(); ++i) {
        if (open_[i].kind != Kind::Svg && open_[i].kind != Kind::Math &&
            is_in(open_[i].name, names))
            return i;
    }
    return npos;
}

bool HtmlNestingLimiter::admit_style(const StyleSheetLimiter::Sheet& sheet) {
    // Selectors already in are tried against the elements to come: a sheet may take only its
    // share while the page has few elements yet.
    std::size_t bytes = 0;
    for (const StyleSheetLimiter::Selector& selector : sheet.selectors)
        bytes += selector.bytes;
    const double work = match_cost_.selectors_cost(sheet.selectors, kStyleReserve);
    if (style_bytes_ + bytes > limits_.style_bytes || style_work_ + work > limits_.style_work)
        return false;
    style_bytes_ += bytes;
    style_work_ += work;
    match_cost_.add_selectors(sheet.selectors);
    return true;
}

bool HtmlNestingLimiter::add_text(std::string_view text) {
    if (text.empty())
        return true;
    if (text.find_first_not_of(" \t\n\f\r") != std::string_view::npos) {
        // Text ends a column group.
        if (top_is({"colgroup"}))
            open_.pop_back();
        close_table_cut_short();
    }
    // Past the caps the page ends where the parser would re-create formatting elements.
    return reopen_formatting() && append_text(text);
}

void HtmlNestingLimiter::close_table_cut_short() {
    // The parser moves text that stands in a table outside a cell to above the table. Where
    // the table's rows and cells were left out, their text follows the table instead, in the
    // page's order.
    if (!top_is({"table", "tbody", "thead", "tfoot", "tr", "colgroup"}))
        return;
    std::size_t table = open_.size();
    while (table > 0 && !(open_[table - 1].kind == Kind::Html && open_[table - 1].name == "table"))
        --table;
    if (table == 0 || open_[table - 1].left_out_before == left_out_)
        return;
    out_ += "</table>";
    open_.resize(table - 1);
    formatting_.close_above(table - 1);
}

bool HtmlNestingLimiter::append_text(std::string_view text) {
    // Each character may be a node of its own, a later sibling to the walks from the last child.
    const double nodes = static_cast<double>(text.size());
    const double work = match_cost_.nodes_cost(nodes, open_.size());
    if (style_work_ + work > limits_.style_work)
        return false;
    style_work_ += work;
    match_cost_.add_nodes(nodes, open_.size());
    const std::size_t room = limits_.text_bytes - text_bytes_;
    if (text.size() <= room) {
        out_.append(text);
        text_bytes_ += text.size();
        return true;
    }
    // Cut before a character, not inside one.
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    out_.append(text.substr(0, cut));
    text_bytes_ = limits_.text_bytes;
    return false;
}

void HtmlNestingLimiter::push(const Tag& tag, std::size_t at, Kind kind, std::size_t kept) {
    if (kept + implied_parts(tag.name, kept).size() >= limits_.depth ||
        !admit_start(tag, kept, true)) {
        drop();
        return;
    }
    emit_start(tag, at);
    const bool unsure_below =
        kind == Kind::Unsure &&
        (open_.empty() || open_.back().kind == Kind::Html || open_.back().unsure_below);
    open_.push_back(Open{tag.name, kind, unsure_below, left_out_});
    if (kind != Kind::Svg && kind != Kind::Math && is_in(tag.name, kFormatting))
        formatting_.add(tag.name, tag.attributes, open_.size());
}

std::size_t HtmlNestingLimiter::open_tables() const {
    return static_cast<std::size_t>(std::count_if(open_.begin(), open_.end(), [](const Open& open) {
        return open.kind == Kind::Html && open.name == "table";
    }));
}

bool HtmlNestingLimiter::any_open(std::string_view name) const {
    return std::any_of(open_.begin(), open_.end(),
                       [name](const Open& open) { return open.name == name; });
}

}  // namespace lx
