// A sound emitter on a scene object. Plays through the scene's AudioSystem;
// in a scene without one it is silent. Effects overlap freely; a music clip
// on a source goes to the music channel (one at a time, crossfaded).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace lb {

class AudioSystem;

class AudioSource : public Component {
public:
    LB_COMPONENT(AudioSource)

    std::string clip;       ///< clip name; empty plays nothing
    float volume = 1.0f;    ///< 0..1, scales every play from this source
    bool playOnAwake = false;
    bool loop = false;      ///< music clips only: repeat instead of playing once

    /// Plays `clip` once at `volume`, overlapping whatever this source is playing.
    void Play();
    /// Plays another clip once, at `volumeScale` times this source's volume.
    void PlayOneShot(std::string_view otherClip, float volumeScale = 1.0f);
    /// Stops this source's music; effects always play out.
    void Stop();
    /// True while music started by this source is still playing.
    bool IsPlaying() const;

    void Load(const ContentReader& r) override;
    void Awake() override;

private:
    AudioSystem* System() const;
    std::string music_;  // music this source started, for IsPlaying/Stop
};

}  // namespace lb
