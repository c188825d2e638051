// Debug log with levels. Goes to stderr so that stdout stays free for
// machine-readable output (probe results, prefs listings). The one output of the
// process: safe to write from several worlds' threads, a line at a time.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace lb {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

namespace Log {
using Sink = std::function<void(LogLevel, std::string_view)>;

void Write(LogLevel level, std::string_view message);
void SetLevel(LogLevel level);
LogLevel GetLevel();
/// Replaces the output (tests capture lines); an empty sink restores stderr.
/// The sink is called with the log's lock held, so it must not log itself.
void SetSink(Sink sink);
/// Names the calling thread's lines ("job 2"), for runs with several worlds at once.
void SetThreadTag(std::string tag);

inline void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
inline void Info(std::string_view m) { Write(LogLevel::Info, m); }
inline void Warn(std::string_view m) { Write(LogLevel::Warning, m); }
inline void Error(std::string_view m) { Write(LogLevel::Error, m); }

/// Joins any streamable values: Log::Info(Log::Cat("loaded ", n, " maps")).
template <class... Args>
std::string Cat(const Args&... args) {
    std::ostringstream os;
    (os << ... << args);
    return os.str();
}
}  // namespace Log

}  // namespace lb
