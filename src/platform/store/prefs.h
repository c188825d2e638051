// The store behind the game's saved settings and progress. Each scene (world) has
// its own, so worlds running side by side never read each other's saves.
#pragma once

#include <memory>
#include <string>

#include "platform/store/key_value_store.h"

namespace lb {
class Scene;
}

namespace lb::Prefs {

/// Name of the store file inside the data directory.
inline constexpr const char* kStoreFileName = "store.db";

/// The scene's store; an in-memory one (with a warning) if none was set.
KeyValueStore& Of(Scene& scene);
/// Installs the scene's store from now on (null: a fresh fallback on next use).
void Use(Scene& scene, std::unique_ptr<KeyValueStore> store);
/// Lends the scene a store that outlives it (saves that carry over to the next world).
void Use(Scene& scene, KeyValueStore& lent);

/// Where saved data lives: cliDataDir if given, else $LINEBRAWL_DATA_DIR, else
/// $XDG_DATA_HOME/linebrawl (absolute XDG_DATA_HOME only), else ~/.local/share/linebrawl.
std::string ResolveDataDir(const std::string& cliDataDir);

}  // namespace lb::Prefs
