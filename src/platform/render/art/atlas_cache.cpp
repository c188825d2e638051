/*
 * Keeps a drawn atlas in a keyed file and falls back to drawing when that file can't be used. Save
 * writes the parts in the order Read takes them, so the two must change together. LoadOrBuild ties
 * them: read, else build, prune, save.
 */
#include "platform/render/art/atlas_cache.h"

#include <string_view>
#include <vector>

#include "platform/core/build_cache.h"
#include "platform/core/log.h"

namespace lb::atlas_cache {
namespace {
// The parts of the file: the sprite table's length, the table, then every page's pixels.
constexpr uint64_t kMaxTableBytes = 1u << 20;

bool Read(const std::string& path, uint64_t key, SpriteAtlas& out, bool pixels) {
    build_cache::Reader in(path, key);
    uint64_t tableBytes = 0;
    // The length is bounded before it sizes a string, so a damaged file can't trigger a huge
    // allocation.
    if (!in.Take(&tableBytes, sizeof tableBytes) || tableBytes > kMaxTableBytes) return false;
    std::string table(tableBytes, '\0');
    if (!in.Take(table.data(), table.size())) return false;
    SpriteAtlas a;
    if (!SpriteAtlas::RestoreTable(table, a, pixels)) return false;
    for (Image& page : a.MutablePages()) {
        const size_t bytes = static_cast<size_t>(page.w) * page.h * 4;
        uint64_t at = 0;
        // Without pixels the bytes are still passed over, keeping the reader in step for Finish.
        if (pixels ? !in.Take(page.rgba.data(), bytes) : !in.Skip(bytes, at)) return false;
    }
    // The result is handed over only after Finish accepts the file.
    if (!in.Finish()) return false;
    out = std::move(a);
    return true;
}
}  // namespace

bool Load(const std::string& path, uint64_t key, SpriteAtlas& out) { return Read(path, key, out, true); }

bool LoadTable(const std::string& path, uint64_t key, SpriteAtlas& out) { return Read(path, key, out, false); }

bool Save(const std::string& path, uint64_t key, const SpriteAtlas& atlas) {
    std::string table;
    atlas.SerializeTable(table);
    const uint64_t tableBytes = table.size();
    // These views borrow the local length, the table and the page buffers, which must outlive the
    // Write call.
    std::vector<std::string_view> parts{{reinterpret_cast<const char*>(&tableBytes), sizeof tableBytes}, table};
    for (int i = 0; i < atlas.PageCount(); ++i) {
        const auto& px = atlas.Page(i).rgba;
        parts.emplace_back(reinterpret_cast<const char*>(px.data()), px.size());
    }
    return build_cache::Write(path, key, parts);
}

namespace {
SpriteAtlas LoadOrBuild(bool pixels) {
    const uint64_t key = build_cache::BuildKey();
    const std::string folder = build_cache::Folder();
    SpriteAtlas atlas;
    // Without a key or folder there is nowhere to cache, so the atlas is just drawn.
    if (key == 0 || folder.empty()) {
        atlas = SpriteAtlas::Build();
    } else {
        const std::string path = build_cache::FilePath(folder, "atlas", key);
        if (Read(path, key, atlas, pixels)) return atlas;
        atlas = SpriteAtlas::Build();
        build_cache::PruneOthers(folder, "atlas", path);
        if (!Save(path, key, atlas)) Log::Debug(Log::Cat("atlas: could not cache the drawn atlas in ", folder));
    }
    // Dropped only after Save, which needs the pixels.
    if (!pixels) atlas.DropPixels();
    return atlas;
}
}  // namespace

SpriteAtlas LoadOrBuild() { return LoadOrBuild(true); }

SpriteAtlas LoadOrBuildTable() { return LoadOrBuild(false); }

}  // namespace lb::atlas_cache
