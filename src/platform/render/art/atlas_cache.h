// The drawn atlas kept between runs. Drawing it costs tens of milliseconds of
// start-up (and touches far more memory than the result); reading it back costs
// a few. A file is keyed by the executable's build id, so the same code always
// finds the same art and any rebuild draws afresh. Files are written under a
// temporary name and renamed into place, and checked on reading: a file that is
// short, foreign, stale or corrupt is ignored and the atlas drawn again.
#pragma once

#include <cstdint>
#include <string>

#include "platform/render/art/atlas.h"

namespace lb::atlas_cache {

/// $XDG_CACHE_HOME/linebrawl, else ~/.cache/linebrawl; empty when neither is known.
std::string Folder();
/// A key for this build of the program; 0 when it carries no build id (no caching then).
uint64_t BuildKey();
/// The cache file for `key` inside `folder`.
std::string FilePath(const std::string& folder, uint64_t key);

/// Reads an atlas written by Save with the same key; false (and `out` untouched) otherwise.
bool Load(const std::string& path, uint64_t key, SpriteAtlas& out);
/// Writes the atlas (temporary file, then rename); false when it could not.
bool Save(const std::string& path, uint64_t key, const SpriteAtlas& atlas);

/// The atlas from the cache when a good copy is there, else drawn and then cached.
SpriteAtlas LoadOrBuild();

}  // namespace lb::atlas_cache
