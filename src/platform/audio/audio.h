// The game's sound interface. Clips are synthesized in code (see clips.h), so
// a clip is named, never loaded. Two backends: SDL (a real device) and null
// (silent, for headless runs and tests, but it remembers what was asked).
// The audio system is a scene system: add one to the scene and components
// reach it with AudioSystem::Of(scene) (AudioSource does).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene_system.h"

namespace lb {

class AudioSystem : public SceneSystem {
public:
    ~AudioSystem() override = default;

    /// The scene's audio system, or null when it has none (then nothing sounds).
    static AudioSystem* Of(Scene& scene);

    /// Plays a clip once, overlapping whatever is playing. Unknown clips play nothing.
    /// `volume` in [0, 1] is multiplied by the sfx and master volumes.
    virtual void PlayOneShot(std::string_view clip, float volume = 1.0f) = 0;
    /// Starts a music clip, crossfading from the current one. Asking for the
    /// loop that is already playing leaves it running. With `looping` false the
    /// clip plays once and IsMusicPlaying() turns false when it ends.
    virtual void PlayMusic(std::string_view loop, float volume = 1.0f, bool looping = true) = 0;
    /// Stops the music at once (a few milliseconds' fade, no click).
    virtual void StopMusic() = 0;
    virtual bool IsMusicPlaying() const = 0;
    /// Name of the music last started, empty when none is playing.
    virtual std::string CurrentMusic() const = 0;

    /// Volumes in [0, 1]; values outside are clamped.
    virtual void SetSfxVolume(float v) = 0;
    virtual void SetMusicVolume(float v) = 0;
    virtual void SetMasterVolume(float v) = 0;
    virtual float SfxVolume() const = 0;
    virtual float MusicVolume() const = 0;
    virtual float MasterVolume() const = 0;

    bool HasClip(std::string_view clip) const;
    /// All clip names, effects first, then music (names starting "music_").
    std::vector<std::string> ClipNames() const;

    /// Once per frame with the real frame time (the scene does it from
    /// LateFrame). The null backend uses it as its clock, so one-time music
    /// ends; the SDL backend needs no call.
    virtual void Update(float dt) { (void)dt; }
    void LateFrame(Scene& scene) override;
    /// True when no sound reaches a speaker (null backend, or no device).
    virtual bool IsSilent() const = 0;
};

/// Silent backend that records requests so tests can observe them.
class NullAudio final : public AudioSystem {
public:
    void PlayOneShot(std::string_view clip, float volume = 1.0f) override;
    void PlayMusic(std::string_view loop, float volume = 1.0f, bool looping = true) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override { return !music_.empty(); }
    std::string CurrentMusic() const override { return music_; }
    void SetSfxVolume(float v) override;
    void SetMusicVolume(float v) override;
    void SetMasterVolume(float v) override;
    float SfxVolume() const override { return sfx_; }
    float MusicVolume() const override { return musicVol_; }
    float MasterVolume() const override { return master_; }
    void Update(float dt) override;
    bool IsSilent() const override { return true; }

    /// One-shot requests in order, known clip or not, with the volume asked
    /// for (clamped). Only the most recent ones are kept, at most kMaxRecorded.
    const std::vector<std::string>& PlayedClips() const { return played_; }
    const std::vector<float>& PlayedVolumes() const { return volumes_; }
    /// Requests for one clip since construction or ClearPlayed().
    int PlayCount(std::string_view clip) const;
    void ClearPlayed();

    static constexpr size_t kMaxRecorded = 4096;

private:
    std::vector<std::string> played_;
    std::vector<float> volumes_;
    std::map<std::string, int, std::less<>> counts_;
    std::string music_;
    double musicLeft_ = 0;  // seconds, for one-time music
    bool musicLoops_ = true;
    float sfx_ = 1, musicVol_ = 1, master_ = 1;
};

std::unique_ptr<AudioSystem> CreateNullAudio();
/// Opens the default audio device through SDL and synthesizes the clips.
/// Without a device it logs one warning and returns a silent (null) system.
std::unique_ptr<AudioSystem> CreateSdlAudio();

}  // namespace lb
