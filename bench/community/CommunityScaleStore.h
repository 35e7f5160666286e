#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "services/community/backend/CommunityBackendConfig.h"

class EmbeddedCommunityBackend;

// A fresh folder under the system's temporary folder, named from `prefix`; empty when none
// could be made.
std::filesystem::path make_bench_folder(const std::string& prefix);
// The backend's settings for a benchmark store: a fixed app key, no seeded content and cheap
// password hashing.
CommunityBackendConfig bench_backend_config();

// A backend store with `posts` posts of a community that has run for a year: 300 users who
// follow each other and a few topics, posts spread over the year with topics, places around
// three cities, mentions, pins and recommendations, likes and comments skewed towards some
// posts, favourites and albums, notices, and conversations with their messages. The rows are
// written in bulk with the same columns the backend's own writes fill, and the backend is then
// asked as a client would, by a viewer who is one of the 300.
class CommunityScaleStore {
public:
    static constexpr int64_t now_ms = 1765500000000;
    // A word that only a handful of posts contain, at every size.
    static constexpr const char* rare_word = "冷门彩蛋词";

    // One store a size for the whole run, made on first use.
    static CommunityScaleStore& shared(int posts);

    ~CommunityScaleStore();

    // A signed request from the viewer (or from a visitor), answered on the calling thread.
    nlohmann::json call(const std::string& op, const nlohmann::json& args, bool visitor = false);

    const std::string& viewer() const { return viewer_; }
    const std::string& topic() const { return topic_; }
    // The post with the most comments and likes.
    const std::string& busy_post() const { return busy_post_; }
    // The viewer's conversation with the most messages.
    const std::string& busy_letter() const { return busy_letter_; }
    int posts() const { return posts_; }
    std::filesystem::path database_path() const { return folder_ / "backend.sqlite"; }

private:
    explicit CommunityScaleStore(int posts);
    // With LINGXI_BENCH_STORES set, the folder where a filled store of this size is kept for
    // later runs (a store of 1M posts takes most of an hour to fill): the file with `suffix`.
    std::filesystem::path kept_path(const char* suffix) const;
    bool login();
    bool fill();
    // The topic, busy post and busy letter of the kept store, from the file beside it.
    bool read_kept_ids();
    bool reopen();
    bool keep();

    int posts_;
    std::filesystem::path folder_;
    CommunityBackendConfig config_;
    std::unique_ptr<EmbeddedCommunityBackend> backend_;
    std::string token_;
    std::string viewer_;
    std::string topic_;
    std::string busy_post_;
    std::string busy_letter_;
};
