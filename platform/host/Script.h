#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lx {

// One line of a host script.
struct ScriptCommand {
    enum class Kind {
        Tap,
        TapAt,
        Drag,
        Flick,
        Type,
        Wait,
        Screenshot,
        Dump,
        Expect,
        ExpectPixel,
        Pinch
    };

    Kind kind = Kind::Tap;
    std::string text;  // tap, type, expect: the text; screenshot, dump: the file
    // tap-at: x y; drag: x1 y1 x2 y2 [seconds]; flick: x1 y1 x2 y2; wait: seconds;
    // expect-pixel: x y r g b [tolerance]; pinch: x y scale [seconds]
    std::vector<double> numbers;
    int line = 0;
};

// A plain-text script, one command a line, '#' comments and blank lines allowed:
//   tap "text"            tap the visible view showing that text
//   tap-at X Y            tap a point (window points)
//   drag X1 Y1 X2 Y2 [S]  drag between two points over S seconds (default 0.3)
//   flick X1 Y1 X2 Y2     press, move once and lift at once, as a fast mouse's burst of events
//   type "text"           type into the focused text field
//   wait SECONDS          advance the clock and run what falls due
//   screenshot FILE       write a PNG of the window
//   dump FILE             write the window's view tree as text
//   expect "text"         fail unless a visible view shows the text
//   expect-pixel X Y R G B [T]  fail unless the pixel shown at a point (window points) is within
//                         T (default 24) of that colour (0-255) in red, green and blue
//   pinch X Y SCALE [S]   pinch about a point (window points) from 1 to SCALE (0.01 to 100)
//                         over S seconds (default 0.3), as two fingers would
// Texts are quoted ("..." with \", \\ and \n escapes; typed, a line break presses the return
// key); a text or file without spaces may stand bare.
// Times (wait, a drag's or a pinch's seconds) run from 0 to an hour; colours and tolerances from 0
// to 255.
class Script {
public:
    // Nothing for a script with a bad line; `error` then reads "line N: ...".
    static std::optional<Script> parse(const std::string& source, std::string* error);
    // The script in a file; nothing when it cannot be read ("cannot read the script PATH") or
    // parsed ("PATH, line N: ...").
    static std::optional<Script> load(const std::string& path, std::string* error);

    const std::vector<ScriptCommand>& commands() const { return commands_; }

private:
    std::vector<ScriptCommand> commands_;
};

}  // namespace lx
