/*
 * Turns script text into an ordered list of steps or a single error. ParseScript splits each line
 * into words, reads the time first, then lets the action word decide how many more words are
 * needed and which step fields they fill. The first bad line ends the parse, so a caller gets
 * either the whole script or an error with no steps. Times are not compared between lines, so they
 * need not rise.
 */
#include "app/script.h"

#include <cmath>
#include <sstream>

#include "app/strict_number.h"
#include "platform/input/key_names.h"

namespace lb {

namespace {
// Times and positions read like the command line's numbers: decimal, nothing else.
bool ParseNumber(const std::string& s, double& out) {
    // On failure out keeps its old value, so the result must be tested before out is used.
    const auto v = ParseStrictFloat(s);
    if (v) out = *v;
    return v.has_value();
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}
}  // namespace

ScriptParse ParseScript(const std::string& text) {
    ScriptParse out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Steps already parsed are dropped, so a script with a mistake near its end is not half
    // played.
    auto fail = [&](const std::string& why) {
        out.error = "line " + std::to_string(lineNo) + ": " + why;
        out.steps.clear();
        return out;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // Trimming comes before the '#' test, so an indented comment is skipped too and a line
        // holding only '\r' counts as blank.
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::vector<std::string> tok;
        for (std::string t; ls >> t;) tok.push_back(t);
        if (tok.size() < 2) return fail("expected 'AT ACTION ARGS': " + line);
        ScriptStep s;
        s.line = lineNo;
        s.source = line;
        std::string at = tok[0];
        s.relative = !at.empty() && at[0] == '+';
        // The '+' is cut off because the strict parser refuses it: "+0.5" becomes relative with at
        // = 0.5. A lone "+" leaves an empty string and "+-1" leaves -1, and both are refused.
        if (!ParseNumber(s.relative ? at.substr(1) : at, s.at) || s.at < 0)
            return fail("not a time in seconds (S or +S): " + at);
        const std::string& a = tok[1];
        const size_t args = tok.size() - 2;
        if (a == "tap") {
            // Words are split at whitespace, so a path containing a space counts as two arguments
            // and is refused here.
            if (args != 1) return fail("tap needs one object path");
            s.action = ScriptStep::Action::Tap;
            s.text = tok[2];
        } else if (a == "touch") {
            if (args != 3) return fail("touch needs X Y down|move|up");
            double x, y;
            if (!ParseNumber(tok[2], x) || !ParseNumber(tok[3], y)) return fail("touch: X and Y are numbers in UI units");
            s.action = ScriptStep::Action::Touch;
            s.point = {static_cast<float>(x), static_cast<float>(y)};
            if (tok[4] == "down") s.phase = ScriptStep::Phase::Down;
            else if (tok[4] == "move") s.phase = ScriptStep::Phase::Move;
            else if (tok[4] == "up") s.phase = ScriptStep::Phase::Up;
            else return fail("touch: expected down, move or up, not '" + tok[4] + "'");
        } else if (a == "key") {
            if (args < 2) return fail("key needs NAME down|up|press");
            std::string name = tok[2];
            // Key names may hold spaces, so everything between the action and the last word is
            // joined again. In "2 key Left Shift down" i takes only the value 3, which gives "Left
            // Shift" and leaves "down" as the phase.
            for (size_t i = 3; i + 1 < tok.size(); ++i) name += " " + tok[i];
            s.action = ScriptStep::Action::Key;
            s.key = KeyFromName(name);
            if (s.key == Key::None) return fail("key: unknown key name '" + name + "'");
            const std::string& m = tok.back();
            if (m == "down") s.phase = ScriptStep::Phase::Down;
            else if (m == "up") s.phase = ScriptStep::Phase::Up;
            else if (m == "press") s.phase = ScriptStep::Phase::Press;
            else return fail("key: expected down, up or press, not '" + m + "'");
        } else if (a == "wait") {
            if (args < 1 || args > 2) return fail("wait needs PATH and optionally SECONDS");
            s.action = ScriptStep::Action::Wait;
            s.text = tok[2];
            if (args == 2 && (!ParseNumber(tok[3], s.timeout) || s.timeout <= 0))
                return fail("wait: not a positive number of seconds: " + tok[3]);
        } else if (a == "screenshot") {
            if (args != 1) return fail("screenshot needs one file name");
            s.action = ScriptStep::Action::Screenshot;
            s.text = tok[2];
        } else if (a == "ad-viewer") {
            if (args != 1 || (tok[2] != "watch" && tok[2] != "skip" && tok[2] != "close"))
                return fail("ad-viewer needs watch, skip or close");
            s.action = ScriptStep::Action::AdViewer;
            s.text = tok[2];
        } else if (a == "quit") {
            if (args != 0) return fail("quit takes no arguments");
            s.action = ScriptStep::Action::Quit;
        } else {
            return fail("unknown action '" + a + "'");
        }
        out.steps.push_back(std::move(s));
    }
    return out;
}

}  // namespace lb
