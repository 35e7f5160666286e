// Any bytes as a page cut at small caps (taken from the first bytes): the tree the HTML parser
// builds from the result stays within twice the nesting bound and holds no more elements, text
// and weighed style rules than the caps allow, as the web view relies on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gumbo.h>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/HtmlNestingLimiter.h"

namespace {

struct Parsed {
    std::size_t depth = 0;
    std::size_t elements = 0;
    std::size_t text_bytes = 0;
    std::size_t style_rules = 0;
};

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
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            ++counts.elements;
            children = &node->v.element.children;
        } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            const std::string_view text = node->v.text.text;
            const GumboNode* parent = node->parent;
            const bool in = parent && parent->type == GUMBO_NODE_ELEMENT;
            if (in && parent->v.element.tag == GUMBO_TAG_STYLE)
                counts.style_rules +=
                    static_cast<std::size_t>(std::count(text.begin(), text.end(), '{'));
            else if (!in || parent->v.element.tag != GUMBO_TAG_SCRIPT)
                counts.text_bytes += text.size();
        }
        for (unsigned i = 0; children && i < children->length; ++i)
            stack.push_back({static_cast<const GumboNode*>(children->data[i]), depth + 1});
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
    limits.style_work = input.byte() * 64u;
    const std::string limited = lx::HtmlNestingLimiter::limit(input.rest(), limits);
    LX_FUZZ_CHECK(limited.size() <= 4 * input.rest().size());
    const Parsed counts = parsed(limited);
    LX_FUZZ_CHECK(counts.depth <= 2 * limits.depth + 8);
    // A NUL or a few entities read as up to three times their bytes.
    LX_FUZZ_CHECK(counts.text_bytes <= 3 * limits.text_bytes);
    // The parser adds html, head and body; every other element it builds, the formatting
    // elements it re-creates and copies and the table parts it implies included, is counted.
    LX_FUZZ_CHECK(counts.elements <= limits.elements + 3);
    LX_FUZZ_CHECK(counts.style_rules * counts.elements <= limits.style_work);
    return 0;
}
