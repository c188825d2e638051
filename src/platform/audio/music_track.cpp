/*
 * Serves ranges of interleaved frames from one of two sources fixed at construction: a descriptor
 * of zero or more means the file, a negative one the samples in memory.
 */
#include "platform/audio/music_track.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/core/build_cache.h"

namespace lb {

MusicTrack::MusicTrack(PcmClip pcm) : memory_(std::move(pcm)), channels_(memory_.channels), frames_(memory_.Frames()) {}

MusicTrack::MusicTrack(int fd, uint64_t at, int channels, int frames)
    : fd_(fd), at_(at), channels_(channels), frames_(frames) {}

MusicTrack::~MusicTrack() {
    if (fd_ >= 0) close(fd_);
}

bool MusicTrack::Read(int from, int count, int16_t* to) const {
    // Subtracting count from frames_, rather than adding it to from, keeps a huge request from
    // overflowing int.
    if (from < 0 || count < 0 || from > frames_ - count) return false;
    const size_t first = static_cast<size_t>(from) * channels_, n = static_cast<size_t>(count) * channels_;
    if (fd_ < 0) {
        std::memcpy(to, memory_.samples.data() + first, n * sizeof(int16_t));
        return true;
    }
    return build_cache::ReadAt(fd_, at_ + first * sizeof(int16_t), to, n * sizeof(int16_t));
}

}  // namespace lb
