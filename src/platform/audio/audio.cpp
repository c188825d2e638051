/*
 * Holds what the audio backends share: finding the scene's system, clip lookups in the catalogue
 * and the frame update.
 */
#include "platform/audio/audio.h"

#include "platform/audio/clips.h"
#include "platform/core/scene.h"

namespace lb {

AudioSystem* AudioSystem::Of(Scene& scene) { return scene.GetSystem<AudioSystem>(); }

// Unscaled time keeps the clock running while the time scale is 0.
void AudioSystem::LateFrame(Scene& scene) { Update(scene.time.unscaledDeltaTime); }

bool AudioSystem::HasClip(std::string_view clip) const { return FindClip(clip) != nullptr; }

std::vector<std::string> AudioSystem::ClipNames() const {
    std::vector<std::string> names;
    for (const ClipInfo& c : ClipCatalog()) names.emplace_back(c.name);
    return names;
}

}  // namespace lb
