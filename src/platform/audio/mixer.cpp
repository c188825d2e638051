/*
 * Keeps fixed slots of one-shot and music voices and sums them into one stereo block at a time.
 * Play, PlayMusic, StopMusic and SetGains only fill slots or set targets, and Mix then does all
 * the sounding, fading and freeing. Mix adds effects, stolen effects still fading and up to two
 * music voices, then applies master gain and the limiter. Each bus ramps from its "Now" gain to
 * its target across the block, so those values are updated only after every voice has used them.
 * The clock moves only in Mix, so merge time is counted in mixed frames.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/math.h"

namespace lb {
namespace {
constexpr uint64_t kMergeFrames = kAudioRate / 100;  // 10 ms
constexpr float kLimitThreshold = 0.9f;
// Fraction of the remaining gap to unity gain that the limiter closes per frame, for an 80 ms time
// constant: from 0.5 it is back to about 0.82 after 80 ms.
const float kLimitRelease = 1.0f - std::exp(-1.0f / (0.08f * kAudioRate));
constexpr float kCrossfadeSeconds = 0.4f;
constexpr float kStopSeconds = 0.05f;
}  // namespace

Mixer::Mixer() = default;

void Mixer::Play(const PcmClip* clip, float gain, float pitch) {
    if (!clip || clip->Frames() == 0 || gain <= 0.0f) return;
    // All starts between two Mix calls see the same clock and so merge. The first start's pitch
    // and position stay, and the louder gain wins.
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
            // A free fade slot counts as -1 and so goes first; otherwise the sound nearest to
            // silence is overwritten.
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
    MusicVoice v;
    v.clip = clip;
    v.loop = loop;
    v.gain = gain;
    StartMusic(v);
}

void Mixer::PlayMusic(MusicStream* stream, float gain) {
    if (!stream) return;
    MusicVoice v;
    v.stream = stream;
    v.loop = stream->Loops();
    v.gain = gain;
    StartMusic(v);
}

// Voices are copied by value, stream pointer included, so a stream must be retired through just
// one copy. StartMusic therefore overwrites the current slot without Drop once it has moved it to
// the fading slot.
void Mixer::Drop(MusicVoice& m) {
    if (m.stream) m.stream->Retire();
    m = MusicVoice{};
}

void Mixer::StartMusic(MusicVoice next) {
    const float frames = kCrossfadeSeconds * kAudioRate;
    MusicVoice& cur = music_[0];
    const bool sounding = cur.clip || cur.stream;
    // A track still at level 0 has nothing to fade, so it is dropped and the older track in the
    // fading slot is left to finish.
    bool crossfade = sounding && cur.level > 0.0f;
    if (crossfade) {
        // There is only one fading slot, so a third track cuts the oldest fade short.
        Drop(music_[1]);
        music_[1] = cur;
        if (cur.target > 0.0f) music_[1].rate = 1.0f / frames;  // a stop already under way keeps its pace
        music_[1].target = 0.0f;
    } else if (sounding) {
        Drop(cur);
    }
    next.pos = 0;
    next.level = crossfade ? 0.0f : 1.0f;
    next.target = 1.0f;
    next.rate = 1.0f / frames;
    cur = next;
    musicPlaying_.store(true, std::memory_order_release);
}

void Mixer::StopMusic() {
    for (MusicVoice& m : music_)
        if (m.clip || m.stream) {
            m.target = 0.0f;
            m.rate = 1.0f / (kStopSeconds * kAudioRate);
        }
    // Cleared at once, although the fade still needs up to 50 ms of mixed audio.
    musicPlaying_.store(false, std::memory_order_release);
}

void Mixer::SetGains(float master, float sfx, float music) {
    master_ = mathf::Clamp01(master);
    sfx_ = mathf::Clamp01(sfx);
    musicBus_ = mathf::Clamp01(music);
}

int Mixer::ActiveVoices() const {
    // Stolen voices still fading out are not counted.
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
        // Using i + 1 makes the last frame reach the new gain: over 4 frames, 0 to 1 goes 0.25,
        // 0.5, 0.75, 1.
        float g = v.gain * (busFrom + (busTo - busFrom) * (i + 1) * inv) * PcmClip::kScale;
        if (v.fadeLeft > 0) {
            // The first faded frame has factor 256/256, so the level does not jump; the last one
            // written has 2/256.
            g *= static_cast<float>(v.fadeLeft) / kFadeFrames;
            if (--v.fadeLeft == 0) return false;
        }
        const bool hasNext = idx + 1 < n;
        if (stereo) {
            float l0 = s[2 * idx], r0 = s[2 * idx + 1];
            // Past the last frame the clip is taken as silence, so interpolation slides towards
            // zero instead of reading beyond the samples.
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
    // A whole clip is read at the play position; a stream hands over the same
    // frames in the same order from its ring, and a block that finds it short
    // plays what there is (the position waits, so nothing is skipped).
    const PcmClip* c = m.clip;
    MusicStream* st = m.stream;
    const int n = c ? c->Frames() : st->Track().Frames();
    const int ch = c ? c->channels : st->Track().Channels();
    const int16_t* s = c ? c->samples.data() : nullptr;
    // Read once, so the block works from a fixed count; frames are peeked by offset and consumed
    // together at the end.
    const size_t readable = st ? st->Readable() : 0;
    size_t taken = 0;
    const float busFrom = musicNow_, busTo = musicBus_;
    const float inv = 1.0f / static_cast<float>(frames);
    int idx = m.pos;
    bool more = true;
    for (int i = 0; i < frames; ++i) {
        if (idx >= n) {
            if (!m.loop) {
                more = false;
                break;
            }
            idx -= n;
        }
        // Ends only this block: more stays true, so the voice lives on and its fade level waits
        // too.
        if (st && taken == readable) {
            st->CountUnderrun();
            break;
        }
        // The clamp lands the level exactly on its target, so a fade-out reaches zero and the test
        // below can free the voice.
        if (m.level < m.target) m.level = std::min(m.target, m.level + m.rate);
        else if (m.level > m.target) m.level = std::max(m.target, m.level - m.rate);
        if (m.level <= 0.0f && m.target <= 0.0f) {
            more = false;
            break;
        }
        const float g = m.gain * m.level * (busFrom + (busTo - busFrom) * (i + 1) * inv) * PcmClip::kScale;
        const int16_t* f = st ? st->Peek(taken++) : s + static_cast<size_t>(idx) * ch;
        // For mono, ch - 1 is 0, so both sides read the same sample.
        const float l = f[0], r = f[ch - 1];
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
        ++idx;
    }
    if (st) st->Consume(taken);
    m.pos = idx;
    // A looping voice may stop at idx == n; the next block wraps it to 0.
    return more && (m.loop || idx < n);
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    for (Voice& v : voices_)
        if (v.clip && !MixVoice(v, out, frames, sfxNow_, sfx_)) v.clip = nullptr;
    for (Voice& v : fading_)
        if (v.clip && !MixVoice(v, out, frames, sfxNow_, sfx_)) v.clip = nullptr;
    for (MusicVoice& m : music_)
        if ((m.clip || m.stream) && !MixMusic(m, out, frames)) Drop(m);
    if (!music_[0].clip && !music_[0].stream) musicPlaying_.store(false, std::memory_order_release);

    // Master gain, then a fast peak limiter so a pile-up of loud voices
    // compresses instead of clipping.
    const float inv = 1.0f / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        const float g = masterNow_ + (master_ - masterNow_) * (i + 1) * inv;
        float l = out[2 * i] * g, r = out[2 * i + 1] * g;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // Gain drops within the same frame, so a peak of 1.8 gets 0.5 and leaves at 0.9. Both
        // channels share the gain, which keeps the stereo balance.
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
