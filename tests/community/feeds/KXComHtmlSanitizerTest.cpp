#include <gtest/gtest.h>

#include <string>

#include "community/feeds/KXComHtmlSanitizer.h"

namespace {

struct Case {
    const char* html;
    const char* clean;
};

TEST(KXComHtmlSanitizerTest, KeepsTextFormattingAndWebLinksAndPictures) {
    const Case cases[] = {
        {"<h3>野区改动</h3><p>红蓝buff<b>90秒</b>。</p>",
         "<h3>野区改动</h3><p>红蓝buff<b>90秒</b>。</p>"},
        {"<HTML><Body><P Class=x>a<BR/>b</p></BODY></html>",
         "<html><body><p>a<br>b</p></body></html>"},
        {"<ul><li><em>i</em><strong>s</strong><u>u</u></li></ul><ol><li>1</li></ol>",
         "<ul><li><em>i</em><strong>s</strong><u>u</u></li></ul><ol><li>1</li></ol>"},
        {"<blockquote><div><span>引用</span></div></blockquote>",
         "<blockquote><div><span>引用</span></div></blockquote>"},
        {"<a href=\"https://kx.example/t?topic_id=5c7a10000000000000000001&amp;x=1\" "
         "target=_blank>话题</a>",
         "<a href=\"https://kx.example/t?topic_id=5c7a10000000000000000001&amp;x=1\">话题</a>"},
        {"<a href=' HTTP://kx.example/a b '>x</a>", "<a href=\"http://kx.example/a%20b\">x</a>"},
        {"<img src=\"https://kx.example/p.png\" alt='图 \"1\"' width=1>",
         "<img src=\"https://kx.example/p.png\" alt=\"图 &quot;1&quot;\">"},
        // Text: character references stay, anything else that is markup is escaped.
        {"a &amp; b &#x4e2d; & c < d > e", "a &amp; b &#x4e2d; &amp; c &lt; d &gt; e"},
        // Open elements are closed, stray end tags dropped, crossed ones closed in order.
        {"<p><b>x</i></p></b><div>y", "<p><b>x</b></p><div>y</div>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KXComHtmlSanitizer::sanitize(c.html), c.clean) << c.html;
}

TEST(KXComHtmlSanitizerTest, DropsScriptsHandlersStylesAndOtherAddresses) {
    const Case cases[] = {
        {"a<script>alert('</p>')</script>b", "ab"},
        {"a<SCRIPT type=x>x</script >b<style>p{}</style>c", "abc"},
        {"<iframe src=https://e.example></iframe><object data=x><p>in</p></object>ok", "ok"},
        {"<svg onload=alert(1)><script>x</script></svg>after", "after"},
        {"<svg/>after", "after"},
        {"<p onclick=\"x()\" style=\"color:red\" onmouseover=y>t</p>", "<p>t</p>"},
        {"<a href=\"javascript:alert(1)\">j</a>", "j"},
        {"<a href=\"jav&#x61;script:alert(1)\">j</a>", "j"},
        {"<a href=\"&#106;avascript:alert(1)\">j</a>", "j"},
        {"<a href=\"  JAVASCRIPT:alert(1)\">j</a>", "j"},
        {"<a href=\"data:text/html,<script>x</script>\">d</a>", "d"},
        {"<a href=\"kx://open?topic_id=5c7a10000000000000000001\">k</a>", "k"},
        {"<a href=\"/relative\">r</a><a>none</a>", "rnone"},
        {"<img src=\"data:image/png;base64,AAAA\"><img src=x onerror=alert(1)>", ""},
        {"<img src=\"file:///etc/passwd\"><img src=\"community-image://1/s\">", ""},
        {"<form><input value=x><table><tr><td>cell</td></tr></table></form>", "cell"},
        {"<base href=\"https://evil.example/\"><meta http-equiv=refresh content=0><link rel=x>",
         ""},
        {"<!-- <script>x</script> -->c<!DOCTYPE html><?php x ?>d<![CDATA[e]]>", "cd"},
        // Quotes hide a '>' inside a value; a tag the input ends inside is dropped.
        {"<p title=\"a>b\">t</p>", "<p>t</p>"},
        {"t<a href=\"https://x.example/", "t"},
        {"t<script>never closed", "t"},
        {"</>x</ p>y", "xy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KXComHtmlSanitizer::sanitize(c.html), c.clean) << c.html;
    EXPECT_EQ(
        KXComHtmlSanitizer::sanitize(std::string("a\0b<img src=http://x.example alt=\"\0\">", 37)),
        "ab<img src=\"http://x.example\" alt=\"\">");
}

TEST(KXComHtmlSanitizerTest, DropsPicturesOnThisDeviceOrItsNetworks) {
    for (const char* host :
         {"127.0.0.1", "127.1", "0x7f000001", "2130706433", "localhost", "LOCALHOST.",
          "a.localhost", "10.1.2.3", "172.16.0.1", "192.168.1.1", "169.254.169.254", "0.0.0.0",
          "[::1]", "[::]", "[fe80::1]", "[fd00::1]", "[::ffff:127.0.0.1]", "[::ffff:10.0.0.1]",
          "%31%32%37.0.0.1",
          // No host on the internet: multicast, broadcast and the reserved blocks.
          "224.0.0.1", "239.255.255.250", "255.255.255.255", "240.0.0.1", "192.0.0.8", "192.0.2.1",
          "198.18.0.1", "198.51.100.7", "203.0.113.9", "[ff02::1]",
          // IPv6 forms that carry a local IPv4 address: NAT64, 6to4, IPv4-translated.
          "[64:ff9b::10.0.0.1]", "[64:ff9b::7f00:1]", "[2002:a00:1::]", "[2002:c0a8:101::1]",
          "[::ffff:0:127.0.0.1]", "[::ffff:0:a9fe:a9fe]", "[::ffff:224.0.0.1]",
          // The local-use NAT64 prefix: each network picks where in it the IPv4 address sits
          // (after a /96, /64, /56 or /48 prefix of its own).
          "[64:ff9b:1::10.0.0.1]", "[64:ff9b:1:808:8:808:7f00:1]", "[64:ff9b:1:808:7f:0:108:808]",
          "[64:ff9b:1:8ac:10:1:808:808]", "[64:ff9b:1:c0a8:1:108:808:808]"}) {
        const std::string html = std::string("<img src=\"http://") + host + "/x.png\">";
        EXPECT_EQ(KXComHtmlSanitizer::sanitize(html), "") << host;
    }
    // Public hosts stay, in whichever form, and links to local hosts are the reader's own
    // choice to open.
    for (const char* host :
         {"8.8.8.8", "172.32.0.1", "223.255.255.1", "[2001:db8::1]", "[64:ff9b::8.8.8.8]",
          "[64:ff9b:1:808:808:808:808:808]", "[2002:808:808::1]", "[::ffff:0:8.8.8.8]",
          "kx.example", "127.example"}) {
        const std::string html = std::string("<img src=\"http://") + host + "/x.png\">";
        EXPECT_EQ(KXComHtmlSanitizer::sanitize(html), html) << host;
    }
    EXPECT_EQ(KXComHtmlSanitizer::sanitize("<a href=\"http://127.0.0.1/\">x</a>"),
              "<a href=\"http://127.0.0.1/\">x</a>");
}

// A web page's address parser reads the host through NFKC and IDNA, so full-width letters and
// digits, ideographic full stops and the like spell the same local host.
TEST(KXComHtmlSanitizerTest, DropsPicturesWhoseHostSpellsALocalHostInOtherCharacters) {
    for (const char* host :
         {"127\u30020\u30020\u30021", "\uFF4C\uFF4F\uFF43\uFF41\uFF4C\uFF48\uFF4F\uFF53\uFF54",
          "\uFF2C\uFF2F\uFF23\uFF21\uFF2C\uFF28\uFF2F\uFF33\uFF34\u3002",
          "a.\uFF4C\uFF4F\uFF43\uFF41\uFF4C\uFF48\uFF4F\uFF53\uFF54",
          "\uFF11\uFF12\uFF17.\uFF10.\uFF10.\uFF11", "127\uFF0E0\uFF0E0\uFF0E1",
          "192\uFF61168\uFF611\uFF611", "\u2460\u2461\u2466.0.0.1", "%EF%BD%8Cocalhost",
          "loc\u00ADalhost", "\uFF10\uFF58\uFF17\uFF46\uFF10\uFF10\uFF10\uFF10\uFF10\uFF11"}) {
        const std::string html = std::string("<img src=\"http://") + host + "/x.png\">";
        EXPECT_EQ(KXComHtmlSanitizer::sanitize(html), "") << host;
    }
    // A host no address parser reads is no address a fetch could reach.
    for (const char* host : {"a\u2028b.example", "xn--a.example", "\uFFFD.example"}) {
        const std::string html = std::string("<img src=\"http://") + host + "/x.png\">";
        EXPECT_EQ(KXComHtmlSanitizer::sanitize(html), "") << host;
    }
    // A public name in other scripts stays as written.
    EXPECT_EQ(KXComHtmlSanitizer::sanitize("<img src=\"http://\u738B\u8005.example/x.png\">"),
              "<img src=\"http://%E7%8E%8B%E8%80%85.example/x.png\">");
}

TEST(KXComHtmlSanitizerTest, BoundsHostileInput) {
    // Deep nesting stops at the cap and is closed again.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<div>";
    std::string clean = KXComHtmlSanitizer::sanitize(deep);
    std::string expected;
    for (std::size_t i = 0; i < KXComHtmlSanitizer::kMaxDepth; ++i)
        expected += "<div>";
    for (std::size_t i = 0; i < KXComHtmlSanitizer::kMaxDepth; ++i)
        expected += "</div>";
    EXPECT_EQ(clean, expected);

    // Input past the cap is dropped, at a character boundary.
    std::string long_text(KXComHtmlSanitizer::kMaxInputBytes - 1, 'a');
    long_text += "中文";
    clean = KXComHtmlSanitizer::sanitize(long_text);
    EXPECT_EQ(clean.size(), KXComHtmlSanitizer::kMaxInputBytes - 1);

    // Ill-formed UTF-8 reads as U+FFFD.
    EXPECT_EQ(KXComHtmlSanitizer::sanitize("a\xff"
                                           "b"),
              "a\xef\xbf\xbd"
              "b");
}

}  // namespace
