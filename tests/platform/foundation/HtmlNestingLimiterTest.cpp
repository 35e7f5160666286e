#include "platform/foundation/HtmlNestingLimiter.h"

#include <gtest/gtest.h>

#include <gumbo.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/StyleMatchCost.h"
#include "platform/foundation/StyleSheetLimiter.h"

using lx::HtmlNestingLimiter;

namespace {

constexpr std::size_t kBound = 32;

// The deepest element of the tree the parser builds from the page, walked without recursion.
std::size_t parsed_depth(const std::string& html) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    std::size_t deepest = 0;
    std::vector<std::pair<const GumboNode*, std::size_t>> stack{{output->document, 0}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT)
            children = &node->v.document.children;
        else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
            children = &node->v.element.children;
        for (unsigned i = 0; children && i < children->length; ++i)
            stack.emplace_back(static_cast<const GumboNode*>(children->data[i]), depth + 1);
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return deepest;
}

// What the parser's tree of the page holds: its elements, its text and the rules of its style
// sheets (counted by their opening braces).
struct Parsed {
    std::size_t elements = 0;
    std::size_t text_bytes = 0;
    std::size_t style_rules = 0;
    // Parse errors: the parser keeps a copy of its stack of open elements with each.
    std::size_t errors = 0;
};

Parsed parsed(const std::string& html) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    Parsed counts;
    std::vector<const GumboNode*> stack{output->document};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            const std::string_view text = node->v.text.text;
            const GumboNode* parent = node->parent;
            if (parent && parent->type == GUMBO_NODE_ELEMENT &&
                parent->v.element.tag == GUMBO_TAG_STYLE)
                counts.style_rules +=
                    static_cast<std::size_t>(std::count(text.begin(), text.end(), '{'));
            else
                counts.text_bytes += text.size();
        }
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            ++counts.elements;
            children = &node->v.element.children;
        }
        for (unsigned i = 0; children && i < children->length; ++i)
            stack.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    counts.errors = output->errors.length;
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return counts;
}

std::string repeated(const std::function<std::string(int)>& piece, int times) {
    std::string html;
    for (int i = 0; i < times; ++i)
        html += piece(i);
    return html;
}

std::string id(int i) {
    return std::to_string(i);
}

TEST(HtmlNestingLimiterTest, PagesWithinTheBoundPassUnchanged) {
    const std::vector<std::pair<const char*, std::string>> pages = {
        {"article",
         "<!DOCTYPE html><html><head><title>攻略 <b></title><style>p>b{color:red}</style>"
         "</head><body><div class=\"a>b\" data-x='<div>'><h2>出装</h2><p>先<b>刷野</b>"
         "<br><img src=x><br/></p><!-- <div><div> --><ul><li>一<li>二</ul></div></body>"
         "</html>"},
        {"unclosed paragraphs", repeated([](int) { return "<p>段落"; }, 2000)},
        {"unclosed list items", "<ul>" + repeated([](int) { return "<li>项"; }, 2000) + "</ul>"},
        {"unclosed terms", "<dl>" + repeated([](int) { return "<dt>词<dd>义"; }, 2000)},
        {"items holding paragraphs",
         "<ol>" + repeated([](int) { return "<li><p>项</li>"; }, 2000) + "</ol>"},
        {"blocks ending their paragraphs",
         repeated([](int) { return "<div><p>字</div><h3><p>题</h3>"; }, 2000)},
        {"tables of unclosed cells",
         repeated([](int) { return "<table><tr><td>甲<td>乙<tr><th>丙</table>"; }, 1000)},
        {"rows closed over cells",
         "<table>" + repeated([](int) { return "<tr><td>甲<td><p>乙</tr>"; }, 2000) + "</table>"},
        {"headings", repeated([](int) { return "<h2>题<h3>小题"; }, 2000)},
        {"options", "<select>" + repeated([](int) { return "<option>甲"; }, 2000) + "</select>"},
        {"an icon of many paths",
         "<svg viewBox='0 0 9 9'>" +
             repeated([](int) { return "<path d='M0 0'/><g><circle/></g>"; }, 2000) + "</svg>"},
        {"scripts holding markup",
         repeated([](int) { return "<script>if(a<b)x='<div>';</script><style>a{}</style>"; },
                  1000)},
        {"an escaped script", "<script><!--<script>x</script>y--></script><div>z</div>"},
        {"comments",
         repeated([](int) { return "<!--<div>--><!--><!---><!--a--!><div></div>"; }, 2000)},
        {"text areas and titles",
         repeated([](int) { return "<textarea><div></textarea><title><p></title>"; }, 2000)},
        {"bogus markup",
         repeated([](int) { return "<?x <div>?></ <div>><!x <div>>a < b "; }, 2000)},
    };
    for (const auto& [name, page] : pages)
        EXPECT_TRUE(HtmlNestingLimiter::limit(page, {.depth = kBound}) == page) << name;
}

// Whatever the page, the parser's tree of the result is within twice the bound (a table adds
// a section and a row of its own) and the page's last text is still there.
TEST(HtmlNestingLimiterTest, ParsedTreeStaysWithinTheBound) {
    const std::vector<std::pair<const char*, std::function<std::string(int)>>> pieces = {
        {"divs", [](int) { return "<div>"; }},
        {"spans", [](int) { return "<span>字"; }},
        {"self-closed divs", [](int) { return "<div/>"; }},
        {"stray end tags", [](int) { return "<div></span>"; }},
        {"end tags out of scope", [](int) { return "<div><object></div>"; }},
        {"misnested formatting", [](int) { return "<b><div></b>"; }},
        {"formatting reopened", [](int i) { return "<p><b id=" + id(i) + "></p>"; }},
        {"formatting carried over items", [](int i) { return "<li><b id=" + id(i) + "><li>"; }},
        {"nested links", [](int) { return "<a href=x><div>"; }},
        {"tables", [](int) { return "<table><td>"; }},
        {"tables with columns", [](int) { return "<table><col><td>"; }},
        {"rows outside a table", [](int) { return "<tr><p></tr><span>"; }},
        {"cells outside a table", [](int) { return "<td><li></td><ul>"; }},
        {"buttons", [](int) { return "<button><p>"; }},
        {"voids inside svg", [](int) { return "<svg><area>"; }},
        {"svg left by its end tag", [](int) { return "<svg><g></svg><x/>"; }},
        {"svg left by a div", [](int) { return "<svg><g><div></div><x/>"; }},
        {"svg integration points",
         [](int) { return "<svg><foreignObject><span></foreignObject><x/>"; }},
        {"math annotations", [](int) { return "<math><annotation-xml><g/>"; }},
        {"math annotations as html",
         [](int) { return "<math><annotation-xml encoding=text/html><g/>"; }},
        {"fonts in svg", [](int) { return "<svg><font><area>"; }},
        {"styles in a select", [](int) { return "<select><style></select><div>"; }},
        {"styles in svg", [](int) { return "<svg><style></svg><div>"; }},
        {"styles in a frameset", [](int) { return "<frameset><style></frameset><div>"; }},
        {"cdata in svg", [](int) { return "<svg><![CDATA[x]]><g>"; }},
        {"cdata in an annotation", [](int) { return "<math><annotation-xml><![CDATA[><div>"; }},
        {"escaped scripts", [](int) { return "<script><!--<script></script><div>"; }},
        {"bang comments", [](int) { return "<!--!><div>--><div>"; }},
        {"quoted '>'", [](int) { return "<div title='>'><div title=\">\">"; }},
        {"unquoted slashes", [](int) { return "<div a=b/><div/ >"; }},
        {"templates", [](int) { return "<template><col><xmp></template><div>"; }},
        {"html and body", [](int) { return "<html><body></body></html><div>"; }},
    };
    for (const auto& [name, piece] : pieces) {
        // A <style> whose select or svg was cut holds the page up to its end tag as its sheet.
        const std::string page = repeated(piece, 3000) + "</style>末尾";
        const std::string limited = HtmlNestingLimiter::limit(page, {.depth = kBound});
        EXPECT_LE(parsed_depth(limited), 2 * kBound + 8) << name;
        EXPECT_NE(limited.find("末尾"), std::string::npos) << name;
    }
}

// However wide the page, the parser's tree of the result holds no more elements, text and
// style rules (weighed by the elements they are matched against) than the caps allow.
TEST(HtmlNestingLimiterTest, WidePagesStayWithinTheCaps) {
    const std::string style = "<style>" +
                              repeated([](int i) { return ".c" + id(i) + " b{color:red}"; }, 3000) +
                              "</style>";
    const std::vector<std::pair<const char*, std::string>> pages = {
        {"spans", repeated([](int) { return "<span>字</span>"; }, 50'000)},
        {"line breaks", repeated([](int) { return "<br>字"; }, 50'000)},
        {"table cells", repeated([](int) { return "<table><td>字"; }, 50'000)},
        {"stray paragraph ends", repeated([](int) { return "</p>字"; }, 50'000)},
        {"stray line break ends", repeated([](int) { return "</br>字"; }, 50'000)},
        {"plain text", repeated([](int) { return "王者荣耀攻略 "; }, 100'000)},
        {"a style sheet before the elements",
         style + repeated([](int) { return "<b>字</b>"; }, 20'000)},
        {"style sheets after the elements",
         repeated([](int) { return "<b>字</b>"; }, 20'000) + style + style},
        // The parser re-creates every formatting element a block closed in the next block.
        {"formatting re-created by paragraphs",
         "<p>" + repeated([](int i) { return "<b a=" + id(i) + ">"; }, 250) + "x</p>" +
             repeated([](int) { return "<p>x</p>"; }, 20'000)},
        {"formatting re-created by blocks",
         "<p>" + repeated([](int i) { return "<b a=" + id(i) + ">"; }, 250) + "x</p>" +
             repeated([](int) { return "<div>x</div>"; }, 300'000)},
        // Each end tag the parser ignores is an error holding its stack of open elements.
        {"blocks under formatting left open",
         repeated([](int) { return "<b>"; }, 250) +
             repeated([](int) { return "<div>x</div>"; }, 30'000)},
        {"body ends under formatting left open",
         repeated([](int) { return "<b>"; }, 250) +
             repeated([](int) { return "</body>x"; }, 30'000)},
        {"blocks misnested under formatting", repeated([](int) { return "<b>"; }, 250) +
                                                  "<div><i></div>" +
                                                  repeated([](int) { return "</div>x"; }, 30'000)},
    };
    for (const auto& [name, page] : pages) {
        const Parsed counts = parsed(HtmlNestingLimiter::limit(page));
        // The parser adds html, head and body, and a section and a row to each table.
        EXPECT_LE(counts.elements,
                  HtmlNestingLimiter::kMaxElements + 3 + 2 * HtmlNestingLimiter::kMaxTableDepth)
            << name;
        EXPECT_LE(counts.text_bytes, HtmlNestingLimiter::kMaxTextBytes) << name;
        EXPECT_LE(counts.errors, 2 * HtmlNestingLimiter::kMaxElements) << name;
        EXPECT_GT(counts.text_bytes, 0u) << name;
    }
}

// What the parser's tree of the page asks of the layout library's styling: the style sheets,
// the bytes of the style attributes, and the nodes under the body in document order as
// selectors see them (text by its bytes, at most a node each).
struct Styled {
    struct Node {
        lx::StyleMatchCost::Element element;
        std::size_t text_bytes = 0;
        std::size_t kept = 0;  // the open elements it lies in
    };
    std::vector<std::string> sheets;
    std::size_t style_attribute_bytes = 0;
    std::vector<Node> nodes;
};

Styled styled(const std::string& html) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    Styled found;
    std::vector<std::pair<const GumboNode*, std::size_t>> stack{{output->document, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        // Below the html and body elements the parser adds.
        const std::size_t kept = depth > 3 ? depth - 3 : 0;
        if (node->type == GUMBO_NODE_COMMENT && depth > 2) {
            found.nodes.push_back({.element = {.tag = "!"}, .kept = kept});
            continue;
        }
        if ((node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) && depth > 2) {
            found.nodes.push_back(
                {.text_bytes = std::string_view(node->v.text.text).size(), .kept = kept});
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                                                        : &node->v.element.children;
        if (node->type == GUMBO_NODE_ELEMENT) {
            const GumboElement& element = node->v.element;
            if (element.tag == GUMBO_TAG_STYLE && children->length > 0)
                found.sheets.emplace_back(
                    static_cast<const GumboNode*>(children->data[0])->v.text.text);
            if (const GumboAttribute* style = gumbo_get_attribute(&element.attributes, "style"))
                found.style_attribute_bytes += std::string_view(style->value).size();
            if (depth > 2) {
                lx::StyleMatchCost::Element seen{.tag = gumbo_normalized_tagname(element.tag)};
                if (const GumboAttribute* id = gumbo_get_attribute(&element.attributes, "id"))
                    seen.id = id->value;
                if (const GumboAttribute* classes =
                        gumbo_get_attribute(&element.attributes, "class")) {
                    std::istringstream names(classes->value);
                    for (std::string name; names >> name;)
                        seen.classes.push_back(name);
                }
                found.nodes.push_back({.element = std::move(seen), .kept = kept});
            }
        }
        for (unsigned i = children->length; i > 0; --i)
            stack.emplace_back(static_cast<const GumboNode*>(children->data[i - 1]), depth + 1);
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return found;
}

// What matching the page's selectors against its elements costs, every sheet applied to
// every element as the layout library does.
double style_work(const Styled& found) {
    lx::StyleMatchCost cost;
    for (const std::string& sheet : found.sheets)
        cost.add_selectors(lx::StyleSheetLimiter::limit(sheet).selectors);
    double work = 0;
    for (const Styled::Node& node : found.nodes) {
        const lx::StyleMatchCost::Place place{.kept = node.kept, .reopened = 2};
        if (node.text_bytes > 0) {
            work += cost.nodes_cost(static_cast<double>(node.text_bytes), node.kept);
            cost.add_nodes(static_cast<double>(node.text_bytes), node.kept);
        } else {
            work += cost.element_cost(node.element, place);
            cost.add_element(node.element, place, node.element.tag != "!");
        }
    }
    return work;
}

// The text of the parser's tree, in document order, walked without recursion.
std::string parsed_text(const std::string& html) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    std::string text;
    std::vector<const GumboNode*> stack{output->document};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_TEXT)
            text += std::string(node->v.text.text) + " ";
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT)
            children = &node->v.document.children;
        else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
            children = &node->v.element.children;
        for (unsigned i = children ? children->length : 0; i > 0; --i)
            stack.push_back(static_cast<const GumboNode*>(children->data[i - 1]));
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return text;
}

// Past a cap a page's text reads in its order: the text of the table rows left out is not
// moved above their table, as the parser moves text that stands in a table outside a cell.
TEST(HtmlNestingLimiterTest, TextPastTheCapsStaysInOrder) {
    const std::string page =
        "<table>" + repeated([](int i) { return "<tr><td>行" + id(i) + "</td></tr>"; }, 60) +
        "</table>末尾";
    const std::string text = parsed_text(HtmlNestingLimiter::limit(page, {.elements = 100}));
    std::vector<int> rows;
    for (std::size_t at = text.find("行"); at != std::string::npos; at = text.find("行", at + 1))
        rows.push_back(std::stoi(text.substr(at + std::string("行").size())));
    std::vector<int> in_order(60);
    std::iota(in_order.begin(), in_order.end(), 0);
    EXPECT_EQ(rows, in_order);
    EXPECT_NE(text.find("末尾"), std::string::npos);
}

// A guide article of 9,990 paragraphs, under six rules that pick every second to every seventh
// by their place among their siblings.
std::string sibling_page(const std::string& pseudo_class) {
    std::string sheet;
    for (int every = 2; every <= 7; ++every)
        sheet += "p:" + pseudo_class + "(" + id(every) + "n+1){color:#c54}";
    return "<style>" + sheet + "</style>" + repeated([](int) { return "<p>x</p>"; }, 9'990);
}

// Long articles under ordinary sheets keep their markup whole: the style is priced at what
// litehtml does, not at what the selectors' shapes could cost.
TEST(HtmlNestingLimiterTest, ArticlesUnderOrdinarySheetsKeepTheirMarkup) {
    const std::vector<std::pair<const char*, std::string>> pages = {
        {"1,500 paragraphs under a reset rule and 50 descendant rules",
         "<style>*{margin:0;padding:0}" +
             repeated([](int i) { return ".c" + id(i) + " div p span{color:#333}"; }, 50) +
             "</style>" +
             repeated(
                 [](int i) {
                     return "<div class=c" + id(i % 50) + "><p>第" + id(i) +
                            "段<span>连招</span><a href=#>出装</a><b>要点</b><i>注</i></p></div>";
                 },
                 1'500) +
             "<p id=last>完</p>"},
        {"1,900 paragraphs under 1,042 class rules that match nothing",
         "<style>" + repeated([](int i) { return ".x" + id(i) + "{color:#333}"; }, 1'042) +
             "</style>" +
             repeated(
                 [](int i) {
                     return "<p>第" + id(i) +
                            "段<b>刷野</b><a href=#>出装</a><span>连招</span><i>注</i></p>";
                 },
                 1'900) +
             "<p id=last>完</p>"},
    };
    for (const auto& [name, page] : pages)
        EXPECT_TRUE(HtmlNestingLimiter::limit(page) == page) << name;
}

// Past the style work the page ends: the text of the paragraphs left out does not run
// together into one word as wide as the page, which the web view would scale the page down to.
TEST(HtmlNestingLimiterTest, PagesEndWhereTheStyleWorkRunsOut) {
    const std::string page = "<style>p:nth-of-type(2n+1){color:red}</style>" +
                             repeated([](int) { return "<p>x</p>"; }, 200);
    const std::string limited = HtmlNestingLimiter::limit(page, {.style_work = 20'000});
    EXPECT_LT(limited.size(), page.size());
    EXPECT_EQ(limited.find("xx"), std::string::npos) << limited;
    EXPECT_TRUE(limited.ends_with("<p>x</p>")) << limited;
}

// However costly the page's style, what its sheets and style attributes ask of the layout
// library stays within the caps: every selector within its bounds, the sheets' bytes, the
// style attributes' bytes and the work of matching the selectors against the elements.
TEST(HtmlNestingLimiterTest, StyleStaysWithinItsCost) {
    const std::string article = repeated(
        [](int i) { return "<p class=c" + id(i % 9) + ">出装思路与连招，第" + id(i) + "段</p>"; },
        1500);
    const std::vector<std::pair<const char*, std::string>> pages = {
        {"a selector of :not( nested 10,000 deep in an article",
         "<style>p" + repeated([](int) { return ":not("; }, 10'000) + "a" +
             repeated([](int) { return ")"; }, 10'000) + "{color:red}</style>" + article},
        {"200 selectors of 5,000 descendant parts",
         "<style>" +
             repeated(
                 [](int) { return repeated([](int) { return "div "; }, 5'000) + "{color:red}"; },
                 200) +
             "</style>" + article},
        {"400 rules for every element over 10,000 divs",
         "<style>" + repeated([](int) { return "*{color:red;margin:1px}"; }, 400) + "</style>" +
             repeated([](int) { return "<div>x</div>"; }, 10'000)},
        {"descendant combinators over elements 250 deep",
         "<style>x div div p{color:red}</style>" + repeated([](int) { return "<div>"; }, 250) +
             repeated([](int) { return "<p>x</p>"; }, 2'000)},
        {"20,000 selectors sharing 10 KB of declarations",
         "<style>" + repeated([](int i) { return ".s" + id(i) + ","; }, 20'000) + "p{" +
             repeated([](int) { return "color:red;"; }, 1'000) + "}</style>" + article},
        {"six :nth-of-type rules over 9,990 paragraphs", sibling_page("nth-of-type")},
        {"six :nth-last-of-type rules over 9,990 paragraphs", sibling_page("nth-last-of-type")},
        {"six :nth-child rules over 9,990 paragraphs", sibling_page("nth-child")},
        {"a :last-child rule over 9,990 paragraphs",
         "<style>p:last-child{color:red}</style>" +
             repeated([](int) { return "<p>x</p>"; }, 9'990)},
        {"a sheet after 9,990 paragraphs", repeated([](int) { return "<p>x</p>"; }, 9'990) +
                                               "<style>p:nth-last-child(2n+1){color:red}</style>"
                                               "<p>x</p>"},
        {"4 MB of style attributes", repeated(
                                         [](int) {
                                             return "<span style='" +
                                                    repeated([](int) { return "color:red;"; }, 40) +
                                                    "'>字</span>";
                                         },
                                         10'000)},
    };
    for (const auto& [name, page] : pages) {
        const Styled found = styled(HtmlNestingLimiter::limit(page));
        std::size_t style_bytes = 0;
        for (const std::string& sheet : found.sheets) {
            const lx::StyleSheetLimiter::Sheet read = lx::StyleSheetLimiter::limit(sheet);
            // Nothing of a sheet let through lies past the bounds of its selectors.
            EXPECT_TRUE(read.text == sheet) << name;
            for (const lx::StyleSheetLimiter::Selector& selector : read.selectors)
                style_bytes += selector.bytes;
        }
        EXPECT_LE(style_bytes, HtmlNestingLimiter::kMaxStyleBytes) << name;
        EXPECT_LE(found.style_attribute_bytes, HtmlNestingLimiter::kMaxStyleAttributeBytes) << name;
        EXPECT_LE(style_work(found), HtmlNestingLimiter::kMaxStyleWork) << name;
        EXPECT_FALSE(found.nodes.empty()) << name;
    }
}

TEST(HtmlNestingLimiterTest, CutsTagsPastTheBoundAndKeepsTheirText) {
    const std::string page = repeated([](int i) { return "<div>" + id(i); }, 40) +
                             repeated([](int) { return "</div>"; }, 40) + "<p>后</p>";
    const std::string limited = HtmlNestingLimiter::limit(page, {.depth = kBound});
    EXPECT_EQ(limited, repeated([](int i) { return "<div>" + id(i); }, 32) +
                           repeated([](int i) { return id(i + 32); }, 8) +
                           repeated([](int) { return "</div>"; }, 40) + "<p>后</p>");
    // A page that ends inside a tag loses only that tag, as the parser drops it.
    EXPECT_EQ(HtmlNestingLimiter::limit("<p>字</p><div class='x", {.depth = kBound}), "<p>字</p>");
}

}  // namespace
