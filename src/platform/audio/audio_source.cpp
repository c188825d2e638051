/*
 * Plays a scene object's clips through the scene's AudioSystem, sending music to the music channel
 * and everything else out as one-shots. The source remembers the name of the music it started, and
 * compares it with what the system now plays before it stops or reports anything.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/audio/clips.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace lb {

LB_REGISTER_COMPONENT(AudioSource);

AudioSystem* AudioSource::System() const { return gameObject() ? AudioSystem::Of(scene()) : nullptr; }

void AudioSource::Play() { PlayOneShot(clip, 1.0f); }

void AudioSource::PlayOneShot(std::string_view otherClip, float volumeScale) {
    if (otherClip.empty()) return;
    AudioSystem* audio = System();
    if (!audio) return;
    // A source at 0.8 with a scale of 1.5 gives 1.2, which is cut to 1.
    const float v = std::clamp(volume * volumeScale, 0.0f, 1.0f);
    const ClipInfo* info = FindClip(otherClip);
    if (info && info->kind == ClipKind::Music) {
        audio->PlayMusic(otherClip, v, loop);
        music_ = std::string(otherClip);
    } else {
        audio->PlayOneShot(otherClip, v);
    }
}

void AudioSource::Stop() {
    AudioSystem* audio = System();
    // Music started since under another name is left alone; the match is by clip name, not by
    // source.
    if (audio && !music_.empty() && audio->CurrentMusic() == music_) audio->StopMusic();
    music_.clear();
}

bool AudioSource::IsPlaying() const {
    AudioSystem* audio = System();
    return audio && !music_.empty() && audio->IsMusicPlaying() && audio->CurrentMusic() == music_;
}

void AudioSource::Load(const ContentReader& r) {
    clip = r.String("clip", clip);
    volume = r.Float("volume", volume);
    playOnAwake = r.Bool("playOnAwake", playOnAwake);
    loop = r.Bool("loop", loop);
    // A bad volume is an error, while an unknown clip below only warns.
    if (volume < 0.0f || volume > 1.0f) r.Fail("volume", "must be within 0..1");
    // Clips are built in code, so a name that is not among them is a typo.
    if (!clip.empty() && !FindClip(clip)) Log::Warn(Log::Cat(r.Where("clip"), ": no sound clip named \"", clip, "\""));
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

}  // namespace lb
