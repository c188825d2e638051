#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/math.h"

namespace lb {
namespace {
constexpr uint64_t kMergeFrames = kAudioRate / 100;  // 10 ms
constexpr float kLimitThreshold = 0.9f;
const float kLimitRelease = 1.0f - std::exp(-1.0f / (0.08f * kAudioRate));
constexpr float kCrossfadeSeconds = 0.4f;
constexpr float kStopSeconds = 0.05f;
}  // namespace

Mixer::Mixer() = default;

void Mixer::Play(const PcmClip* clip, float gain, float pitch) {
    if (!clip || clip->Frames() == 0 || gain <= 0.0f) return;
    for (Voice& v : voices_)
        if (v.clip == clip && clock_ - v.startedAt < kMergeFrames && v.fadeLeft == 0) {
            v.gain = std::max(v.gain, gain);
            return;
        }
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!v.clip) {
            slot = &v;
            break;
        }
    if (!slot) {
        slot = &*std::min_element(voices_.begin(), voices_.end(),
                                  [](const Voice& a, const Voice& b) { return a.serial < b.serial; });
        // Hand the old sound to a fade slot so it ends smoothly instead of clicking.
        Voice* fade = &*std::min_element(fading_.begin(), fading_.end(), [](const Voice& a, const Voice& b) {
            return (a.clip ? a.fadeLeft : -1) < (b.clip ? b.fadeLeft : -1);
        });
        *fade = *slot;
        fade->fadeLeft = kFadeFrames;
        ++steals_;
    }
    *slot = Voice{clip, 0.0, std::clamp(static_cast<double>(pitch), 0.25, 4.0), gain, ++serial_, clock_, 0};
}

void Mixer::PlayMusic(const PcmClip* clip, float gain, bool loop) {
    if (!clip || clip->Frames() == 0) return;
    const float frames = kCrossfadeSeconds * kAudioRate;
    MusicVoice& cur = music_[0];
    bool crossfade = cur.clip && cur.level > 0.0f;
    if (crossfade) {
        music_[1] = cur;
        if (cur.target > 0.0f) music_[1].rate = 1.0f / frames;  // a stop already under way keeps its pace
        music_[1].target = 0.0f;
    }
    cur = MusicVoice{clip, 0.0, loop, gain, crossfade ? 0.0f : 1.0f, 1.0f, 1.0f / frames};
    musicPlaying_.store(true, std::memory_order_release);
}

void Mixer::StopMusic() {
    for (MusicVoice& m : music_)
        if (m.clip) {
            m.target = 0.0f;
            m.rate = 1.0f / (kStopSeconds * kAudioRate);
        }
    musicPlaying_.store(false, std::memory_order_release);
}

void Mixer::SetGains(float master, float sfx, float music) {
    master_ = mathf::Clamp01(master);
    sfx_ = mathf::Clamp01(sfx);
    musicBus_ = mathf::Clamp01(music);
}

int Mixer::ActiveVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

bool Mixer::MixVoice(Voice& v, float* out, int frames, float busFrom, float busTo) {
    const PcmClip& c = *v.clip;
    const int n = c.Frames();
    const int16_t* s = c.samples.data();
    const bool stereo = c.channels == 2;
    const float inv = 1.0f / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        const int idx = static_cast<int>(v.pos);
        if (idx >= n) return false;
        const float frac = static_cast<float>(v.pos - idx);
        float g = v.gain * (busFrom + (busTo - busFrom) * (i + 1) * inv) * PcmClip::kScale;
        if (v.fadeLeft > 0) {
            g *= static_cast<float>(v.fadeLeft) / kFadeFrames;
            if (--v.fadeLeft == 0) return false;
        }
        const bool hasNext = idx + 1 < n;
        if (stereo) {
            float l0 = s[2 * idx], r0 = s[2 * idx + 1];
            float l1 = hasNext ? static_cast<float>(s[2 * idx + 2]) : 0.0f;
            float r1 = hasNext ? static_cast<float>(s[2 * idx + 3]) : 0.0f;
            out[2 * i] += (l0 + (l1 - l0) * frac) * g;
            out[2 * i + 1] += (r0 + (r1 - r0) * frac) * g;
        } else {
            float a = s[idx], b = hasNext ? static_cast<float>(s[idx + 1]) : 0.0f;
            float m = (a + (b - a) * frac) * g;
            out[2 * i] += m;
            out[2 * i + 1] += m;
        }
        v.pos += v.step;
    }
    return static_cast<int>(v.pos) < n;
}

bool Mixer::MixMusic(MusicVoice& m, float* out, int frames) {
    const PcmClip& c = *m.clip;
    const int n = c.Frames();
    const int ch = c.channels;
    const int16_t* s = c.samples.data();
    const float busFrom = musicNow_, busTo = musicBus_;
    const float inv = 1.0f / static_cast<float>(frames);
    int idx = static_cast<int>(m.pos);
    for (int i = 0; i < frames; ++i) {
        if (idx >= n) {
            if (!m.loop) return false;
            idx -= n;
        }
        if (m.level < m.target) m.level = std::min(m.target, m.level + m.rate);
        else if (m.level > m.target) m.level = std::max(m.target, m.level - m.rate);
        if (m.level <= 0.0f && m.target <= 0.0f) return false;
        const float g = m.gain * m.level * (busFrom + (busTo - busFrom) * (i + 1) * inv) * PcmClip::kScale;
        const float l = s[idx * ch], r = s[idx * ch + (ch - 1)];
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
        ++idx;
    }
    m.pos = idx;
    return m.loop || idx < n;
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    for (Voice& v : voices_)
        if (v.clip && !MixVoice(v, out, frames, sfxNow_, sfx_)) v.clip = nullptr;
    for (Voice& v : fading_)
        if (v.clip && !MixVoice(v, out, frames, sfxNow_, sfx_)) v.clip = nullptr;
    for (MusicVoice& m : music_)
        if (m.clip && !MixMusic(m, out, frames)) m.clip = nullptr;
    if (!music_[0].clip) musicPlaying_.store(false, std::memory_order_release);

    // Master gain, then a fast peak limiter so a pile-up of loud voices
    // compresses instead of clipping.
    const float inv = 1.0f / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        const float g = masterNow_ + (master_ - masterNow_) * (i + 1) * inv;
        float l = out[2 * i] * g, r = out[2 * i + 1] * g;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (peak * limiter_ > kLimitThreshold) limiter_ = kLimitThreshold / peak;
        else limiter_ += (1.0f - limiter_) * kLimitRelease;
        out[2 * i] = l * limiter_;
        out[2 * i + 1] = r * limiter_;
    }
    masterNow_ = master_;
    sfxNow_ = sfx_;
    musicNow_ = musicBus_;
    clock_ += static_cast<uint64_t>(frames);
}

}  // namespace lb
