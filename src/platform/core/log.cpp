/*
 * Drops lines below an atomic threshold, puts the calling thread's tag in front of the rest, then
 * hands each line to the sink or, when none is set, to stderr. The threshold is read without the
 * lock, so filtered lines cost no contention. The mutex covers the sink and the output, so whole
 * lines come out one at a time.
 */
#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace lb::Log {
namespace {
std::atomic<LogLevel> g_level{LogLevel::Info};
std::mutex g_mutex;  // guards the sink and keeps lines whole
Sink g_sink;
thread_local std::string t_tag;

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
    if (level < g_level.load(std::memory_order_relaxed)) return;
    std::string tagged;
    if (!t_tag.empty()) {
        tagged = t_tag + ": ";
        tagged += message;
        // `tagged` is declared outside this block because the view points into it until the line
        // is output.
        message = tagged;
    }
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        g_sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}
void SetLevel(LogLevel level) { g_level.store(level, std::memory_order_relaxed); }
LogLevel GetLevel() { return g_level.load(std::memory_order_relaxed); }
void SetSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}
void SetThreadTag(std::string tag) { t_tag = std::move(tag); }
}  // namespace lb::Log
