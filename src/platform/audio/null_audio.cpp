/*
 * Keeps the books of an audio system without making a sound. Effects are logged with their clamped
 * volume and counted per clip, while music is a name and a countdown that Update runs down.
 */
#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/audio/clips.h"

namespace lb {

void NullAudio::PlayOneShot(std::string_view clip, float volume) {
    // The oldest half goes from both lists at once, so their indexes stay matched; counts_ is left
    // alone, so PlayCount still includes the dropped plays.
    if (played_.size() >= kMaxRecorded) {
        played_.erase(played_.begin(), played_.begin() + kMaxRecorded / 2);
        volumes_.erase(volumes_.begin(), volumes_.begin() + kMaxRecorded / 2);
    }
    played_.emplace_back(clip);
    volumes_.push_back(std::clamp(volume, 0.0f, 1.0f));
    auto it = counts_.find(clip);
    if (it == counts_.end()) counts_.emplace(std::string(clip), 1);
    else ++it->second;
}

void NullAudio::PlayMusic(std::string_view loop, float, bool looping) {
    const ClipInfo* info = FindClip(loop);
    if (!info || info->kind != ClipKind::Music) return;
    // Asking again for the current track keeps its countdown and loop flag.
    if (music_ == loop) return;
    music_ = std::string(loop);
    musicLoops_ = looping;
    musicLeft_ = info->seconds;
}

void NullAudio::StopMusic() { music_.clear(); }

void NullAudio::Update(float dt) {
    if (music_.empty() || musicLoops_) return;
    musicLeft_ -= dt;
    if (musicLeft_ <= 0) music_.clear();
}

void NullAudio::SetSfxVolume(float v) { sfx_ = std::clamp(v, 0.0f, 1.0f); }
void NullAudio::SetMusicVolume(float v) { musicVol_ = std::clamp(v, 0.0f, 1.0f); }
void NullAudio::SetMasterVolume(float v) { master_ = std::clamp(v, 0.0f, 1.0f); }

int NullAudio::PlayCount(std::string_view clip) const {
    auto it = counts_.find(clip);
    return it == counts_.end() ? 0 : it->second;
}

void NullAudio::ClearPlayed() {
    played_.clear();
    volumes_.clear();
    counts_.clear();
}

std::unique_ptr<AudioSystem> CreateNullAudio() { return std::make_unique<NullAudio>(); }

}  // namespace lb
