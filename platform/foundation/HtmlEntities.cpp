/*
 * References are decoded by wrapping the fragment in a small document, letting the Gumbo parser
 * read it and taking the decoded text back out of the tree. Text goes inside a title element,
 * whose content Gumbo reads with references and without tags; an attribute value goes into an
 * anchor's href. Each parse output is owned by a unique_ptr whose deleter frees the whole tree
 * when the call returns.
 */
#include "platform/foundation/HtmlEntities.h"

#include <memory>

#include <gumbo.h>

namespace lx {

namespace {

struct GumboOutputDeleter {
    void operator()(GumboOutput* output) const {
        // The output is freed with the same options it was parsed with.
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};
using ParsedHtml = std::unique_ptr<GumboOutput, GumboOutputDeleter>;

ParsedHtml parse_html(const std::string& html) {
    return ParsedHtml(gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()));
}

// with_each_replaced("a<b", '<', "&lt;") gives "a&lt;b".
std::string with_each_replaced(std::string_view text, char from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

// The first element of the tag in document order, or null.
const GumboNode* first_element(const GumboNode* node, GumboTag tag) {
    // Only documents and elements hold children; text and comment nodes end the search.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
        return nullptr;
    if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag)
        return node;
    // A document's children and an element's children sit in different members of the node's
    // union.
    const GumboVector& children =
        node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        if (auto found = first_element(static_cast<const GumboNode*>(children.data[i]), tag))
            return found;
    }
    return nullptr;
}

}  // namespace

std::string HtmlEntities::decode_text(std::string_view text) {
    // With no '&' there is no reference to read, so no parse is needed.
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    // A title's content is text with references read and no tags, whatever it holds once its
    // own "<" are references too.
    auto output = parse_html("<title>" + with_each_replaced(text, '<', "&lt;") + "</title>");
    const GumboNode* title = first_element(output->document, GUMBO_TAG_TITLE);
    std::string decoded;
    if (!title)
        return decoded;
    const GumboVector& children = title->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        auto child = static_cast<const GumboNode*>(children.data[i]);
        // Runs of blanks come as whitespace nodes; skipping them would drop the spaces between
        // words.
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
            decoded += child->v.text.text;
    }
    return decoded;
}

std::string HtmlEntities::decode_attribute(std::string_view value) {
    if (value.find('&') == std::string_view::npos)
        return std::string(value);
    // Each '"' becomes "&quot;" so it cannot end the attribute: x"y&amp; goes in as x&quot;y&amp;
    // and comes out as x"y&.
    auto output = parse_html("<a href=\"" + with_each_replaced(value, '"', "&quot;") + "\">");
    const GumboNode* anchor = first_element(output->document, GUMBO_TAG_A);
    if (!anchor)
        return {};
    const GumboAttribute* href = gumbo_get_attribute(&anchor->v.element.attributes, "href");
    // A missing href answers an empty string.
    return href ? std::string(href->value) : std::string();
}

}  // namespace lx
