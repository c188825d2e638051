#include "platform/render/assets.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/render/art/atlas_cache.h"

namespace lb {

namespace {
// Set before the first request for the whole atlas starts loading it: from then
// on the table is the atlas's own, so a drawing run never reads or draws it twice.
std::atomic<bool> g_pixelsWanted{false};
}  // namespace

const SpriteAtlas& Assets::Atlas() {
    g_pixelsWanted.store(true);
    static const SpriteAtlas atlas = atlas_cache::LoadOrBuild();
    return atlas;
}

const SpriteAtlas& Assets::Sprites() {
    if (g_pixelsWanted.load()) return Atlas();
    static const SpriteAtlas table = atlas_cache::LoadOrBuildTable();
    return table;
}

std::jthread Assets::PaintAhead() {
    g_pixelsWanted.store(true);  // now, not when the thread gets going: the caller's layout comes next
    return std::jthread([] { Atlas().FindBackdrop("bg_" + std::to_string(SpriteAtlas::kMenuBackdrop)); });
}

const Sprite* Assets::FindSprite(std::string_view name) {
    if (name.empty()) return nullptr;
    const Sprite* s = Sprites().Find(name);
    if (!s) {
        // Once per name for the whole process; worlds on several threads share the list.
        static std::mutex mutex;
        static std::set<std::string, std::less<>> warned;
        bool first;
        {
            std::lock_guard lock(mutex);
            first = warned.insert(std::string(name)).second;
        }
        if (first) Log::Warn(Log::Cat("atlas: no sprite named '", name, "'"));
    }
    return s;
}

}  // namespace lb
