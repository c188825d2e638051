#include "platform/store/prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace lb::Prefs {
namespace {
std::unique_ptr<KeyValueStore> g_current;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

KeyValueStore& Current() {
    if (!g_current) {
        Log::Warn("prefs: no store was opened; settings and progress will not be saved this run");
        g_current = KeyValueStore::OpenInMemory();
    }
    return *g_current;
}

void SetCurrent(std::unique_ptr<KeyValueStore> store) { g_current = std::move(store); }

std::string ResolveDataDir(const std::string& cliDataDir) {
    if (!cliDataDir.empty()) return cliDataDir;
    if (std::string dir = Env("LINEBRAWL_DATA_DIR"); !dir.empty()) return dir;
    // Relative XDG paths are invalid and must be ignored.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/linebrawl";
    std::string home = Env("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) home = ".";
    return home + "/.local/share/linebrawl";
}

}  // namespace lb::Prefs
