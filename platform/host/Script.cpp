/*
 * Parses host scripts. Each line is split into tokens, the first token is looked up in a table of
 * commands, and the rest are checked against that command's counts of text and number arguments
 * and against value ranges. The result is a Script holding one ScriptCommand per line that has a
 * command, each tagged with its line number. The first bad line stops parsing. load reads a whole
 * file and hands it to parse, putting the path before any error.
 */
#include "platform/host/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace lx {

namespace {

// quoted marks a token that came from quotes, so a quoted word is never taken as a command name or
// a number.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and quoted texts; stops at an unquoted '#'.
std::optional<std::vector<Token>> tokenize(const std::string& line, std::string* error) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // Spaces, tabs and a stray carriage return from CRLF line ends all separate words.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token token{{}, true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    d = line[i++];
                } else if (d == '\\' && i < line.size() && line[i] == 'n') {
                    // A line break: typed into a text field, it presses the return key.
                    d = '\n';
                    ++i;
                }
                token.text += d;
            }
            // error is written without a null check, so callers must pass one, as parse always
            // does.
            if (!closed) {
                *error = "unclosed quote";
                return std::nullopt;
            }
            tokens.push_back(std::move(token));
        } else {
            // A bare word runs to the next space, so a '#' or '"' inside it stays part of the
            // word: tap a#b gives the one token a#b.
            Token token;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                token.text += line[i++];
            tokens.push_back(std::move(token));
        }
    }
    return tokens;
}

// Quoted tokens are never numbers, and the whole text must parse; isfinite refuses inf and nan, so
// wait "3", wait 3s and wait inf all fail.
std::optional<double> number(const Token& token) {
    if (token.quoted)
        return std::nullopt;
    double value = 0;
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    auto [stop, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct Grammar {
    const char* name;
    ScriptCommand::Kind kind;
    // texts is 0 or 1; the text always comes straight after the name and the numbers after it.
    int texts;     // 1: one text argument
    int numbers;   // required numbers
    int optional;  // optional numbers after them
    const char* usage;
};

// One hour caps every time argument.
constexpr double kMaxSeconds = 3600;

constexpr Grammar kGrammar[] = {
    {"tap", ScriptCommand::Kind::Tap, 1, 0, 0, "tap \"text\""},
    {"tap-at", ScriptCommand::Kind::TapAt, 0, 2, 0, "tap-at X Y"},
    {"drag", ScriptCommand::Kind::Drag, 0, 4, 1, "drag X1 Y1 X2 Y2 [SECONDS]"},
    {"flick", ScriptCommand::Kind::Flick, 0, 4, 0, "flick X1 Y1 X2 Y2"},
    {"type", ScriptCommand::Kind::Type, 1, 0, 0, "type \"text\""},
    {"wait", ScriptCommand::Kind::Wait, 0, 1, 0, "wait SECONDS"},
    {"screenshot", ScriptCommand::Kind::Screenshot, 1, 0, 0, "screenshot FILE"},
    {"dump", ScriptCommand::Kind::Dump, 1, 0, 0, "dump FILE"},
    {"expect", ScriptCommand::Kind::Expect, 1, 0, 0, "expect \"text\""},
    {"expect-pixel", ScriptCommand::Kind::ExpectPixel, 0, 5, 1,
     "expect-pixel X Y R G B [TOLERANCE]"},
    {"pinch", ScriptCommand::Kind::Pinch, 0, 3, 1, "pinch X Y SCALE [SECONDS]"},
};

// A pinch's fingers end between a hundredth and a hundred times as far apart as they began.
constexpr double kMinPinchScale = 0.01;
constexpr double kMaxPinchScale = 100;

}  // namespace

std::optional<Script> Script::parse(const std::string& source, std::string* error) {
    Script script;
    std::istringstream lines(source);
    std::string line;
    int line_number = 0;
    auto fail = [&](const std::string& message) -> std::optional<Script> {
        if (error)
            *error = "line " + std::to_string(line_number) + ": " + message;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++line_number;
        std::string token_error;
        auto tokens = tokenize(line, &token_error);
        if (!tokens)
            return fail(token_error);
        if (tokens->empty())
            continue;
        const Token& name = tokens->front();
        const Grammar* grammar = nullptr;
        // The loop scans the whole table; the names are distinct, so at most one entry matches.
        for (const auto& g : kGrammar) {
            if (!name.quoted && name.text == g.name)
                grammar = &g;
        }
        if (!grammar)
            return fail("unknown command '" + name.text + "'");

        ScriptCommand command;
        command.kind = grammar->kind;
        command.line = line_number;
        // Arguments are counted against the grammar: drag passes with 4 or 5 words after its name
        // and fails with 3 or 6, reporting the usage line.
        size_t arguments = tokens->size() - 1;
        size_t min = grammar->texts + grammar->numbers;
        size_t max = min + grammar->optional;
        if (arguments < min || arguments > max)
            return fail(std::string("expected ") + grammar->usage);
        if (grammar->texts == 1)
            command.text = (*tokens)[1].text;
        // Numbers are checked by token index, the name being 0. Drag's seconds is token 5, pinch's
        // scale is token 3 and its seconds token 4. Expect-pixel's tokens 3 to 5 are r, g and b,
        // and token 6 is the tolerance, which i > 2 also holds to 0-255.
        for (size_t i = 1 + grammar->texts; i < tokens->size(); ++i) {
            auto value = number((*tokens)[i]);
            // Times are stepped through frame by frame, so an absurd one would never finish.
            const bool is_seconds = command.kind == ScriptCommand::Kind::Wait ||
                                    (command.kind == ScriptCommand::Kind::Drag && i == 5) ||
                                    (command.kind == ScriptCommand::Kind::Pinch && i == 4);
            const bool is_channel = command.kind == ScriptCommand::Kind::ExpectPixel && i > 2;
            const bool is_scale = command.kind == ScriptCommand::Kind::Pinch && i == 3;
            if (!value || (is_seconds && (*value < 0 || *value > kMaxSeconds)) ||
                (is_channel && (*value < 0 || *value > 255)) ||
                (is_scale && (*value < kMinPinchScale || *value > kMaxPinchScale)))
                return fail(std::string("expected ") + grammar->usage);
            command.numbers.push_back(*value);
        }
        // parse is a member of Script, so it fills commands_ directly.
        script.commands_.push_back(std::move(command));
    }
    return script;
}

std::optional<Script> Script::load(const std::string& path, std::string* error) {
    // Binary mode keeps the bytes as they are; a carriage return before a line end is then skipped
    // by tokenize as a space.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error)
            *error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::ostringstream source;
    source << file.rdbuf();
    std::string problem;
    auto script = parse(source.str(), &problem);
    // A parse error becomes "PATH, line N: ..."; with a null error the caller still gets nullopt.
    if (!script && error)
        *error = path + ", " + problem;
    return script;
}

}  // namespace lx
