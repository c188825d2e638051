// The game's named clips: what exists, how loud each sits in the mix, and the
// synthesized sample data (rendered once in float, kept as 16-bit: effects in
// memory for the life of the bank, music in the build cache when it can be,
// to be streamed; see music_track.h).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/music_track.h"
#include "platform/audio/pcm_clip.h"
#include "platform/audio/synth.h"

namespace lb {

enum class ClipKind { Sfx, Music };

struct ClipInfo {
    std::string_view name;
    ClipKind kind;
    float gain;         // playback trim so clips normalised to -1 dBFS sit together in the mix
    float pitchJitter;  // each play is detuned by up to +-this fraction, so repeats are not identical
    double seconds;     // loop length for music (known without rendering); 0 for effects
};

/// Every clip, in a stable order: effects first, then music.
const std::vector<ClipInfo>& ClipCatalog();
/// Catalogue entry by name; nullptr if unknown.
const ClipInfo* FindClip(std::string_view name);
/// Index into ClipCatalog(), or -1.
int ClipIndex(std::string_view name);

/// Synthesizes one clip; an unknown name gives an empty buffer. Deterministic.
AudioBuffer RenderClip(std::string_view name);

/// A music loop as heard on its second time round, rendered straight through
/// (two passes from silence) instead of folded: the reference a seamless loop
/// must match. Empty for anything but music.
AudioBuffer RenderMusicStraight(std::string_view name);

/// Renders a clip and writes it as 16-bit WAV, for listening and measuring.
bool WriteClipWav(std::string_view clip, const std::string& path);

/// Owns the rendered clips. Eager renders everything in the constructor.
/// Background renders the short effects there and the stingers and music on
/// a worker at once. Deferred renders nothing on the caller's thread: a worker
/// below normal priority renders the short effects at once, then the rest
/// when StartWorker() is called (after the first frame, so it does not
/// compete with start-up for the core); a Get that must wait for a deferred
/// clip calls it too. A Deferred bank keeps what it synthesized in the build
/// cache (see build_cache.h) and on later runs of the same build reads it back
/// instead of synthesizing: the effects all at once into memory, each music
/// track only checked, then left in its own file to be streamed. Music that
/// could not be kept in a file (no cache folder; the other modes) stays in memory.
/// Clips and tracks never move once published, so the audio thread may hold
/// plain pointers to them for as long as the bank lives.
class ClipBank {
public:
    enum class Mode { Eager, Background, Deferred };
    explicit ClipBank(Mode mode = Mode::Eager);
    ~ClipBank();
    ClipBank(const ClipBank&) = delete;
    ClipBank& operator=(const ClipBank&) = delete;

    /// The rendered effect, waiting for the worker if it has not got there yet.
    /// nullptr for an unknown index or music.
    const PcmClip* Get(int index) const;
    const PcmClip* Get(std::string_view name) const { return Get(ClipIndex(name)); }
    /// Non-blocking (safe on the audio thread): nullptr while still rendering.
    const PcmClip* TryGet(int index) const;
    /// The same for music tracks (nullptr for effects).
    const MusicTrack* GetMusic(int index) const;
    const MusicTrack* GetMusic(std::string_view name) const { return GetMusic(ClipIndex(name)); }
    const MusicTrack* TryGetMusic(int index) const;
    /// Lets a Deferred bank go on to the stingers and music (nothing in the other modes).
    void StartWorker() const;

    /// Milliseconds spent on the short effects, and on the rest (each 0 until done).
    double EffectsMilliseconds() const { return nowMs_.load(); }
    double DeferredMilliseconds() const { return deferredMs_.load(); }

private:
    static constexpr int kMaxClips = 48;
    // The worker may start from a const bank (a Get that waits), so what it fills is mutable.
    void RenderStage(int stage) const;
    void RenderDeferred() const;
    void Publish(size_t index, PcmClip clip) const;
    void Publish(size_t index, std::unique_ptr<MusicTrack> track) const;
    static bool InRange(int index);
    bool Published(size_t index) const;
    void WaitFor(int index) const;
    /// The effects this build synthesized on an earlier run; false (nothing published) without a good file.
    bool LoadCachedEffects() const;
    void SaveCachedEffects() const;
    /// A track this build synthesized on an earlier run, left in its file; nullptr without a good one.
    std::unique_ptr<MusicTrack> OpenCachedTrack(size_t index) const;
    /// The rendered track in its own cache file when that can be written, else in memory.
    std::unique_ptr<MusicTrack> KeepTrack(size_t index, PcmClip pcm) const;

    mutable std::array<std::unique_ptr<PcmClip>, kMaxClips> storage_;
    mutable std::array<std::atomic<const PcmClip*>, kMaxClips> ready_{};
    mutable std::array<std::unique_ptr<MusicTrack>, kMaxClips> trackStorage_;
    mutable std::array<std::atomic<const MusicTrack*>, kMaxClips> readyTracks_{};
    std::atomic<double> nowMs_{0};
    mutable std::atomic<double> deferredMs_{0};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mu_;
    mutable std::condition_variable cv_;
    mutable bool released_ = false;  // guarded by mu_
    std::string cacheFolder_, cachePath_;  // empty: no cache files
    uint64_t cacheKey_ = 0;
    std::thread worker_;
};

}  // namespace lb
