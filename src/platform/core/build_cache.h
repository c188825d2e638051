// Files that keep what a build of the program generated (drawn art, synthesized
// sound) between runs, under the XDG cache folder. Each is keyed by the
// executable's build id, so the same code finds its own output and any rebuild
// generates afresh. Files are written under a temporary name and renamed into
// place, and checked when read (key, length, checksum): anything else is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace lb::build_cache {

/// $XDG_CACHE_HOME/linebrawl, else ~/.cache/linebrawl; empty when neither is known.
std::string Folder();
/// A key for this build of the program; 0 when it carries no build id (no caching then).
uint64_t BuildKey();
/// `folder`/`stem`-KEY.bin.
std::string FilePath(const std::string& folder, std::string_view stem, uint64_t key);
/// Removes `stem`-*.bin files of other builds but the few most recently written,
/// so rebuilds do not pile files up.
void PruneOthers(const std::string& folder, std::string_view stem, const std::string& keep);

/// A quick 64-bit mix over whole words: it only has to notice a damaged or
/// truncated file, and must cost far less than generating the data again.
class Checksum {
public:
    /// One part: its whole words, then the tail with its length.
    void Add(const void* data, size_t n);
    /// The same sum over a part fed in pieces: every piece but the last a whole
    /// number of words (AddWords), then the last (EndPart), which may be empty.
    void AddWords(const void* data, size_t n);
    void EndPart(const void* data, size_t n);
    uint64_t Value() const { return h_; }

private:
    void Mix(uint64_t w);
    uint64_t h_ = 0xCBF29CE484222325ULL;
};

/// One file holding `parts` back to back. False when it could not be written.
bool Write(const std::string& path, uint64_t key, const std::vector<std::string_view>& parts);
/// Reads a file written by Write with the same key piece by piece straight into place, for data too big to
/// hold twice; the pieces must be taken as the parts were written (the checksum
/// runs part by part). Nothing read counts until Finish() has checked the file.
class Reader {
public:
    Reader(const std::string& path, uint64_t key);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Ok() const { return file_ != nullptr; }
    /// The next `n` bytes; false when the file has fewer left.
    bool Take(void* to, size_t n);
    /// Checks the next `n` bytes (one part) without keeping them, reading them
    /// through a small buffer; `at` gets where they start in the file, for
    /// ReadAt once the file is finished. False when the file has fewer left.
    bool Skip(size_t n, uint64_t& at);
    /// True when everything was taken and the checksum agrees.
    bool Finish();
    /// After a good Finish: the file, open for ReadAt for as long as the caller
    /// keeps it (a later rewrite of the path replaces the name, not this file).
    /// -1 on failure.
    int KeepOpen();

private:
    std::FILE* file_ = nullptr;
    uint64_t left_ = 0, expected_ = 0;
    Checksum sum_;
};

/// `n` bytes at offset `at` of a file kept by Reader::KeepOpen; false on a short
/// read. Safe from any thread (no shared file position).
bool ReadAt(int fd, uint64_t at, void* to, size_t n);

}  // namespace lb::build_cache
