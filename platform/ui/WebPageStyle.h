#pragma once

namespace lx {

// The style sheet every page starts from (the browser's own defaults): which elements are
// blocks, the margins of paragraphs, headings and lists, table display, what is never shown
// (head, script, style), and how links look.
extern const char* const kWebPageMasterStyle;

}  // namespace lx
