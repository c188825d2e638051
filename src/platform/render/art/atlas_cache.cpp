#include "platform/render/art/atlas_cache.h"

#include <link.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/core/log.h"

namespace lb::atlas_cache {
namespace {
constexpr char kMagic[8] = {'L', 'B', 'A', 'T', 'L', 'A', 'S', '1'};

struct Header {
    char magic[8];
    uint64_t key;
    uint64_t tableBytes;
    uint64_t pixelBytes;
    uint64_t checksum;  // over the table and then the pixels
};

/// A quick 64-bit mix over whole words (and the tail): it only has to notice a
/// damaged or truncated file, and must not cost what drawing would.
class Checksum {
public:
    void Add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            Mix(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, n - i);
        Mix(tail ^ (static_cast<uint64_t>(n - i) << 56));
    }
    uint64_t Value() const { return h_; }

private:
    void Mix(uint64_t w) {
        h_ ^= w;
        h_ *= 0x9E3779B97F4A7C15ULL;
        h_ ^= h_ >> 29;
    }
    uint64_t h_ = 0xCBF29CE484222325ULL;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

int FindBuildId(dl_phdr_info* info, size_t, void* data) {
    // The first object is the program itself.
    auto* key = static_cast<uint64_t*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const unsigned char* name = p + sizeof(ElfW(Nhdr));
            const unsigned char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                Checksum c;
                c.Add(desc, note->n_descsz);
                *key = c.Value() | 1;  // never 0, which means "no key"
                return 1;
            }
            p = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return 1;
}
}  // namespace

std::string Folder() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && x[0] == '/') return std::string(x) + "/linebrawl";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.cache/linebrawl";
    return {};
}

uint64_t BuildKey() {
    uint64_t key = 0;
    dl_iterate_phdr(FindBuildId, &key);
    return key;
}

std::string FilePath(const std::string& folder, uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof name, "atlas-%016llx.bin", static_cast<unsigned long long>(key));
    return folder + "/" + name;
}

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
    const uint64_t key = BuildKey();
    const std::string folder = Folder();
    if (key == 0 || folder.empty()) return SpriteAtlas::Build();
    const std::string path = FilePath(folder, key);
    SpriteAtlas atlas;
    if (Load(path, key, atlas)) return atlas;
    atlas = SpriteAtlas::Build();
    // Files of other builds are not read again once those builds are gone; several
    // builds (the game, its tests) may be in use at once, so only week-old ones go.
    std::error_code ec;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 7);
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("atlas-", 0) == 0 && e.path() != path && e.last_write_time(ec) < old)
            std::filesystem::remove(e.path(), ec);
    }
    if (!Save(path, key, atlas)) Log::Debug(Log::Cat("atlas: could not cache the drawn atlas in ", folder));
    return atlas;
}

}  // namespace lb::atlas_cache
