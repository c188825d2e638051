#include "platform/render/art/atlas_cache.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/core/build_cache.h"
#include "platform/core/log.h"

namespace lb::atlas_cache {
namespace {
using build_cache::Checksum;

constexpr char kMagic[8] = {'L', 'B', 'A', 'T', 'L', 'A', 'S', '1'};

struct Header {
    char magic[8];
    uint64_t key;
    uint64_t tableBytes;
    uint64_t pixelBytes;
    uint64_t checksum;  // over the table and then the pixels
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool Load(const std::string& path, uint64_t key, SpriteAtlas& out) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    Header h{};
    if (std::fread(&h, sizeof h, 1, f.get()) != 1 || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
        h.key != key || h.tableBytes > (1u << 20) || h.pixelBytes > (1ull << 30))
        return false;
    std::string table(h.tableBytes, '\0');
    if (std::fread(table.data(), 1, table.size(), f.get()) != table.size()) return false;
    SpriteAtlas a;
    if (!SpriteAtlas::RestoreTable(table, a)) return false;
    Checksum sum;
    sum.Add(table.data(), table.size());
    uint64_t pixels = 0;
    for (Image& page : a.MutablePages()) {
        if (std::fread(page.rgba.data(), 1, page.rgba.size(), f.get()) != page.rgba.size()) return false;
        sum.Add(page.rgba.data(), page.rgba.size());
        pixels += page.rgba.size();
    }
    if (pixels != h.pixelBytes || sum.Value() != h.checksum || std::fgetc(f.get()) != EOF) return false;
    out = std::move(a);
    return true;
}

bool Save(const std::string& path, uint64_t key, const SpriteAtlas& atlas) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    std::string table;
    atlas.SerializeTable(table);
    h.tableBytes = table.size();
    Checksum sum;
    sum.Add(table.data(), table.size());
    for (int i = 0; i < atlas.PageCount(); ++i) {
        sum.Add(atlas.Page(i).rgba.data(), atlas.Page(i).rgba.size());
        h.pixelBytes += atlas.Page(i).rgba.size();
    }
    h.checksum = sum.Value();
    bool ok = false;
    if (File f{std::fopen(temp.c_str(), "wb")}) {
        ok = std::fwrite(&h, sizeof h, 1, f.get()) == 1 && std::fwrite(table.data(), 1, table.size(), f.get()) == table.size();
        for (int i = 0; ok && i < atlas.PageCount(); ++i) {
            const auto& px = atlas.Page(i).rgba;
            ok = std::fwrite(px.data(), 1, px.size(), f.get()) == px.size();
        }
        ok = std::fflush(f.get()) == 0 && ok;
    }
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
}

SpriteAtlas LoadOrBuild() {
    const uint64_t key = build_cache::BuildKey();
    const std::string folder = build_cache::Folder();
    if (key == 0 || folder.empty()) return SpriteAtlas::Build();
    const std::string path = build_cache::FilePath(folder, "atlas", key);
    SpriteAtlas atlas;
    if (Load(path, key, atlas)) return atlas;
    atlas = SpriteAtlas::Build();
    build_cache::PruneOthers(folder, "atlas", path);
    if (!Save(path, key, atlas)) Log::Debug(Log::Cat("atlas: could not cache the drawn atlas in ", folder));
    return atlas;
}

}  // namespace lb::atlas_cache
