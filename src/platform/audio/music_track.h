// A music track as the bank keeps it: in this build's cache file when there is
// one, read a little at a time ahead of the play position (see music_stream.h),
// else whole in memory. Either way the same 16-bit samples.
#pragma once

#include <cstdint>

#include "platform/audio/pcm_clip.h"

namespace lb {

class MusicTrack {
public:
    /// Holds the samples itself.
    explicit MusicTrack(PcmClip pcm);
    /// Reads them from `fd` (owned from now on), interleaved 16-bit from byte `at`.
    MusicTrack(int fd, uint64_t at, int channels, int frames);
    ~MusicTrack();
    MusicTrack(const MusicTrack&) = delete;
    MusicTrack& operator=(const MusicTrack&) = delete;

    int Channels() const { return channels_; }
    int Frames() const { return frames_; }
    bool FromFile() const { return fd_ >= 0; }
    /// Copies frames [from, from + count) into `to`; false past the end or on a
    /// failed read. Safe from any thread.
    bool Read(int from, int count, int16_t* to) const;

private:
    PcmClip memory_;
    int fd_ = -1;
    uint64_t at_ = 0;
    int channels_ = 2, frames_ = 0;
};

}  // namespace lb
