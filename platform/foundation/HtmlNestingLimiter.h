#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

// Cuts a page's elements at a nesting depth before an HTML parser sees it. The parser (gumbo)
// and the layout library build, style, lay out, draw and free their trees by recursion, so a
// page nested a hundred thousand deep would end the process; cut here, its text still shows and
// only the tags past the bound are left out.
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
    static constexpr std::size_t kMaxTableDepth = 8;

    static std::string limit(std::string_view html, std::size_t max_depth = kMaxDepth);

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
    };
    struct Tag {
        std::string name;
        bool is_end = false;
        bool self_closing = false;
        bool is_bare = false;  // nothing between the name and the '>'

        bool has_font_attribute = false;  // color, face or size
        std::size_t end = 0;              // just past the '>'
    };

    HtmlNestingLimiter(std::string_view html, std::size_t max_depth);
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
    void end_tag(const Tag& tag);
    // Pops the innermost elements down to and including the one named, when only those named
    // in `across` lie above it; false, popping nothing, otherwise.
    bool close_across(std::string_view name,
                      std::initializer_list<std::string_view> across,
                      std::initializer_list<std::string_view> below = {});
    bool top_is(std::initializer_list<std::string_view> names) const;
    void pop_if_top(std::initializer_list<std::string_view> names);
    // The parser may have left foreign content: every foreign element down to the nearest HTML
    // one becomes Unsure.
    void mark_unsure();
    // Adds the element and its tag to the result, or drops the tag at the bound.
    void push(const Tag& tag, std::size_t at, Kind kind);
    // Leaves out the tag just read.
    void drop();
    void emit_tag(const Tag& tag, std::size_t at) { out_.append(html_.substr(at, tag.end - at)); }
    bool any_open(std::string_view name) const;
    std::size_t open_tables() const;

    std::string_view html_;
    std::size_t max_depth_;
    std::vector<Open> open_;
    std::string out_;
    std::size_t pos_ = 0;
};

}  // namespace lx
