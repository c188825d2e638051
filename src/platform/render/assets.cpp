#include "platform/render/assets.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/render/art/atlas_cache.h"

namespace lb {

const SpriteAtlas& Assets::Atlas() {
    static const SpriteAtlas atlas = atlas_cache::LoadOrBuild();
    return atlas;
}

std::jthread Assets::PaintAhead() {
    return std::jthread([] { Atlas().FindBackdrop("bg_" + std::to_string(SpriteAtlas::kMenuBackdrop)); });
}

const Sprite* Assets::FindSprite(std::string_view name) {
    if (name.empty()) return nullptr;
    const Sprite* s = Atlas().Find(name);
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
