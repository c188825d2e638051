/*
 * Keeps generated data in files tied to the running executable's build id, and checks it when
 * reading it back. A caller joins Folder, a stem and BuildKey into a name with FilePath; Write
 * then puts a fixed header and the parts into a temporary file and renames it into place. A Reader
 * opens only on a matching magic and key, sums the bytes as Take and Skip pass over them, and
 * gives its verdict in Finish. Both sides run the same Checksum, so reads must follow the part
 * boundaries of the write. KeepOpen and ReadAt serve random access afterwards.
 */
#include "platform/core/build_cache.h"

#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

namespace lb::build_cache {
namespace {
// Files of a few other builds stay: the game and its tests, or two checkouts, run side by side.
constexpr size_t kOtherBuildsKept = 3;
constexpr char kMagic[8] = {'L', 'B', 'C', 'A', 'C', 'H', 'E', '1'};

struct Header {
    char magic[8];
    uint64_t key;
    uint64_t bytes;
    uint64_t checksum;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

int FindBuildId(dl_phdr_info* info, size_t, void* data) {
    // The first object listed is the program itself; its id is all we look at.
    auto* key = static_cast<uint64_t*>(data);
    // Notes lie back to back in a PT_NOTE segment: a header, then name and descriptor, each padded
    // to a multiple of 4, so a 5-byte name takes up 8.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const unsigned char* name = p + sizeof(ElfW(Nhdr));
            const unsigned char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                Checksum c;
                c.Add(desc, note->n_descsz);
                *key = c.Value() | 1;  // never 0, which means "no key"
                return 1;
            }
            p = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    // Any nonzero return stops dl_iterate_phdr, so shared libraries are not looked at and the key
    // stays 0 when the program has no such note.
    return 1;
}
}  // namespace

void Checksum::Add(const void* data, size_t n) {
    const size_t whole = n & ~size_t{7};
    AddWords(data, whole);
    EndPart(static_cast<const unsigned char*>(data) + whole, n - whole);
}

// Bytes past the last whole word are not summed here; callers pass them to EndPart. The memcpy
// allows data of any alignment.
void Checksum::AddWords(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        Mix(w);
    }
}

// The tail is at most 7 bytes, which leaves the top byte for its length: a 13-byte part mixes one
// word, then 5 bytes marked with 5. Even an empty tail mixes a word, so where parts end affects
// the sum.
void Checksum::EndPart(const void* data, size_t n) {
    const size_t whole = n & ~size_t{7};
    AddWords(data, whole);
    uint64_t tail = 0;
    std::memcpy(&tail, static_cast<const unsigned char*>(data) + whole, n - whole);
    Mix(tail ^ (static_cast<uint64_t>(n - whole) << 56));
}

// Each step can be undone (the multiplier is odd), so from one state two different words lead to
// two different states.
void Checksum::Mix(uint64_t w) {
    h_ ^= w;
    h_ *= 0x9E3779B97F4A7C15ULL;
    h_ ^= h_ >> 29;
}

// Only absolute paths count; a relative or empty XDG_CACHE_HOME falls through to HOME.
std::string Folder() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && x[0] == '/') return std::string(x) + "/linebrawl";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.cache/linebrawl";
    return {};
}

uint64_t BuildKey() {
    uint64_t key = 0;
    dl_iterate_phdr(FindBuildId, &key);
    return key;
}

std::string FilePath(const std::string& folder, std::string_view stem, uint64_t key) {
    // The suffix is 21 characters and a terminator, so it fits: key 0x1f gives
    // "-000000000000001f.bin".
    char hex[24];
    std::snprintf(hex, sizeof hex, "-%016llx.bin", static_cast<unsigned long long>(key));
    return folder + "/" + std::string(stem) + hex;
}

void PruneOthers(const std::string& folder, std::string_view stem, const std::string& keep) {
    std::error_code ec;
    const std::string prefix = std::string(stem) + "-";
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> others;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && e.path() != keep) others.emplace_back(e.last_write_time(ec), e.path());
    }
    if (others.size() <= kOtherBuildsKept) return;
    // Newest first, so the entries from index 3 on are the oldest; of five others, two go.
    std::sort(others.begin(), others.end(), std::greater<>());
    for (size_t i = kOtherBuildsKept; i < others.size(); ++i) std::filesystem::remove(others[i].second, ec);
}

bool Write(const std::string& path, uint64_t key, const std::vector<std::string_view>& parts) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // One per process and thread, so two writers of the same file never share a temporary.
    const std::string temp = path + ".tmp" + std::to_string(getpid()) + "-" +
                             std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    Checksum sum;
    for (std::string_view p : parts) {
        sum.Add(p.data(), p.size());
        h.bytes += p.size();
    }
    // The header goes out first, so length and checksum are worked out over all parts before the
    // file is opened.
    h.checksum = sum.Value();
    bool ok = false;
    if (File f{std::fopen(temp.c_str(), "wb")}) {
        ok = std::fwrite(&h, sizeof h, 1, f.get()) == 1;
        for (std::string_view p : parts) ok = ok && std::fwrite(p.data(), 1, p.size(), f.get()) == p.size();
        ok = std::fflush(f.get()) == 0 && ok;
    }
    // The file is closed by now, and the rename swaps it in whole: a reader of the path sees the
    // old file or the new one, not half of one.
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
}

Reader::Reader(const std::string& path, uint64_t key) : file_(std::fopen(path.c_str(), "rb")) {
    Header h{};
    if (file_ && std::fread(&h, sizeof h, 1, file_) == 1 && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 &&
        h.key == key) {
        left_ = h.bytes;
        expected_ = h.checksum;
        return;
    }
    // Any mismatch leaves file_ null, which makes Ok, Take, Skip and Finish all return false.
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

Reader::~Reader() {
    if (file_) std::fclose(file_);
}

bool Reader::Take(void* to, size_t n) {
    if (!file_ || n > left_ || std::fread(to, 1, n, file_) != n) return false;
    sum_.Add(to, n);
    left_ -= n;
    return true;
}

bool Reader::Skip(size_t n, uint64_t& at) {
    if (!file_ || n > left_) return false;
    const long start = std::ftell(file_);
    if (start < 0) return false;
    at = static_cast<uint64_t>(start);
    // A whole number of words per piece, so the sum is the one Write took over the part.
    alignas(8) unsigned char piece[1 << 16];
    size_t done = 0;
    // The strict comparison leaves the last piece to EndPart even when it fills the buffer. 70000
    // bytes go as 65536 and 4464, while exactly 65536 go to EndPart alone.
    while (n - done > sizeof piece) {
        if (std::fread(piece, 1, sizeof piece, file_) != sizeof piece) return false;
        sum_.AddWords(piece, sizeof piece);
        done += sizeof piece;
    }
    if (std::fread(piece, 1, n - done, file_) != n - done) return false;
    sum_.EndPart(piece, n - done);
    left_ -= n;
    return true;
}

// The extra fgetc must hit the end, so a file with bytes beyond the recorded length is refused
// too.
bool Reader::Finish() { return file_ && left_ == 0 && std::fgetc(file_) == EOF && sum_.Value() == expected_; }

// A duplicate descriptor outlives the fclose in the destructor; the caller has to close it.
int Reader::KeepOpen() { return file_ ? fcntl(fileno(file_), F_DUPFD_CLOEXEC, 0) : -1; }

bool ReadAt(int fd, uint64_t at, void* to, size_t n) {
    auto* p = static_cast<unsigned char*>(to);
    while (n > 0) {
        // pread may return fewer bytes than asked for, so the loop goes on from there; 0 means the
        // file ended early.
        const ssize_t got = pread(fd, p, n, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        at += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace lb::build_cache
