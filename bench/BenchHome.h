#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gamedata/WGlobalDataMng.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Settings.h"

// A fresh app home for the run, so no downloaded file or favourite of a developer's home is
// measured, and an official site that refuses at once, so the free-week list falls back to the
// bundled configuration without waiting on the network.
class BenchHome {
public:
    BenchHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lingxi-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            home_ = pattern;
        lx::AppPaths::set_home(home_);
        lx::Settings::shared().reset();
        lx::Settings::shared().set("official_site_url", "http://127.0.0.1:1");
        WGlobalDataMng::shareInstance().initPara();
    }
    ~BenchHome() {
        lx::AppPaths::set_home({});
        if (!home_.empty())
            lx::FileSystem::remove_all(home_);
    }

private:
    std::filesystem::path home_;
};

inline void use_bench_home() {
    static BenchHome home;
}
