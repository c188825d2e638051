/*
 * Looks up a scene's device layer and vets links: a lowercase http or https prefix, at most 2048
 * bytes, no blanks or control bytes.
 */
#include "platform/device/device_layer.h"

#include "platform/core/scene.h"

namespace lb {

DeviceLayer* DeviceLayer::Of(Scene& scene) { return scene.GetSystem<DeviceLayer>(); }

bool IsOpenableUrl(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace lb
