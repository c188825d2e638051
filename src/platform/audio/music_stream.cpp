/*
 * Moves music from tracks to the mixer through a fixed set of rings. Start claims a ring and wakes
 * the streamer thread, whose loop frees retired rings and tops up active ones. Within one claim
 * the written and read counters only grow: their difference is what is buffered, and their low
 * bits give the slot.
 */
#include "platform/audio/music_stream.h"

#include <algorithm>
#include <chrono>

#include "platform/core/log.h"

namespace lb {
namespace {
// The streamer looks at its rings this often even when nobody wakes it: a
// fiftieth of a ring's length, so a ring is never less than nearly full.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
}  // namespace

MusicStream::MusicStream(int ringFrames) : ringFrames_(ringFrames), mask_(static_cast<uint64_t>(ringFrames) - 1) {
    if (ringFrames <= 0 || (ringFrames & (ringFrames - 1)) != 0) Log::Error("music stream: the ring must be a power of two");
}

bool MusicStream::Claim(const MusicTrack* track, bool loop) {
    // An empty track is refused here because Fill takes the position modulo the frame count.
    if (!track || track->Frames() == 0) return false;
    int expected = kFree;
    // Claimed keeps Fill and FreeIfRetired away while the plain fields and the ring's storage
    // change; the release store of Active below then publishes them.
    if (!state_.compare_exchange_strong(expected, kClaimed, std::memory_order_acquire)) return false;
    track_ = track;
    loop_ = loop;
    channels_ = track->Channels();
    failed_ = false;
    const size_t need = static_cast<size_t>(ringFrames_) * channels_;
    if (ring_.size() < need) ring_.resize(need);
    written_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
    state_.store(kActive, std::memory_order_release);
    return true;
}

bool MusicStream::FreeIfRetired() {
    int expected = kRetired;
    return state_.compare_exchange_strong(expected, kFree, std::memory_order_acq_rel);
}

bool MusicStream::Primed() const {
    const uint64_t half = static_cast<uint64_t>(ringFrames_ / 2);
    // A short one-time track never reaches half a ring: with 65536 frames, a 10000-frame track is
    // ready at 10000, a looping one at 32768.
    const uint64_t want = loop_ ? half : std::min<uint64_t>(half, static_cast<uint64_t>(track_->Frames()));
    return written_.load(std::memory_order_acquire) >= want;
}

void MusicStream::Fill() {
    if (!Active() || failed_) return;
    const uint64_t frames = static_cast<uint64_t>(track_->Frames());
    uint64_t w = written_.load(std::memory_order_relaxed);
    uint64_t space = static_cast<uint64_t>(ringFrames_) - (w - read_.load(std::memory_order_acquire));
    while (space > 0) {
        const uint64_t pos = loop_ ? w % frames : w;
        if (pos >= frames) break;  // a one-time track, all written
        const uint64_t at = w & mask_;
        // Each read stops at the free space, the ring's end or the track's end. Ring 8, looping
        // track of 10, read 4, written 6: three reads of 2 frames go to slots 6, 0 and 2, the last
        // from the track's start.
        const uint64_t count = std::min({space, static_cast<uint64_t>(ringFrames_) - at, frames - pos});
        if (!track_->Read(static_cast<int>(pos), static_cast<int>(count), ring_.data() + at * channels_)) {
            Log::Warn("music: a track could not be read; it falls silent");
            failed_ = true;
            return;
        }
        w += count;
        space -= count;
        // Published only after the samples are in place, so the reader never sees unwritten
        // frames.
        written_.store(w, std::memory_order_release);
    }
}

MusicStreamer::MusicStreamer(int ringFrames) {
    for (auto& s : streams_) s = std::make_unique<MusicStream>(ringFrames);
    thread_ = std::thread([this] { Run(); });
}

MusicStreamer::~MusicStreamer() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

MusicStream* MusicStreamer::Start(const MusicTrack* track, bool loop) {
    for (auto& s : streams_)
        if (s->Claim(track, loop)) {
            {
                std::lock_guard lock(mu_);
                // The flag outlasts a notify sent while Run is busy filling, so its next wait
                // returns at once.
                wake_ = true;
            }
            cv_.notify_all();
            return s.get();
        }
    return nullptr;
}

uint64_t MusicStreamer::Underruns() const {
    uint64_t n = 0;
    for (const auto& s : streams_) n += s->Underruns();
    return n;
}

uint64_t MusicStreamer::FramesPlayed() const {
    uint64_t n = 0;
    for (const auto& s : streams_) n += s->FramesPlayed();
    return n;
}

void MusicStreamer::Run() {
    std::unique_lock lock(mu_);
    while (!stopping_) {
        // Track reads happen unlocked, so Start need not wait for them.
        lock.unlock();
        for (auto& s : streams_) {
            s->FreeIfRetired();
            s->Fill();
        }
        lock.lock();
        cv_.wait_for(lock, kPollInterval, [&] { return wake_ || stopping_; });
        wake_ = false;
    }
}

}  // namespace lb
