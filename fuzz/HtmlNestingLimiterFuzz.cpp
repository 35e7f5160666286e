// Any bytes as a page cut at small caps (taken from the first bytes): the tree the HTML parser
// builds from the result stays within twice the nesting bound and holds no more elements, text,
// style bytes and matching work than the caps allow, as the web view relies
// on; every style sheet in it is within the bounds of its selectors.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gumbo.h>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/HtmlNestingLimiter.h"
#include "platform/foundation/StyleMatchCost.h"
#include "platform/foundation/StyleSheetLimiter.h"

namespace {

struct Parsed {
    std::size_t depth = 0;
    std::size_t elements = 0;
    std::size_t text_bytes = 0;
    std::size_t style_attribute_bytes = 0;
    std::vector<std::string> sheets;
    // The nodes below the body in document order, as selectors see them: elements (comments
    // among them) and text by its bytes, each with the open elements it lies in.
    struct Node {
        lx::StyleMatchCost::Element element;
        std::size_t text_bytes = 0;
        std::size_t kept = 0;
    };
    std::vector<Node> styled;
};

std::string name_of(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return std::string(name.data, name.length);
}

lx::StyleMatchCost::Element styled(const GumboElement& element) {
    lx::StyleMatchCost::Element seen{.tag = name_of(element)};
    if (const GumboAttribute* id = gumbo_get_attribute(&element.attributes, "id"))
        seen.id = id->value;
    if (const GumboAttribute* classes = gumbo_get_attribute(&element.attributes, "class")) {
        const std::string_view names = classes->value;
        for (std::size_t from = 0; from < names.size();) {
            const std::size_t start = names.find_first_not_of(" \t\n\f\r", from);
            if (start == std::string_view::npos)
                break;
            const std::size_t end = std::min(names.find_first_of(" \t\n\f\r", start), names.size());
            seen.classes.emplace_back(names.substr(start, end - start));
            from = end;
        }
    }
    return seen;
}

// The parsed tree, walked without recursion.
Parsed parsed(const std::string& html) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    Parsed counts;
    struct Entry {
        const GumboNode* node;
        std::size_t depth;
    };
    std::vector<Entry> stack{{output->document, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        counts.depth = std::max(counts.depth, depth);
        // Below the html and body elements the parser adds.
        const std::size_t kept = depth > 3 ? depth - 3 : 0;
        if (node->type == GUMBO_NODE_COMMENT && depth > 2)
            counts.styled.push_back({.element = {.tag = "!"}, .kept = kept});
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboElement& element = node->v.element;
            ++counts.elements;
            children = &element.children;
            if (const GumboAttribute* style = gumbo_get_attribute(&element.attributes, "style"))
                counts.style_attribute_bytes += std::string_view(style->value).size();
            if (depth > 2)
                counts.styled.push_back({.element = styled(element), .kept = kept});
        } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            const std::string_view text = node->v.text.text;
            const GumboNode* parent = node->parent;
            const bool in = parent && parent->type == GUMBO_NODE_ELEMENT;
            if (depth > 2)
                counts.styled.push_back({.text_bytes = text.size(), .kept = kept});
            if (in && parent->v.element.tag == GUMBO_TAG_STYLE)
                counts.sheets.emplace_back(text);
            else if (!in || parent->v.element.tag != GUMBO_TAG_SCRIPT)
                counts.text_bytes += text.size();
        }
        for (unsigned i = children ? children->length : 0; i > 0; --i)
            stack.push_back({static_cast<const GumboNode*>(children->data[i - 1]), depth + 1});
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    lx::HtmlNestingLimiter::Limits limits;
    limits.depth = 1 + input.byte() % 16;
    limits.elements = input.byte() * 4u;
    limits.text_bytes = input.byte() * 16u;
    limits.style_work = input.byte() * 4096.0;
    limits.style_bytes = input.byte() * 16u;
    limits.style_attribute_bytes = input.byte() * 16u;
    const std::string limited = lx::HtmlNestingLimiter::limit(input.rest(), limits);
    LX_FUZZ_CHECK(limited.size() <= 4 * input.rest().size());
    const Parsed counts = parsed(limited);
    LX_FUZZ_CHECK(counts.depth <= 2 * limits.depth + 8);
    // The parser adds html, head and body; every other element it builds, the formatting
    // elements it re-creates and copies and the table parts it implies included, is counted.
    LX_FUZZ_CHECK(counts.elements <= limits.elements + 3);
    // A NUL or a few entities read as up to three times their bytes.
    LX_FUZZ_CHECK(counts.text_bytes <= 3 * limits.text_bytes);
    LX_FUZZ_CHECK(counts.style_attribute_bytes <= 3 * limits.style_attribute_bytes);
    std::size_t style_bytes = 0;
    lx::StyleMatchCost cost;
    for (const std::string& sheet : counts.sheets) {
        const lx::StyleSheetLimiter::Sheet read = lx::StyleSheetLimiter::limit(sheet);
        LX_FUZZ_CHECK(read.text == sheet);
        for (const lx::StyleSheetLimiter::Selector& selector : read.selectors)
            style_bytes += selector.bytes;
        cost.add_selectors(read.selectors);
    }
    LX_FUZZ_CHECK(style_bytes <= limits.style_bytes);
    double work = 0;
    for (const Parsed::Node& node : counts.styled) {
        const lx::StyleMatchCost::Place place{.kept = node.kept, .reopened = 2};
        if (node.text_bytes > 0) {
            work += cost.nodes_cost(static_cast<double>(node.text_bytes), node.kept);
            cost.add_nodes(static_cast<double>(node.text_bytes), node.kept);
        } else {
            work += cost.element_cost(node.element, place);
            cost.add_element(node.element, place, node.element.tag != "!");
        }
    }
    LX_FUZZ_CHECK(work <= limits.style_work);
    return 0;
}
