#include "platform/render/assets.h"

#include <set>
#include <string>

#include "platform/core/log.h"

namespace lb {

const SpriteAtlas& Assets::Atlas() {
    static const SpriteAtlas atlas = SpriteAtlas::Build();
    return atlas;
}

const Sprite* Assets::FindSprite(std::string_view name) {
    if (name.empty()) return nullptr;
    const Sprite* s = Atlas().Find(name);
    if (!s) {
        static std::set<std::string, std::less<>> warned;
        if (warned.insert(std::string(name)).second) Log::Warn(Log::Cat("atlas: no sprite named '", name, "'"));
    }
    return s;
}

}  // namespace lb
