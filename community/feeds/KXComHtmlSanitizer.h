#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Cuts the HTML of a rich post down to what a post body may hold. Post bodies are other users'
// content, so the result is rebuilt from an allow-list rather than patched: text, the document
// tags (html, head, body), basic formatting (p, br, b, strong, i, em, u, h1-h6, ul, ol, li,
// blockquote, span, div), links (a href) and pictures (img src, alt) whose addresses are http
// or https; a picture's host may not be a loopback, link-local or private address (in an IPv6
// form that carries one too) nor one no internet host has (multicast, broadcast, reserved),
// since every reader's device would fetch it. Every other tag goes while its text stays; script,
// style, frames, objects and the like go with all they hold. No attribute but those named survives
// (no event handler, no style), so no script can come back through the result.
//
// Text is passed on with '<' and '>' escaped and every '&' that starts no character reference
// escaped, so the result's only markup is the tags written here. Tags are closed in order and
// every tag still open at the end is closed. One linear pass over at most kMaxInputBytes of
// input (the rest is dropped), nesting at most kMaxDepth deep: hostile input cannot make it
// slow.
class KXComHtmlSanitizer {
public:
    static constexpr std::size_t kMaxInputBytes = 256 * 1024;
    static constexpr std::size_t kMaxDepth = 64;

    KXComHtmlSanitizer() = delete;

    static std::string sanitize(std::string_view html);
};
