/*
 * Keeps one store slot per scene, owned by that scene, and works out the directory that saved data
 * goes in. The two Use overloads fill the slot and Of reads it, falling back to a memory-only
 * store if the slot is empty. A store that should persist therefore goes in before the first Of,
 * since Use does not carry over values written to the fallback.
 */
#include "platform/store/prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace lb::Prefs {
namespace {
// `store` is the one handed out; `owned` stays empty for a lent store, so the slot never destroys
// what it borrowed.
struct SceneStore {
    std::unique_ptr<KeyValueStore> owned;
    KeyValueStore* store = nullptr;
};

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

KeyValueStore& Of(Scene& scene) {
    SceneStore& slot = scene.Owned<SceneStore>();
    if (!slot.store) {
        Log::Warn("prefs: no store was opened; settings and progress will not be saved this run");
        slot.owned = KeyValueStore::OpenInMemory();
        slot.store = slot.owned.get();
    }
    return *slot.store;
}

void Use(Scene& scene, std::unique_ptr<KeyValueStore> store) {
    SceneStore& slot = scene.Owned<SceneStore>();
    // Destroys any store owned before, so references taken from Of earlier must not be kept across
    // this call.
    slot.owned = std::move(store);
    slot.store = slot.owned.get();
}

void Use(Scene& scene, KeyValueStore& lent) {
    SceneStore& slot = scene.Owned<SceneStore>();
    slot.owned.reset();
    slot.store = &lent;
}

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
