// Any bytes as a page cut at a small nesting bound (taken from the first byte): the tree the
// HTML parser builds from the result stays within twice the bound, as the web view relies on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gumbo.h>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/HtmlNestingLimiter.h"

namespace {

// The deepest element of the parsed tree, walked without recursion.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lx::fuzz::FuzzInput input(data, size);
    const std::size_t bound = 1 + input.byte() % 16;
    const std::string limited = lx::HtmlNestingLimiter::limit(input.rest(), bound);
    LX_FUZZ_CHECK(limited.size() <= 4 * input.rest().size());
    LX_FUZZ_CHECK(parsed_depth(limited) <= 2 * bound + 8);
    return 0;
}
