#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The embedded backend's settings, read once when it opens. Every limit, host, key and secret
// is a setting (lx::Settings) with a built-in default; docs/community-service.md lists them.
struct CommunityBackendConfig {
    std::string app_key;
    std::string app_secret;
    std::string share_host;
    bool community_open = true;
    bool seed = true;
    // Whether a visitor may read past page 1 of post lists; other lists always allow it.
    bool visitor_reads_feeds = false;
    int guest_mode = 0;
    int max_feed_length = 1000;
    int max_comment_length = 300;
    int max_message_length = 300;
    uint64_t scrypt_n = 1 << 15;
    uint32_t scrypt_r = 8;
    uint32_t scrypt_p = 1;
    int64_t session_lifetime_ms = 30LL * 24 * 3600 * 1000;
    int64_t request_window_ms = 10LL * 60 * 1000;
    // Signatures of reads answered on a full disk without their record, kept in memory for the
    // window instead: eight a second for the whole window. Past it such reads answer "storage
    // full" as writes do.
    size_t max_unstored_signatures = 5000;
    // Posts a search by keywords reads for one page, in its index or in order of time.
    int64_t search_scan_limit = 20000;
    // Pages the write-ahead log gathers before it is folded back into the store, on the
    // backend's queue after the request that passed it. A post changes about 28 pages, many of
    // them the same from post to post, so a long log writes each of those back once for many.
    int checkpoint_log_pages = 8000;
    std::vector<std::string> sensitive_words;
    std::vector<std::string> blocked_installs;
    std::string token_verify_url;
    // Reset mail: always into the outbox folder; also through SMTP when a server is named.
    std::filesystem::path mail_outbox;
    std::string mail_url;
    std::string mail_user;
    std::string mail_password;
    std::string mail_from = "noreply@lingxi.example";
    double default_lat = 39.9087;
    double default_lon = 116.3975;

    static CommunityBackendConfig from_settings();
};
