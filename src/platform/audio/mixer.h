// Device-independent software mixer: a fixed pool of one-shot voices plus a
// music player, summed to interleaved stereo float from 16-bit clips and music
// streams (music_stream.h). Not thread-safe by itself:
// the SDL backend calls it under the audio device lock, tests call it directly.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/audio/music_stream.h"
#include "platform/audio/pcm_clip.h"

namespace lb {

class Mixer {
public:
    static constexpr int kVoices = 32;

    Mixer();

    /// Starts a one-shot at `gain` and playback rate `pitch` (1 = as rendered).
    /// With every voice busy the oldest is stolen (faded out over a few ms).
    /// A second start of the same clip within a few milliseconds is merged
    /// into the first: ten pellets landing in one frame are one hit, not ten.
    void Play(const PcmClip* clip, float gain, float pitch = 1.0f);
    /// Starts music, crossfading from whatever was playing.
    void PlayMusic(const PcmClip* clip, float gain, bool loop);
    /// The same from a primed stream, which loops as it was claimed to. The mixer
    /// retires the stream when it is done with it.
    void PlayMusic(MusicStream* stream, float gain);
    /// Fades the music out quickly (no click).
    void StopMusic();
    /// True while music is audible (a non-looping clip ends by itself).
    bool MusicPlaying() const { return musicPlaying_.load(std::memory_order_acquire); }

    /// Bus gains; changes are ramped over the next block to avoid zipper noise.
    void SetGains(float master, float sfx, float music);

    /// Renders `frames` interleaved stereo frames into `out` (overwrites).
    void Mix(float* out, int frames);

    int ActiveVoices() const;
    /// How many voices have been stolen since construction.
    uint64_t Steals() const { return steals_; }

private:
    struct Voice {
        const PcmClip* clip = nullptr;
        double pos = 0;
        double step = 1;
        float gain = 0;
        uint64_t serial = 0;   // start order, for stealing the oldest
        uint64_t startedAt = 0;  // mixer clock, in frames
        int fadeLeft = 0;      // >0: fading out over kFadeFrames
    };
    struct MusicVoice {
        const PcmClip* clip = nullptr;  // either a whole clip
        MusicStream* stream = nullptr;  // or a stream of one
        int pos = 0;
        bool loop = true;
        float gain = 0;
        float level = 0;   // current fade level
        float target = 0;  // 0 fades out and then frees
        float rate = 0;    // level change per frame
    };
    static constexpr int kFadeFrames = 256;  // ~6 ms declick for stolen voices
    static constexpr int kFadeSlots = 8;

    /// Adds one voice into the block; returns false when it has finished.
    bool MixVoice(Voice& v, float* out, int frames, float busFrom, float busTo);
    bool MixMusic(MusicVoice& m, float* out, int frames);
    void StartMusic(MusicVoice voice);
    static void Drop(MusicVoice& m);

    std::array<Voice, kVoices> voices_{};
    std::array<Voice, kFadeSlots> fading_{};
    std::array<MusicVoice, 2> music_{};  // [0] current, [1] fading out
    std::atomic<bool> musicPlaying_{false};
    uint64_t serial_ = 0;
    uint64_t clock_ = 0;
    uint64_t steals_ = 0;
    float master_ = 1, sfx_ = 1, musicBus_ = 1;  // targets
    float masterNow_ = 1, sfxNow_ = 1, musicNow_ = 1;
    float limiter_ = 1;  // gain-reduction envelope
};

}  // namespace lb
