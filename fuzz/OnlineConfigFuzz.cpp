#include <utility>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "gamedata/WComFunc.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Settings.h"
#include "services/OnlineConfigService.h"
#include "services/community/CommunityHttpApi.h"

// A configuration reply, taken the way a check takes it, then read by every consumer that needs
// no network: ad settings and self-served ads, community topics (the reply also stands for the
// topic list), the hero notices, change log, details and prices, the data-file versions and the
// newer-application notice.
// The data-file update and the free-week list download and are left out.
namespace {

void read_hero_configuration() {
    auto& heroes = WHeroDataMng::shareInstance();
    heroes.initPara();
    heroes.get_notify_and_new();
    heroes.get_hero_total_des();
    heroes.get_hero_modify_des("libai");
    heroes.get_stronger_hero({});
    heroes.get_weaker_hero({"法师"});
    heroes.get_new_hero({});
    heroes.is_hero_unpublish("libai");
    heroes.check_is_hero_new_skin("libai");
    heroes.get_KX_hero_detail("libai");
    heroes.get_hero_price_KX("libai");
}

void read_ad_configuration() {
    auto& global = WGlobalDataMng::shareInstance();
    global.initPara();
    global.init_KX_import_para();
    global.show_ad_type();
    global.get_baidu_key();
    global.get_qq_tag();
    global.get_mobi_ad_info();
}

const std::pair<int, const char*> data_versions[] = {
    {kWDataKindHero, "ios_hero_version"},
    {kWDataKindItem, "ios_item_version"},
    {kWDataKindRune, "ios_rune_version"},
};

void read_versions() {
    WGlobalDataMng::shareInstance().get_notify_info();
    WComFunc::comp_v_v2(WComFunc::tavlo_conf("ios_data_support_min_ver"),
                        WGlobalDataMng::shareInstance().v_self());
    for (const auto& [kind, key] : data_versions) {
        auto version = WComFunc::tavlo_conf(key);
        if (version && WGlobalDataMng::is_safe_version(*version))
            WComFunc::comp_v_v2(version, WGlobalDataMng::built_in_version(kind));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lx::fuzz::FuzzHome::shared();
    WGlobalDataMng::shareInstance().set_topic_reply_wait(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& home = lx::fuzz::FuzzHome::shared();
    std::string_view reply = lx::fuzz::as_text(data, size);
    home.clear();
    LX_FUZZ_CHECK(home.write(home.bundle() / "online_config.json", reply));
    lx::Settings::shared().set(OnlineConfigService::url_setting, "");
    CommunityHttpApi::set_all_topics_handler(
        [topics = lx::JsonReader::parse(reply).value_or(nullptr)](
            int, CommunityHttpApi::Completion completion) { completion(topics, 200, {}); });

    bool completed = OnlineConfigService::shared().check_now("key");
    auto reading = lx::JsonReader::parse(reply);
    LX_FUZZ_CHECK(completed == (reading && OnlineConfigService::is_configuration(*reading)));

    read_ad_configuration();
    read_hero_configuration();
    read_versions();

    LX_FUZZ_CHECK(lx::ThreadPool::shared().wait_until_idle(10));
    lx::RunLoop::main().drain();
    return 0;
}
