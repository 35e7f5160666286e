#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lx {

// The `lingxi` command line: options for the host only (the application itself reads none).
struct HostOptions {
    bool headless = false;
    std::string screenshot_path;  // after start-up settles
    std::string dump_tree_path;   // after start-up settles
    std::string script_path;      // run after start-up settles, then exit
    std::string home_dir;         // the application's home folder
    std::string device = "phone";
    double scale = 2;
    bool demo = false;
    bool help = false;
    bool time_start_up = false;  // print the time to the first screen's first frame, then exit
    bool verbose = false;        // let the libraries behind the window print to stderr
    bool window = false;         // a window or nothing: scripts run in it on the real clock

    // Nothing, with the reason in `error`, for an unknown option or a missing or bad value.
    static std::optional<HostOptions> parse(const std::vector<std::string>& args,
                                            std::string* error);
    static std::string usage();

    // Screenshots, tree dumps, scripts and start-up timing run on a manual clock without a
    // window, unless --window asks for one.
    bool wants_headless() const {
        return headless || time_start_up || !screenshot_path.empty() || !dump_tree_path.empty() ||
               (!script_path.empty() && !window);
    }
};

}  // namespace lx
