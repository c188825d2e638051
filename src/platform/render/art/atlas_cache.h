// The drawn atlas kept between runs (see build_cache.h for where and how).
// Drawing it costs tens of milliseconds of start-up and touches far more memory
// than the result; reading it back costs a few. Its pages are read straight into
// place; a file that is short, foreign, stale or corrupt is ignored and the atlas
// drawn again.
#pragma once

#include <cstdint>
#include <string>

#include "platform/render/art/atlas.h"

namespace lb::atlas_cache {

/// Reads an atlas written by Save with the same key; false (and `out` untouched) otherwise.
bool Load(const std::string& path, uint64_t key, SpriteAtlas& out);
/// Writes the atlas (temporary file, then rename); false when it could not.
bool Save(const std::string& path, uint64_t key, const SpriteAtlas& atlas);

/// The same file's sprite table alone (see SpriteAtlas::RestoreTable): the pixels are
/// checked as they pass, not kept.
bool LoadTable(const std::string& path, uint64_t key, SpriteAtlas& out);

/// The atlas from the cache when a good copy is there, else drawn and then cached.
SpriteAtlas LoadOrBuild();
/// The same without its pixels: only a build's first run draws (and caches) them.
SpriteAtlas LoadOrBuildTable();

}  // namespace lb::atlas_cache
