#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/ActiveFormattingElements.h"
#include "platform/foundation/StyleMatchCost.h"
#include "platform/foundation/StyleSheetLimiter.h"

namespace lx {

// Cuts a page's elements at a nesting depth and a count before an HTML parser sees it. The parser
// (gumbo) and the layout library build, style, lay out, draw and free their trees by recursion, so
// a page nested a hundred thousand deep would end the process; cut here, its text still shows and
// only the tags past the bound are left out. Styling and laying out take time by the element (and
// by the word), and matching each element against each style selector: a page of a few
// megabytes of small elements would hold the main thread for seconds, so the elements the
// parser builds (the formatting elements it re-creates and the table parts it adds included),
// the text and what the style sheets and attributes cost are capped too. Style sheets are
// written back as StyleSheetLimiter reads them.
//
// One linear pass tokenizes the page as the HTML5 tokenizer does (comments, doctypes, quoted
// attributes that hold '>', the raw text of <script>, <style> and the like) and keeps a stack of
// the elements the parser will hold open: void elements stay out, the innermost paragraph, list
// item, option or table part closes where the parser surely implies its end, and an end tag
// closes its element when only such implied ends lie above it. Where the parser may do either
// (misnested tags, foreign content in <svg> and <math>) the element counts as still open: the
// count may run over the parser's depth, never under it but for the table sections and rows
// the parser adds of itself. A raw text element whose reading depends on the parser's state (a
// <style> inside a <select>) is left out, so both read what follows it as markup. Everything
// else passes through unchanged.
class HtmlNestingLimiter {
public:
    // Real pages nest a few dozen deep; well below where the layout library runs out of stack.
    static constexpr std::size_t kMaxDepth = 256;
    // The layout library lays out a table's cells several times over to size them, so its time
    // grows by a factor with each table nested in a cell: past this many a <table> tag is left
    // out and its cells join the enclosing table.
    static constexpr std::size_t kMaxTableDepth = 4;
    // Real articles hold a few thousand elements; past this many a start tag is left out and
    // its text stays (an end tag the parser would take for a new element too).
    static constexpr std::size_t kMaxElements = 10'000;
    // A long article is some tens of kilobytes of text; the page ends where its text (raw text
    // shown as such included, scripts and style sheets not) passes this.
    static constexpr std::size_t kMaxTextBytes = 256 * 1024;
    // What matching the style sheets' selectors against the elements costs the layout library
    // (StyleMatchCost, in its steps: about half a second in a Release build). The page ends
    // at an element or text past it; a style sheet past it, or past its share while fewer than
    // kStyleReserve elements are in, is left out whole.
    static constexpr double kMaxStyleWork = 32'000'000;
    static constexpr std::size_t kStyleReserve = 2'000;
    // Bytes of the style sheets' selectors, each with its copy of its rule's declarations: a
    // sheet past it is left out whole.
    static constexpr std::size_t kMaxStyleBytes = 256 * 1024;
    // Bytes of style attributes: past it an element keeps its other attributes.
    static constexpr std::size_t kMaxStyleAttributeBytes = 1024 * 1024;

    struct Limits {
        std::size_t depth = kMaxDepth;
        std::size_t elements = kMaxElements;
        std::size_t text_bytes = kMaxTextBytes;
        double style_work = kMaxStyleWork;
        std::size_t style_bytes = kMaxStyleBytes;
        std::size_t style_attribute_bytes = kMaxStyleAttributeBytes;
    };

    static std::string limit(std::string_view html);
    static std::string limit(std::string_view html, const Limits& limits);

private:
    // How the parser reads what an element holds: as HTML, as foreign content (<svg> or
    // <math>), or either, once the two may have parted.
    enum class Kind : std::uint8_t { Html, Svg, Math, Unsure };
    enum class Context : std::uint8_t { Html, Foreign, Unsure };
    struct Open {
        std::string name;
        Kind kind;
        // Whether every foreign element from here down to the nearest HTML one is Unsure.
        bool unsure_below;
        // How many tags had been left out when it opened.
        std::size_t left_out_before;
    };
    struct Tag {
        std::string name;
        bool is_end = false;
        bool self_closing = false;
        bool is_bare = false;  // nothing between the name and the '>'

        std::string_view attributes;      // as written, between the name and the '>'
        bool has_font_attribute = false;  // color, face or size
        std::optional<std::string_view> id;
        std::optional<std::string_view> classes;
        // Where each style attribute stands in the page: its first byte and the one past it.
        std::vector<std::pair<std::size_t, std::size_t>> styles;
        std::size_t end = 0;  // just past the '>'
    };

    HtmlNestingLimiter(std::string_view html, const Limits& limits);
    std::string run();

    // Reads the tag opening at `at`; false when the page ends inside it.
    bool read_tag(std::size_t at, Tag& tag) const;
    // Where the comment, doctype, CDATA section or other markup declaration opening at `at`
    // ends; `at` itself when the parser may read it either as a CDATA section or a comment.
    std::size_t declaration_end(std::size_t at) const;
    // Where the text of the raw text element just opened ends: its end tag, or the page's end.
    std::size_t raw_text_end(const std::string& name, std::size_t from) const;
    std::size_t script_end(std::size_t from) const;
    bool is_end_tag_at(std::size_t at, std::string_view name) const;

    Context context() const;
    void start_tag(const Tag& tag, std::size_t at);
    void html_start_tag(const Tag& tag, std::size_t at);
    // Whether the end tag closed an element.
    bool end_tag(const Tag& tag);
    // Pops the innermost elements down to and including the one named, when only those named
    // in `across` lie above it; false, popping nothing, otherwise.
    bool close_across(std::string_view name,
                      std::initializer_list<std::string_view> across,
                      std::initializer_list<std::string_view> below = {});
    bool top_is(std::initializer_list<std::string_view> names) const;
    // How many open elements stay once the parser ends those the start tag surely ends.
    std::size_t kept_after(const std::string& name) const;
    // The parser may have left foreign content: every foreign element down to the nearest HTML
    // one becomes Unsure.
    void mark_unsure();
    // What ending a formatting element may cost: the copies the parser makes of it, and
    // whether it surely leaves the parser's list of active formatting elements.
    struct Ending {
        std::size_t copies = 0;
        bool removes = false;
    };
    Ending ending(std::size_t entry) const;
    // The lowest open element the parser may close with all above it, at the tag; npos when
    // it closes none.
    std::size_t closed_by_start(const Tag& tag) const;
    std::size_t closed_by_end(const Tag& tag) const;
    std::size_t lowest_open(std::initializer_list<std::string_view> names) const;
    // Counts the element of a start tag with what the parser adds and re-creates at it, or
    // false past the caps; then ends the open elements past `kept` and opens the table parts
    // the parser adds.
    bool admit_start(const Tag& tag, std::size_t kept, bool opens);
    // The table parts the parser opens of itself before the start tag: a table's section and
    // row around a cell, its column group around a column.
    std::vector<std::string_view> implied_parts(const std::string& name, std::size_t kept) const;
    void take_end_tag(const Tag& tag, std::size_t at);
    // Counts the formatting elements the parser re-creates before text, or false past the
    // caps.
    bool reopen_formatting();
    // Adds the element and its tag to the result above the first `kept` open elements, or
    // drops the tag at the bound.
    void push(const Tag& tag, std::size_t at, Kind kind, std::size_t kept);
    void push(const Tag& tag, std::size_t at, Kind kind) { push(tag, at, kind, open_.size()); }
    // Leaves out the tag just read.
    void drop();
    // Adds a void or self-closed element, or drops its tag past the caps.
    void add_closed(const Tag& tag, std::size_t at);
    // Counts `added` elements the parser makes of itself beside the open elements (each
    // matched as if it had every key) and the start tag's `keyed` one, if any, at `place` (with
    // the table parts the parser adds above it), opened where `opens`; false, counting
    // nothing, past the caps.
    bool admit(const StyleMatchCost::Element* keyed,
               StyleMatchCost::Place place,
               bool opens,
               std::size_t added);
    bool admit_element(std::size_t count = 1);
    // Counts a comment, an element of its own to the layout library.
    bool admit_comment();
    // Where a node comes in below the first `kept` open elements.
    StyleMatchCost::Place place(std::size_t kept, std::size_t made = 0) const;
    // Counts a style sheet, or false past the caps.
    bool admit_style(const StyleSheetLimiter::Sheet& sheet);
    StyleMatchCost::Element element_of(const Tag& tag) const;
    // Adds a start tag, its style attributes left out past their cap.
    void emit_start(const Tag& tag, std::size_t at);
    // Adds a run of the page's own text as append_text does. Text the parser would move above
    // a table that lost tags first closes that table, so the page still reads in its order.
    bool add_text(std::string_view text);
    void close_table_cut_short();
    // Adds the text up to the cap; false, the page to end there, when the cap cuts it.
    bool append_text(std::string_view text);
    void emit_tag(const Tag& tag, std::size_t at) { out_.append(html_.substr(at, tag.end - at)); }
    bool any_open(std::string_view name) const;
    std::size_t open_tables() const;

    std::string_view html_;
    Limits limits_;
    std::size_t elements_ = 0;
    std::size_t text_bytes_ = 0;
    std::size_t style_bytes_ = 0;
    std::size_t style_attribute_bytes_ = 0;
    StyleMatchCost match_cost_;
    double style_work_ = 0;
    // Whether an element was left out for its style work: the page ends there.
    bool style_spent_ = false;
    std::size_t left_out_ = 0;
    std::vector<Open> open_;
    ActiveFormattingElements formatting_;
    // What the start tag being read closes (closed_by_start).
    std::size_t start_closes_ = 0;
    std::string out_;
    std::size_t pos_ = 0;
};

}  // namespace lx
