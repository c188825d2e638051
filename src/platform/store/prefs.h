// The process-wide store behind the game's saved settings and progress.
#pragma once

#include <memory>
#include <string>

#include "platform/store/key_value_store.h"

namespace lb::Prefs {

/// Name of the store file inside the data directory.
inline constexpr const char* kStoreFileName = "store.db";

/// The current store; an in-memory one (with a warning) if none was set.
KeyValueStore& Current();
/// Installs the store used from now on (null resets to the fallback).
void SetCurrent(std::unique_ptr<KeyValueStore> store);

/// Where saved data lives: cliDataDir if given, else $LINEBRAWL_DATA_DIR, else
/// $XDG_DATA_HOME/linebrawl (absolute XDG_DATA_HOME only), else ~/.local/share/linebrawl.
std::string ResolveDataDir(const std::string& cliDataDir);

}  // namespace lb::Prefs
