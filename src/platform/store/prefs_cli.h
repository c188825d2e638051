// `linebrawl prefs ...`: inspect and edit the saved store from a shell.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lb {

/// Runs `prefs list | get KEY | set KEY int:N|float:X|str:TEXT | reset [--data-dir DIR]`.
/// `args` are the words after "prefs". Returns 0 on success, 1 when `get` finds
/// no key or a change could not be saved, 2 for a malformed command line.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lb
