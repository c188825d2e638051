// Scripted input (--script FILE): one step per line, "AT ACTION ARGS", where AT
// is seconds of the game's clock since start, or "+S" after the previous step.
// The clock is the unscaled one: it runs on while the game is paused, so a
// script can press Resume.
//
//   tap PATH                      touch down and up at the centre of a shown UI object
//   touch X Y down|move|up        a finger at a point in UI units (origin at the centre, y up)
//   key NAME down|up|press        SDL key names ("Escape", "Return", "A", "Left Shift")
//   wait PATH [SECONDS]           holds the script until PATH is shown (default 60 s)
//   screenshot FILE               a PNG of the frame (window or offscreen)
//   ad-viewer watch|skip|close    what the simulated viewer does with the next video
//   quit                          ends the run
//
// Lines starting with '#' and blank lines are skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace lb {

struct ScriptStep {
    enum class Action { Tap, Touch, Key, Wait, Screenshot, AdViewer, Quit };
    enum class Phase { Down, Move, Up, Press };
    int line = 0;
    double at = 0;         ///< absolute seconds, resolved against the previous step when relative
    bool relative = false;  ///< "+S": `at` counts from the moment the previous step finished
    Action action = Action::Quit;
    std::string text;      ///< PATH, FILE or ad-viewer mode
    Vec2 point{0, 0};      ///< touch: UI units
    Phase phase = Phase::Press;
    Key key = Key::None;
    double timeout = 60;   ///< wait
    std::string source;    ///< the line as written, for messages
};

struct ScriptParse {
    std::vector<ScriptStep> steps;
    std::string error;  ///< "line N: ..." for the first malformed line; empty when fine
};

ScriptParse ParseScript(const std::string& text);

}  // namespace lb
