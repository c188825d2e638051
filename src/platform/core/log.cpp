#include "platform/core/log.h"

#include <cstdio>

namespace lb::Log {
namespace {
LogLevel g_level = LogLevel::Info;
Sink g_sink;
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        default: return "";
    }
}
}  // namespace

void Write(LogLevel level, std::string_view message) {
    if (level < g_level) return;
    if (g_sink) {
        g_sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}
void SetLevel(LogLevel level) { g_level = level; }
LogLevel GetLevel() { return g_level; }
void SetSink(Sink sink) { g_sink = std::move(sink); }
}  // namespace lb::Log
