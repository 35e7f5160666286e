#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/UserDefaults.h"
#include "services/community/CommunityHttpApi.h"
#include "tests/gamedata/DataTestSupport.h"
#include "tests/support/SerialProbe.h"

using nlohmann::json;

namespace {

class AppStateTest : public DataTest {
protected:
    // The manager is shared by the whole process, and a topic fetch whose reply never came
    // keeps the next fetch waiting; so unless a test answers topic fetches itself, each is
    // refused at once.
    void SetUp() override {
        DataTest::SetUp();
        CommunityHttpApi::set_all_topics_handler([](int, CommunityHttpApi::Completion completion) {
            completion(json::object(), 0, lx::Error{"test", 1, "offline"});
        });
    }
    void TearDown() override {
        // Fetches still queued must meet this test's handler, not the real service.
        EXPECT_TRUE(lx::ThreadPool::blocking().wait_until_idle(30));
        CommunityHttpApi::set_all_topics_handler({});
        DataTest::TearDown();
    }

    WGlobalDataMng& mng = WGlobalDataMng::shareInstance();
};

TEST_F(AppStateTest, BothNetworksOnAlternateBaiduFirst) {
    configure({{"ios_show_baidu_ad", "yes"}, {"ios_show_qq_ad", "<font color=red>YES</font>"}});
    EXPECT_EQ(mng.show_ad_type(), 1);
    EXPECT_EQ(mng.show_ad_type(), 2);
    EXPECT_EQ(mng.show_ad_type(), 1);
}

TEST_F(AppStateTest, OneNetworkOrNone) {
    configure({{"ios_show_baidu_ad", "NO"}, {"ios_show_qq_ad", "Yes"}});
    EXPECT_EQ(mng.show_ad_type(), 2);
    EXPECT_EQ(mng.show_ad_type(), 2);
    // Settings with both switches are kept until the configuration arrives again.
    configure({{"ios_show_baidu_ad", "YES"}});
    EXPECT_EQ(mng.show_ad_type(), 2);
    mng.init_KX_import_para();
    EXPECT_EQ(mng.show_ad_type(), 1);
    // A missing switch makes every ask read the settings again.
    configure({{"ios_show_mobi_ad", "NO"}});
    EXPECT_EQ(mng.show_ad_type(), 0);
}

TEST_F(AppStateTest, AdIdsFallBackToTheBuiltInOnes) {
    configure({{"ios_ad_qq_key", R"({"key":"","tag":"42"})"}, {"ios_ad_baidu_key", "[1,2]"}});
    mng.init_KX_import_para();
    std::string built_in_qq_key = mng.get_qq_key();
    EXPECT_FALSE(built_in_qq_key.empty());
    EXPECT_EQ(mng.get_qq_tag(), "42");
    EXPECT_FALSE(mng.get_baidu_key().empty());

    configure({{"ios_ad_qq_key", R"({"key":"1234567890"})"}});
    mng.init_KX_import_para();
    EXPECT_EQ(mng.get_qq_key(), "1234567890");
    EXPECT_NE(mng.get_qq_tag(), "42");
}

TEST_F(AppStateTest, SelfServedAdsRotateThroughEveryGroup) {
    json first = {{"name", "一"}, {"icon", "i1"}, {"desc", "d"}, {"click_url", "u"}};
    json second = {{"name", "二"}};
    json third = {{"name", "三"}};
    configure({{"ios_show_mobi_ad", "YES"},
               {"ios_mobi_ads_cnt", "3"},
               {"ios_mobi_ads_2", json::array({first, second}).dump()},
               {"ios_mobi_ads_3", json::array({third}).dump()}});
    mng.init_KX_import_para();
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i)
        names.push_back(mng.get_mobi_ad_info().value()["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"一", "二", "三", "一", "二"}));
}

TEST_F(AppStateTest, EachReadingReplacesTheSelfServedAds) {
    configure({{"ios_show_mobi_ad", "YES"},
               {"ios_mobi_ads_cnt", "1"},
               {"ios_mobi_ads_1", R"([{"name":"旧"}])"}});
    mng.init_KX_import_para();
    configure({{"ios_show_mobi_ad", "YES"},
               {"ios_mobi_ads_cnt", "1"},
               {"ios_mobi_ads_1", R"([{"name":"新"}])"}});
    mng.init_KX_import_para();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mng.get_mobi_ad_info().value()["name"], "新");
}

TEST_F(AppStateTest, AHugeAdGroupCountReadsOnlyTheFirstGroups) {
    for (const char* show : {"NO", "YES"}) {
        configure({{"ios_show_mobi_ad", show},
                   {"ios_mobi_ads_cnt", "9223372036854775807"},
                   {"ios_mobi_ads_1", R"([{"name":"一"}])"},
                   {"ios_mobi_ads_200", R"([{"name":"二百"}])"},
                   {"ios_mobi_ads_201", R"([{"name":"二百零一"}])"}});
        mng.init_KX_import_para();  // returns: the count is bounded
    }
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(mng.get_mobi_ad_info().value()["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"一", "二百", "一"}));
}

TEST_F(AppStateTest, SelfServedAdsNeedAnExactYes) {
    configure({{"ios_show_mobi_ad", "yes"},
               {"ios_mobi_ads_cnt", "1"},
               {"ios_mobi_ads_1", R"([{"name":"a"}])"}});
    mng.init_KX_import_para();
    EXPECT_EQ(mng.get_mobi_ad_info(), std::nullopt);
    configure({{"ios_show_mobi_ad", "YES"}, {"ios_mobi_ads_cnt", "x"}});
    mng.initPara();
    mng.init_KX_import_para();
    EXPECT_EQ(mng.get_mobi_ad_info(), std::nullopt);
}

TEST_F(AppStateTest, NewerApplicationNotice) {
    EXPECT_EQ(mng.check_a_v(), 1003);
    EXPECT_EQ(mng.get_notify_info(), std::nullopt);
    const std::pair<const char*, std::optional<json>> cases[] = {
        {R"({"v":"2.1.0","desc":["更快"]})", json{{"v", "2.1.0"}, {"desc", {"更快"}}}},
        {"[1,2]", json::array({1, 2})},
        {"<html>", std::nullopt},
    };
    for (const auto& [text, reading] : cases) {
        configure({{"update_list_info", text}});
        EXPECT_EQ(mng.get_notify_info(), reading) << text;
    }

    // No newest version is announced, so none is marked skipped; the comparison keeps nothing.
    mng.test_cmp_v();
    mng.set_ingore_v();
    auto saved =
        lx::FileSystem::read_file(lx::UserDefaults::file_path(), lx::UserDefaults::kMaxFileBytes)
            .value_or("");
    EXPECT_EQ(saved.find("kW_Local_Key_Ingor_v"), std::string::npos);
    EXPECT_EQ(WGlobalDataMng::get_ingore_v_key("2.1.0"), "kW_Local_Key_Ingor_v-2.1.0");
}

TEST_F(AppStateTest, ATopicMissWaitsASecondAndAnswersNothing) {
    EXPECT_EQ(mng.get_topic_by_id(std::nullopt), std::nullopt);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(mng.get_topic_by_id(std::string("56a48b1bee78503a415996ae")), std::nullopt);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

TEST_F(AppStateTest, ALostTopicReplyDoesNotHoldUpTheNextFetch) {
    std::mutex mutex;
    std::vector<CommunityHttpApi::Completion> withheld;
    CommunityHttpApi::set_all_topics_handler([&](int, CommunityHttpApi::Completion completion) {
        std::lock_guard lock(mutex);
        withheld.push_back(std::move(completion));
    });
    auto asked = [&] {
        std::lock_guard lock(mutex);
        return withheld.size();
    };
    // A late reply; taken out under the lock, since a fetch it lets go may add to the list.
    auto reply_late = [&](size_t index) {
        CommunityHttpApi::Completion completion;
        {
            std::lock_guard lock(mutex);
            completion = std::move(withheld[index]);
        }
        completion(nlohmann::json::object(), 500, lx::Error{"test", 1, "lost"});
    };
    mng.set_topic_reply_wait(0.05);
    // Both misses start a fetch; the first one's reply has not come when the second one goes.
    EXPECT_EQ(mng.get_topic_by_id(std::string("a")), std::nullopt);
    EXPECT_EQ(mng.get_topic_by_id(std::string("b")), std::nullopt);
    EXPECT_TRUE(lx::RunLoop::main().run_until([&] { return asked() == 2; }, 20));

    // Late replies give back only the turn that was taken: a third fetch still waits for the
    // reply of the one before it.
    mng.set_topic_reply_wait(20);
    reply_late(0);
    reply_late(1);
    EXPECT_EQ(mng.get_topic_by_id(std::string("c")), std::nullopt);
    EXPECT_TRUE(lx::RunLoop::main().run_until([&] { return asked() == 3; }, 20));
    EXPECT_EQ(mng.get_topic_by_id(std::string("d")), std::nullopt);
    EXPECT_EQ(asked(), 3u);
    reply_late(2);
    EXPECT_TRUE(lx::RunLoop::main().run_until([&] { return asked() == 4; }, 20));
    reply_late(3);
}

TEST_F(AppStateTest, TopicFetchesWaitingForAReplyHoldNoSerialTaskBack) {
    // The first fetch's reply is held; every later one waits for it on its own thread.
    std::mutex mutex;
    bool answering = false;
    std::vector<CommunityHttpApi::Completion> held;
    auto lost = [](const CommunityHttpApi::Completion& completion) {
        completion(nlohmann::json::object(), 500, lx::Error{"test", 1, "lost"});
    };
    CommunityHttpApi::set_all_topics_handler([&](int, CommunityHttpApi::Completion completion) {
        {
            std::lock_guard lock(mutex);
            if (!answering) {
                held.push_back(std::move(completion));
                return;
            }
        }
        lost(completion);
    });
    mng.set_topic_reply_wait(120);
    for (int i = 0; i < 16; ++i)
        mng._get_topics_from_srv();  // the cache is empty: each starts a fetch

    EXPECT_TRUE(lx::test::serial_task_runs_within(30));

    std::vector<CommunityHttpApi::Completion> late;
    {
        std::lock_guard lock(mutex);
        answering = true;
        late.swap(held);
    }
    for (const auto& completion : late)
        lost(completion);
    EXPECT_TRUE(lx::ThreadPool::blocking().wait_until_idle(30));
}

class FakeShell : public WTabBarHost {
public:
    void set_tab_bar_hidden(bool hidden) override { hidden_ = hidden; }
    bool is_tab_root(const lx::ViewController* controller) const override {
        return controller == root_;
    }

    bool hidden_ = false;
    const lx::ViewController* root_ = nullptr;
};

TEST_F(AppStateTest, TheShellIsReachedThroughAWeakReference) {
    auto shell = std::make_shared<FakeShell>();
    // Any address stands for a controller: the shell only compares them.
    int controller = 0;
    auto* root = reinterpret_cast<const lx::ViewController*>(&controller);
    shell->root_ = root;
    mng.setup_tabbar(shell);
    mng.set_tabbar_hide(true);
    EXPECT_TRUE(shell->hidden_);
    EXPECT_TRUE(mng.is_main_vc(root));
    EXPECT_FALSE(mng.is_main_vc(nullptr));
    shell.reset();
    mng.set_tabbar_hide(false);
    EXPECT_FALSE(mng.is_main_vc(root));
}

}  // namespace
