#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "CommunityScaleStore.h"
#include "platform/foundation/FileSystem.h"
#include "services/community/backend/CommunityBackendConfig.h"
#include "services/community/backend/CommunityEnvelope.h"
#include "services/community/backend/EmbeddedCommunityBackend.h"
#include "services/community/common/CommunityBase64.h"

using nlohmann::json;

// The slowest request the keyword bounds let through: a store whose posts are one letter
// repeated, 1,000 times each, searched for that letter 47 times and a second, two-letter word.
// The long word is in every post's trigram index entry and the short one in none, so the search
// reads `search_scan_limit` posts (20,000) a page, matching the 45-trigram phrase in each. The
// store holds 1,000 posts (`LINGXI_BENCH_21K=1` adds one of 21,000), posted through the backend
// as a client would; the backend answers on the benchmark's thread.

namespace {

constexpr int64_t now_ms = 1765500000000;

class RepeatedLettersStore {
public:
    static RepeatedLettersStore& shared(int posts) {
        static std::map<int, std::unique_ptr<RepeatedLettersStore>> stores;
        auto& store = stores[posts];
        if (!store)
            store.reset(new RepeatedLettersStore(posts));
        return *store;
    }

    ~RepeatedLettersStore() {
        backend_.reset();
        if (!folder_.empty())
            lx::FileSystem::remove_all(folder_);
    }

    json call(const std::string& op, const json& args) {
        return backend_->handle(CommunityEnvelope::make_request(
            op, args, config_.app_key, config_.app_secret, now_ms, "bench-install", token_));
    }

    bool ready() const { return ready_; }

private:
    explicit RepeatedLettersStore(int posts)
        : folder_(make_bench_folder("lingxi-community-letters")), config_(bench_backend_config()) {
        backend_ = std::make_unique<EmbeddedCommunityBackend>(folder_ / "backend.sqlite", config_);
        backend_->set_clock([] { return now_ms; });
        ready_ = login() && fill(posts);
    }

    bool login() {
        json login = call("auth.login", {{"proof", "guest"},
                                         {"secret", CommunityBase64::encode(std::string(32, 'l'))},
                                         {"name", "重复字母"}});
        if (!login.value("ok", false))
            return false;
        token_ = login["data"]["token"].get<std::string>();
        return true;
    }

    bool fill(int posts) {
        const json args = {{"text", std::string(1000, 'a')}};
        for (int i = 0; i < posts; ++i) {
            if (!call("feed.post", args).value("ok", false))
                return false;
        }
        return true;
    }

    std::filesystem::path folder_;
    CommunityBackendConfig config_;
    std::unique_ptr<EmbeddedCommunityBackend> backend_;
    std::string token_;
    bool ready_ = false;
};

void BM_CommunitySlowestRequest(benchmark::State& state) {
    auto& store = RepeatedLettersStore::shared(static_cast<int>(state.range(0)));
    if (!store.ready()) {
        state.SkipWithError("store of repeated letters not filled");
        return;
    }
    const json request = {{"kind", "FeedSearch"},
                          {"params", {{"keywords", std::string(47, 'a') + " zz"}}},
                          {"count", 20},
                          {"cursor", nullptr}};
    bool has_next = false;
    for (auto _ : state) {
        json reply = store.call("list", request);
        if (!reply.value("ok", false)) {
            state.SkipWithError(reply.dump().substr(0, 200).c_str());
            return;
        }
        has_next = reply["page"].value("has_next", false);
    }
    state.counters["has_next"] = has_next ? 1 : 0;
}

const bool registered = [] {
    auto* bench =
        benchmark::RegisterBenchmark("BM_CommunitySlowestRequest", BM_CommunitySlowestRequest);
    bench->Unit(benchmark::kMillisecond)->Arg(1000);
    if (const char* full = std::getenv("LINGXI_BENCH_21K"); full && std::string(full) == "1")
        bench->Arg(21000);
    return true;
}();

}  // namespace
