/*
 * Turns the lingxi command-line words into HostOptions and supplies the help text. parse walks the
 * words once, left to right: flags set booleans, while options with a value take the following
 * word through a shared helper. Any unknown word or bad value ends the parse with a message
 * through the fail helper. After the loop, one check across options rejects --window alongside
 * anything that forces headless.
 */
#include "platform/host/HostOptions.h"

#include <charconv>

#include "platform/ui/Device.h"

namespace lx {

std::optional<HostOptions> HostOptions::parse(const std::vector<std::string>& args,
                                              std::string* error) {
    HostOptions options;
    // fail writes the message only when the caller passed somewhere to put it, so a null error is
    // allowed; it always yields nullopt.
    auto fail = [error](std::string message) -> std::optional<HostOptions> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // value takes the next word as this option's argument and moves i past it, so the loop
        // does not read it again. A missing or empty next word leaves i and out untouched and
        // answers false: {"--home", ""} fails rather than setting an empty folder.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return false;
            out = args[++i];
            return true;
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--time-start-up") {
            options.time_start_up = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot_path))
                return fail("--screenshot needs a file");
        } else if (arg == "--dump-tree") {
            if (!value(options.dump_tree_path))
                return fail("--dump-tree needs a file");
        } else if (arg == "--script") {
            if (!value(options.script_path))
                return fail("--script needs a file");
        } else if (arg == "--home") {
            if (!value(options.home_dir))
                return fail("--home needs a folder");
        } else if (arg == "--device") {
            if (!value(options.device))
                return fail("--device needs phone, phone-small or tablet");
            // The name is checked against Device::named while parsing, so an unknown device is
            // reported here with the accepted names.
            if (!Device::named(options.device))
                return fail("unknown device '" + options.device +
                            "' (phone, phone-small or tablet)");
        } else if (arg == "--scale") {
            std::string text;
            if (!value(text))
                return fail("--scale needs a number from 1 to 4");
            double scale = 0;
            // from_chars must consume the whole word, so "2x" fails. The !(scale >= 1) form also
            // rejects NaN, which compares false, so "0.5", "5" and "nan" all fail and "1.5" is
            // kept.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
            if (ec != std::errc() || end != text.data() + text.size() || !(scale >= 1) || scale > 4)
                return fail("--scale needs a number from 1 to 4");
            options.scale = scale;
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    // The check runs after every word is read, so it holds whatever order the options came in.
    // --window with --script alone passes, because wants_headless ignores the script when window
    // is set.
    if (options.window && options.wants_headless())
        return fail(
            "--window does not go with --headless, --screenshot, --dump-tree or "
            "--time-start-up");
    return options;
}

// The defaults the text quotes (device phone, scale 2) are the member initialisers in HostOptions.
std::string HostOptions::usage() {
    return "usage: lingxi [options]\n"
           "  --headless          run without a window; writes lingxi-screen.png and exits\n"
           "  --screenshot FILE   PNG of the screen once start-up settles (headless)\n"
           "  --dump-tree FILE    the window's view tree as text once start-up settles\n"
           "  --script FILE       run a script of taps and checks, then exit (headless)\n"
           "  --window            a window or nothing, even with --script (which then runs\n"
           "                      in the window on the real clock); no display: exit 1\n"
           "  --device NAME       phone (375x667), phone-small (320x568) or tablet (768x1024)\n"
           "  --scale N           pixels per point, 1 to 4 (default 2)\n"
           "  --home DIR          the application's home folder\n"
           "  --demo              show the platform gallery instead of the application\n"
           "  --time-start-up     draw the first screen once its data is in, print how long\n"
           "                      that took, and exit (headless)\n"
           "  --verbose           show what the window system's libraries print\n"
           "  --help              this text\n";
}

}  // namespace lx
