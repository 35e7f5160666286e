/*
 * Checks NotificationCenter. Observers run synchronously on the posting thread, in registration
 * order, and an observer with an empty name sees every post. Observers may add or remove observers
 * while a post runs: a removal takes effect within that post, and an addition takes effect only
 * from the next one. Posting from several threads while observers come and go still delivers every
 * post once to a kept observer.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace lx {
namespace {

TEST(NotificationCenter, ObserversRunInOrderOnThePostingThread) {
    NotificationCenter center;
    std::vector<std::string> calls;
    std::thread::id seen;
    // This observer is registered first for this name, so it runs first; it records its thread for
    // comparison with the poster's.
    center.add_observer("kW_notify_updata_done", [&](const Notification& n) {
        calls.push_back("first:" + std::any_cast<std::string>(n.object));
        seen = std::this_thread::get_id();
    });
    center.add_observer("other", [&](const Notification&) { calls.push_back("other"); });
    // An empty name subscribes to all names. It runs between the two named observers because calls
    // follow registration order across names, and the "other" observer is never called.
    center.add_observer("", [&](const Notification& n) { calls.push_back("all:" + n.name); });
    center.add_observer("kW_notify_updata_done", [&](const Notification& n) {
        calls.push_back("second:" + n.user_info["k"].get<std::string>());
    });

    std::thread poster([&] {
        // The object travels as std::any and user_info as JSON; the observers read them back with
        // any_cast and get.
        center.post("kW_notify_updata_done", std::string("obj"), nlohmann::json{{"k", "v"}});
    });
    // The id is read before join, because a joined std::thread no longer holds a thread id.
    auto poster_id = poster.get_id();
    poster.join();

    EXPECT_EQ(seen, poster_id);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first:obj", "all:kW_notify_updata_done", "second:v"}));
}

TEST(NotificationCenter, ObserversMayChangeTheListDuringAPost) {
    NotificationCenter center;
    int removed_calls = 0;
    int added_calls = 0;
    // The lambdas capture the tokens by reference, so they see the values assigned once
    // add_observer returns.
    NotificationCenter::Token self = 0;
    NotificationCenter::Token later = 0;
    self = center.add_observer("n", [&](const Notification&) {
        center.remove_observer(self);
        // This removes the observer registered after this one before its turn comes in the same
        // post.
        center.remove_observer(later);
        center.add_observer("n", [&](const Notification&) { ++added_calls; });
    });
    later = center.add_observer("n", [&](const Notification&) { ++removed_calls; });

    center.post("n");
    EXPECT_EQ(removed_calls, 0) << "removed before its turn in the same post";
    EXPECT_EQ(added_calls, 0) << "added during the post, so not part of it";

    // The second post runs the observer added during the first. Self is already gone, so no
    // further observer is added.
    center.post("n");
    EXPECT_EQ(added_calls, 1);
    EXPECT_EQ(removed_calls, 0);
}

TEST(NotificationCenter, PostsFromManyThreadsWhileObserversComeAndGo) {
    NotificationCenter center;
    std::atomic<int> calls{0};
    auto keep = center.add_observer("tick", [&](const Notification&) { ++calls; });
    std::atomic<bool> done{false};

    std::thread churn([&] {
        while (!done) {
            auto token = center.add_observer("tick", [](const Notification&) {});
            center.remove_observer(token);
        }
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                center.post("tick");
        });
    }
    for (auto& poster : posters)
        poster.join();
    done = true;
    churn.join();

    // Four posters each post 200 times, giving 800 calls to the kept observer.
    EXPECT_EQ(calls.load(), 800);
    center.remove_observer(keep);
    // With the only counting observer removed, a further post adds nothing.
    center.post("tick");
    EXPECT_EQ(calls.load(), 800);
}

}  // namespace
}  // namespace lx
