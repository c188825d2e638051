// Background music: plays the scene's music clips one after another, a random
// one first, and follows the player's music switch.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace lb {

class AudioSource;

class MusicBox : public Component {
public:
    LB_COMPONENT(MusicBox)
    static constexpr float kVolume = 0.75f;

    AudioSource* musicSource = nullptr;
    std::vector<std::string> clips;
    int currentIndex = 0;

    void PlayMusic(int index);
    void OnMusicChange(bool flag);

    void Load(const ContentReader& r) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayRandom();
    bool musicOn_ = true;  ///< the player's switch, kept here so a frame never reads the store
};

}  // namespace lb
