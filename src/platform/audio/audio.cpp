#include "platform/audio/audio.h"

#include "platform/core/scene.h"

namespace lb {

AudioSystem* AudioSystem::Of(Scene& scene) { return scene.GetSystem<AudioSystem>(); }

void AudioSystem::LateFrame(Scene& scene) { Update(scene.time.unscaledDeltaTime); }

}  // namespace lb
