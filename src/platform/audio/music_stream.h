// Music played from a small ring instead of a whole track in memory: a streamer
// thread keeps each playing track's ring topped up well ahead of the play
// position, the audio thread takes samples off the front. One ring per track
// sounding (the current one and its crossfade partner) plus spares, so the
// memory is a second or so of sound per ring, whatever the tracks' lengths.
//
// A ring has one writer (whoever calls Fill: the streamer, or a test) and one
// reader (the mixer). It is handed between them by its state alone: only a Free
// ring is claimed, only an Active one is filled or read, and a ring the reader
// is done with is Retired until the streamer, between fills, frees it.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/music_track.h"

namespace lb {

class MusicStream {
public:
    /// About 1.5 s of sound at 44.1 kHz: ample against a late streamer, small against a track.
    static constexpr int kDefaultRingFrames = 1 << 16;

    explicit MusicStream(int ringFrames = kDefaultRingFrames);
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    /// Claims a free ring for `track` from its start; false when it is not free.
    /// Not from the audio thread (the ring is allocated on first use).
    bool Claim(const MusicTrack* track, bool loop);
    /// The reader is done with it (or never started it); the streamer frees it.
    void Retire() { state_.store(kRetired, std::memory_order_release); }
    /// Streamer: a retired ring becomes free again. True when it did.
    bool FreeIfRetired();
    bool Active() const { return state_.load(std::memory_order_acquire) == kActive; }

    /// Writer: tops the ring up from the track, looping when asked; stops at the end otherwise.
    void Fill();

    // Reader (the mixer, on the audio thread).
    const MusicTrack& Track() const { return *track_; }
    bool Loops() const { return loop_; }
    /// Enough is buffered to start playing without a gap.
    bool Primed() const;
    /// Frames written and not yet taken.
    size_t Readable() const {
        return static_cast<size_t>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed));
    }
    /// The `k`th readable frame (k < Readable()): Track().Channels() samples.
    const int16_t* Peek(size_t k) const {
        return ring_.data() + ((read_.load(std::memory_order_relaxed) + k) & mask_) * channels_;
    }
    void Consume(size_t n) {
        read_.store(read_.load(std::memory_order_relaxed) + n, std::memory_order_release);
        played_.fetch_add(n, std::memory_order_relaxed);
    }
    /// Frames taken over every track this ring has carried.
    uint64_t FramesPlayed() const { return played_.load(std::memory_order_relaxed); }
    /// A block that wanted more than was buffered (the streamer fell behind).
    void CountUnderrun() { underruns_.fetch_add(1, std::memory_order_relaxed); }
    uint64_t Underruns() const { return underruns_.load(std::memory_order_relaxed); }

private:
    enum State { kFree, kClaimed, kActive, kRetired };

    const int ringFrames_;
    const uint64_t mask_;
    std::atomic<int> state_{kFree};
    const MusicTrack* track_ = nullptr;
    bool loop_ = true;
    int channels_ = 2;
    bool failed_ = false;  // writer only: a read failed, nothing more comes
    std::vector<int16_t> ring_;
    std::atomic<uint64_t> written_{0}, read_{0};  // frames since the start, loops included
    std::atomic<uint64_t> underruns_{0}, played_{0};
};

/// The streamer thread and its rings. It runs at the game's own priority: its
/// work is a few kilobytes of reading a frame, and a late one would be heard.
class MusicStreamer {
public:
    static constexpr int kStreams = 4;  // current, fading out, one about to start, a spare

    explicit MusicStreamer(int ringFrames = MusicStream::kDefaultRingFrames);
    ~MusicStreamer();
    MusicStreamer(const MusicStreamer&) = delete;
    MusicStreamer& operator=(const MusicStreamer&) = delete;

    /// A ring playing `track` from its start, filling at once; nullptr while
    /// every ring is in use (try again later). Not from the audio thread.
    MusicStream* Start(const MusicTrack* track, bool loop);
    /// Blocks that found a ring short, and frames played, over every ring.
    uint64_t Underruns() const;
    uint64_t FramesPlayed() const;

private:
    void Run();

    std::array<std::unique_ptr<MusicStream>, kStreams> streams_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool wake_ = false, stopping_ = false;  // guarded by mu_
    std::thread thread_;
};

}  // namespace lb
