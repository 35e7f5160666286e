/*
 * Checks Url's parsing into scheme, user info, host, port, path, query and fragment, the string it
 * prints, and its helpers for percent-encoding, building queries, escaping and joining. Scheme and
 * host are lowercased, while user info and path keep their case. to_string must print something
 * that parses back to the same string.
 */
#include "platform/foundation/Url.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

TEST(Url, ParsesItsParts) {
    // The scheme and host are given in mixed case.
    auto url = Url::parse("HTTP://User@Example.COM:8080/a/b%20c?x=1&y=2#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "http");
    EXPECT_EQ(url->user_info(), "User");
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->port(), 8080);
    EXPECT_EQ(url->path(), "/a/b%20c");
    EXPECT_EQ(url->query(), "x=1&y=2");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_TRUE(url->is_web());
    EXPECT_EQ(url->to_string(), "http://User@example.com:8080/a/b%20c?x=1&y=2#top");

    auto bare = Url::parse("https://h");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->path(), "");
    // An absent port or query is an empty optional, not an empty value.
    EXPECT_FALSE(bare->port());
    EXPECT_FALSE(bare->query());

    auto ipv6 = Url::parse("http://[::1]:81/x");
    ASSERT_TRUE(ipv6);
    // An IPv6 host keeps its brackets.
    EXPECT_EQ(ipv6->host(), "[::1]");
    EXPECT_EQ(ipv6->port(), 81);

    auto mail = Url::parse("mailto:someone@example.com");
    ASSERT_TRUE(mail);
    EXPECT_FALSE(mail->is_web());
    // With no "//", everything after the scheme is the path.
    EXPECT_EQ(mail->path(), "someone@example.com");
}

TEST(Url, RejectsWhatIsNotAUrl) {
    // Rejected are a missing or badly started scheme, a space or control character, an
    // out-of-range or non-numeric port, an unclosed bracket, raw bytes above 0x7F, and a second
    // colon in the authority.
    for (const char* text :
         {"", "no scheme", "/relative/path", "://x", "1http://h", "http://h/a b", "http://h:99999/",
          "http://h:x/", "http://[::1/", "http://h/\xE7\x8E\x8B", "http://h/\n",
          "http://a:b:", "http://a:b:80/"})
        EXPECT_FALSE(Url::parse(text)) << text;
    // This parses, but as a URL that is not for the web; the next line's case has no host.
    EXPECT_FALSE(Url::parse("javascript:alert(1)")->is_web());
    EXPECT_FALSE(Url::parse("http:///path")->is_web());
}

TEST(Url, WhatItPrintsParsesBackTheSame) {
    // Edge cases: an empty port, an empty host with user info and port, two '@', a zero-padded
    // port, '?' inside the fragment, and an empty query and fragment.
    for (const char* text : {"http://a:", "http://u@:1", "http://a@b@c/p", "http://h:0080",
                             "http://[::1]:", "http://h#a?b", "x:", "http://h?#"}) {
        auto url = Url::parse(text);
        ASSERT_TRUE(url) << text;
        auto again = Url::parse(url->to_string());
        ASSERT_TRUE(again) << text;
        EXPECT_EQ(again->to_string(), url->to_string()) << text;
    }
}

TEST(Url, PercentEncodesAComponent) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Unreserved characters stay as they are. Everything else, including '%', '+' and NUL, becomes
    // %XX with uppercase hex.
    const Case cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"a+b=c&d", "a%2Bb%3Dc%26d"},
        {"/?#[]@", "%2F%3F%23%5B%5D%40"},
        {"100%", "100%25"},
        {"\xE7\x8E\x8B\xE8\x80\x85", "%E7%8E%8B%E8%80%85"},
        {std::string("\0\n", 2), "%00%0A"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Url::percent_encode(c.in), c.out) << c.in;
        EXPECT_EQ(Url::percent_decode(c.out), c.in) << c.out;
    }
    // Malformed escapes are left as they stand.
    EXPECT_EQ(Url::percent_decode("%zz%4"), "%zz%4");
    // '+' is not read as a space, and lowercase hex decodes.
    EXPECT_EQ(Url::percent_decode("a+b%2b"), "a+b+");
}

TEST(Url, BuildsQueriesEscapesAndJoins) {
    EXPECT_EQ(Url::build_query(
                  {{"client_id", "abc"}, {"keyword", "\xE6\x9D\x8E \xE7\x99\xBD"}, {"a&b", "1=2"}}),
              "client_id=abc&keyword=%E6%9D%8E%20%E7%99%BD&a%26b=1%3D2");
    EXPECT_EQ(Url::build_query({}), "");

    // Only characters not allowed in a URL are encoded, so the %20 already present is left intact.
    EXPECT_EQ(Url::escape_illegal("http://h/a b?q=\xE7\x8E\x8B&x=%20\"<>"),
              "http://h/a%20b?q=%E7%8E%8B&x=%20%22%3C%3E");

    // join leaves exactly one slash between base and path, dropping extras from both sides.
    EXPECT_EQ(Url::join("http://h/", "/a"), "http://h/a");
    EXPECT_EQ(Url::join("http://h", "a/b"), "http://h/a/b");
    EXPECT_EQ(Url::join("http://h:1//", "x?y=1"), "http://h:1/x?y=1");
    // An empty path leaves the base as it is.
    EXPECT_EQ(Url::join("http://h/", ""), "http://h/");
}

}  // namespace
}  // namespace lx
