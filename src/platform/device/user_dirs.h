// The desktop's user folders (XDG): where screenshots go.
#pragma once

#include <functional>
#include <string>

namespace lb::Device {

/// Reads one environment variable; empty when unset. Tests pass their own.
using EnvLookup = std::function<std::string(const std::string&)>;
EnvLookup ProcessEnv();

/// The pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of
/// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/Pictures when it exists,
/// else `fallback`. Only absolute paths count.
std::string PicturesDir(const std::string& fallback, const EnvLookup& env = ProcessEnv());

/// A file in `dir` named linebrawl-YYYYMMDD-HHMMSS.png after the local time, with -2, -3 ...
/// added when that name is taken.
std::string NewScreenshotPath(const std::string& dir);

}  // namespace lb::Device
