#pragma once

namespace lb {
/// The linebrawl program: parses the command line and runs the game, a probe or a tool.
int RunApp(int argc, char** argv);
}  // namespace lb
