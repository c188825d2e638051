// SDL backend: our own callback mixer on SDL_OpenAudioDevice rather than
// SDL2_mixer chunks. The effects already exist as PCM in memory and the music
// as streams, and the mixer needs things SDL2_mixer does not do for us:
// oldest-voice stealing with a declick fade, merging of simultaneous starts,
// per-play pitch variation, crossfaded music and a master limiter. It also
// keeps the mixer a plain class that tests drive without a device.
//
// Threading: SDL calls the callback on its audio thread with the device
// locked; every main-thread touch of the mixer or the pending requests takes
// SDL_LockAudioDevice. Effects still rendering on the bank's worker are queued
// and started by the callback as soon as they are published, so the game
// never waits for synthesis. Music plays from a stream (music_stream.h): the
// main thread claims one once the track is published, and the callback
// starts it once the streamer has filled it.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <set>

#include "platform/audio/audio.h"
#include "platform/audio/clips.h"
#include "platform/audio/mixer.h"
#include "platform/audio/music_stream.h"
#include "platform/core/log.h"

namespace lb {
namespace {

class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID dev) : dev_(dev) { SDL_LockAudioDevice(dev_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(dev_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID dev_;
};

class SdlAudio final : public AudioSystem {
public:
    SdlAudio() = default;

    /// Opens the device (paused), sets the clips synthesizing, then starts
    /// it. On failure returns what failed.
    const char* Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return "SDL audio init failed";
        initialized_ = true;
        SDL_AudioSpec want{};
        want.freq = kAudioRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;  // ~12 ms: short enough that a hit sounds on its frame
        want.callback = &SdlAudio::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts to whatever the hardware wants.
        dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (dev_ == 0) return "opening the device failed";

        bank_ = std::make_unique<ClipBank>(ClipBank::Mode::Deferred);
        streamer_ = std::make_unique<MusicStreamer>();
        Log::Info(Log::Cat("audio: ", SDL_GetCurrentAudioDriver(),
                           " driver, effects synthesizing in the background, music after the first frame"));
        ApplyGains();
        SDL_PauseAudioDevice(dev_, 0);
        return nullptr;
    }

    ~SdlAudio() override {
        // Closing waits for a running callback, so the mixer and clips outlive it.
        if (dev_ != 0) SDL_CloseAudioDevice(dev_);
        if (initialized_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // One line for bench/music_under_load.sh and anyone listening for gaps.
        if (streamer_ && streamer_->FramesPlayed() > 0) {
            const double seconds = static_cast<double>(streamer_->FramesPlayed()) / kAudioRate;
            const uint64_t shortBlocks = streamer_->Underruns();
            const std::string line = Log::Cat("audio: ", seconds, " s of music streamed, ", shortBlocks, " blocks short");
            if (shortBlocks > 0) Log::Warn(line);
            else Log::Info(line);
        }
    }

    void Update(float) override {
        // The music is rendered once the first frame is on the screen.
        if (++frames_ == 2) bank_->StartWorker();
        // The device lock holds the audio callback up: taken only while a track is awaited.
        if (!awaitingTrack_) return;
        DeviceLock lock(dev_);
        ClaimPendingStream();
    }

    static void Callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<SdlAudio*>(user);
        self->StartPending();
        self->mixer_.Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
    }

    void PlayOneShot(std::string_view clip, float volume) override {
        const int idx = Lookup(clip);
        if (idx < 0) return;
        const ClipInfo& info = ClipCatalog()[idx];
        const float gain = std::clamp(volume, 0.0f, 1.0f) * info.gain;
        const float pitch = 1.0f + info.pitchJitter * rng_.Bipolar();
        const PcmClip* buf = bank_->TryGet(idx);
        DeviceLock lock(dev_);
        if (buf) {
            mixer_.Play(buf, gain, pitch);
        } else if (pendingShots_ < kPendingShots) {
            shots_[pendingShots_++] = PendingShot{idx, gain, pitch};
        }
    }

    void PlayMusic(std::string_view loop, float volume, bool looping) override {
        const int idx = Lookup(loop);
        if (idx < 0) return;
        const ClipInfo& info = ClipCatalog()[idx];
        if (info.kind != ClipKind::Music) {
            Log::Warn(Log::Cat("not a music clip: ", loop));
            return;
        }
        if (music_ == loop && IsMusicPlaying()) return;
        DeviceLock lock(dev_);
        music_ = std::string(loop);
        DropPendingMusic();
        pendingMusic_ = idx;
        pendingMusicGain_ = std::clamp(volume, 0.0f, 1.0f) * info.gain;
        pendingMusicLoop_ = looping;
        ClaimPendingStream();
    }

    void StopMusic() override {
        DeviceLock lock(dev_);
        DropPendingMusic();
        mixer_.StopMusic();
        music_.clear();
    }

    bool IsMusicPlaying() const override {
        DeviceLock lock(dev_);
        return pendingMusic_ >= 0 || pendingStream_ || mixer_.MusicPlaying();
    }
    std::string CurrentMusic() const override { return IsMusicPlaying() ? music_ : std::string(); }

    void SetSfxVolume(float v) override {
        sfx_ = std::clamp(v, 0.0f, 1.0f);
        ApplyGains();
    }
    void SetMusicVolume(float v) override {
        musicVol_ = std::clamp(v, 0.0f, 1.0f);
        ApplyGains();
    }
    void SetMasterVolume(float v) override {
        master_ = std::clamp(v, 0.0f, 1.0f);
        ApplyGains();
    }
    float SfxVolume() const override { return sfx_; }
    float MusicVolume() const override { return musicVol_; }
    float MasterVolume() const override { return master_; }

    bool IsSilent() const override { return false; }

private:
    struct PendingShot {
        int index;
        float gain, pitch;
    };
    static constexpr int kPendingShots = 16;

    /// Main thread, device locked: a stream for the music asked for, once its
    /// track is published and a ring is free.
    void ClaimPendingStream() {
        if (pendingMusic_ >= 0 && !pendingStream_)
            if (const MusicTrack* track = bank_->TryGetMusic(pendingMusic_))
                pendingStream_ = streamer_->Start(track, pendingMusicLoop_);
        awaitingTrack_ = pendingMusic_ >= 0 && !pendingStream_;
    }

    /// Device locked: forgets music that was asked for but has not started.
    void DropPendingMusic() {
        if (pendingStream_) pendingStream_->Retire();
        pendingStream_ = nullptr;
        pendingMusic_ = -1;
        awaitingTrack_ = false;
    }

    /// Audio thread, device locked: starts queued clips whose rendering finished,
    /// and the music once its stream holds enough to play without a gap.
    void StartPending() {
        if (pendingStream_ && pendingStream_->Primed()) {
            mixer_.PlayMusic(pendingStream_, pendingMusicGain_);
            pendingStream_ = nullptr;
            pendingMusic_ = -1;
        }
        int kept = 0;
        for (int i = 0; i < pendingShots_; ++i) {
            if (const PcmClip* b = bank_->TryGet(shots_[i].index)) mixer_.Play(b, shots_[i].gain, shots_[i].pitch);
            else shots_[kept++] = shots_[i];
        }
        pendingShots_ = kept;
    }

    int Lookup(std::string_view clip) {
        const int idx = ClipIndex(clip);
        if (idx < 0 && unknown_.emplace(clip).second) Log::Warn(Log::Cat("no such sound: ", clip));
        return idx;
    }

    void ApplyGains() {
        DeviceLock lock(dev_);
        mixer_.SetGains(master_, sfx_, musicVol_);
    }

    SDL_AudioDeviceID dev_ = 0;
    bool initialized_ = false;
    // Declared in the order they depend on each other: the mixer reads the
    // streams, the streams read the bank's tracks.
    std::unique_ptr<ClipBank> bank_;
    std::unique_ptr<MusicStreamer> streamer_;
    Mixer mixer_;
    // Guarded by the device lock.
    std::array<PendingShot, kPendingShots> shots_{};
    int pendingShots_ = 0;
    int pendingMusic_ = -1;                 // asked for and not yet started
    MusicStream* pendingStream_ = nullptr;  // its stream, once claimed: filling
    float pendingMusicGain_ = 1.0f;
    bool pendingMusicLoop_ = true;
    // Main thread only.
    bool awaitingTrack_ = false;  // music asked for whose track is not published yet
    int frames_ = 0;
    synth::Rng rng_{0x5eed};
    std::string music_;
    std::set<std::string, std::less<>> unknown_;
    float sfx_ = 1, musicVol_ = 1, master_ = 1;
};

std::unique_ptr<AudioSystem> NoDevice(const std::string& why) {
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true)) Log::Warn(Log::Cat("no audio device: ", why));
    return CreateNullAudio();
}

}  // namespace

std::unique_ptr<AudioSystem> CreateSdlAudio() {
    auto audio = std::make_unique<SdlAudio>();
    if (const char* error = audio->Open()) {
        std::string why = Log::Cat(error, " (", SDL_GetError(), ")");
        audio.reset();
        return NoDevice(why);
    }
    return audio;
}

}  // namespace lb
