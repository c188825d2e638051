#include "platform/audio/clips.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/audio/sound_design.h"
#include "platform/core/build_cache.h"
#include "platform/core/log.h"

namespace lb {
namespace {
using Render = AudioBuffer (*)();

// When the bank renders a clip: kNow in its constructor (short effects, any of
// which the first frame may want), the rest on its worker in this order: the
// menu music first since it starts at once, then the stingers, which are
// needed only once a match begins, then the fight music.
enum Stage { kNow = 0, kFirst = 1, kSoon = 2, kLater = 3 };

struct Entry {
    ClipInfo info;
    Render render;
    Stage stage = kNow;
    AudioBuffer (*straight)(bool) = nullptr;  // music: the pattern played through twice
};

// Gains balance the mix: impacts and blasts near full, small UI and movement
// sounds lower, music well under the effects. Melodic clips get no jitter.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> kEntries = {
        {{"jump", ClipKind::Sfx, 0.55f, 0.03f, 0}, sound::Jump},
        {{"pickup", ClipKind::Sfx, 0.6f, 0.0f, 0}, sound::Pickup},
        {{"swing", ClipKind::Sfx, 0.5f, 0.08f, 0}, sound::Swing},
        {{"hit", ClipKind::Sfx, 0.8f, 0.06f, 0}, sound::GetHit},
        {{"die", ClipKind::Sfx, 0.8f, 0.03f, 0}, sound::Die},
        {{"shot_single", ClipKind::Sfx, 0.7f, 0.05f, 0}, sound::ShotSingle},
        {{"shot_multiple", ClipKind::Sfx, 0.85f, 0.04f, 0}, sound::ShotMultiple},
        {{"shot_burst", ClipKind::Sfx, 0.7f, 0.04f, 0}, sound::ShotBurst},
        {{"shot_grenade", ClipKind::Sfx, 0.8f, 0.05f, 0}, sound::ShotGrenade},
        {{"shot_bounce", ClipKind::Sfx, 0.6f, 0.05f, 0}, sound::ShotBounce},
        {{"explosion", ClipKind::Sfx, 1.0f, 0.06f, 0}, sound::Explosion},
        {{"ui_click", ClipKind::Sfx, 0.5f, 0.02f, 0}, sound::UiClick},
        {{"coin", ClipKind::Sfx, 0.6f, 0.0f, 0}, sound::Coin},
        {{"punch_hit", ClipKind::Sfx, 0.8f, 0.06f, 0}, sound::PunchHit},
        {{"countdown", ClipKind::Sfx, 0.6f, 0.0f, 0}, sound::Countdown},
        {{"fight", ClipKind::Sfx, 0.9f, 0.0f, 0}, sound::Fight, kSoon},
        {{"win", ClipKind::Sfx, 0.85f, 0.0f, 0}, sound::Win, kSoon},
        {{"lose", ClipKind::Sfx, 0.8f, 0.0f, 0}, sound::Lose, kSoon},
        {{"laser", ClipKind::Sfx, 0.5f, 0.02f, 0}, sound::Laser},
        {{"music_menu", ClipKind::Music, 0.6f, 0.0f, sound::kMenuSong.Seconds()}, [] { return sound::MusicMenu(); }, kFirst,
         sound::MusicMenu},
        {{"music_fight_1", ClipKind::Music, 0.6f, 0.0f, sound::kFight1Song.Seconds()}, [] { return sound::MusicFight1(); }, kLater,
         sound::MusicFight1},
        {{"music_fight_2", ClipKind::Music, 0.6f, 0.0f, sound::kFight2Song.Seconds()}, [] { return sound::MusicFight2(); }, kLater,
         sound::MusicFight2},
    };
    return kEntries;
}

/// Nice 10 for the calling thread alone (Linux threads carry their own nice value):
/// on a busy or single core the game's frames come first.
void LowerThisThreadsPriority() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

double MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

const std::vector<ClipInfo>& ClipCatalog() {
    static const std::vector<ClipInfo> kInfos = [] {
        std::vector<ClipInfo> v;
        for (const Entry& e : Entries()) v.push_back(e.info);
        return v;
    }();
    return kInfos;
}

int ClipIndex(std::string_view name) {
    const auto& c = ClipCatalog();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].name == name) return static_cast<int>(i);
    return -1;
}

const ClipInfo* FindClip(std::string_view name) {
    int i = ClipIndex(name);
    return i < 0 ? nullptr : &ClipCatalog()[i];
}

AudioBuffer RenderClip(std::string_view name) {
    int i = ClipIndex(name);
    return i < 0 ? AudioBuffer{} : Entries()[i].render();
}

AudioBuffer RenderMusicStraight(std::string_view name) {
    int i = ClipIndex(name);
    if (i < 0 || !Entries()[i].straight) return AudioBuffer{};
    return Entries()[i].straight(true);
}

bool WriteClipWav(std::string_view clip, const std::string& path) {
    if (ClipIndex(clip) < 0) {
        Log::Warn(Log::Cat("no such clip: ", clip));
        return false;
    }
    if (!synth::WriteWav(RenderClip(clip), path)) {
        Log::Warn(Log::Cat("could not write ", path));
        return false;
    }
    return true;
}

ClipBank::ClipBank(Mode mode) {
    if (Entries().size() > kMaxClips) Log::Error("clip bank: the catalogue outgrew kMaxClips");
    if (mode == Mode::Deferred) {
        // Everything on the worker, which starts at once but below the game's priority:
        // the short effects are ready within moments, without a millisecond of the
        // main thread's start-up, and the rest waits for StartWorker().
        // A build that has run before finds every clip in its cache files instead.
        cacheKey_ = build_cache::BuildKey();
        if (const std::string folder = build_cache::Folder(); cacheKey_ != 0 && !folder.empty()) {
            cacheFolder_ = folder;
            cachePath_ = build_cache::FilePath(folder, "clips", cacheKey_);
        }
        worker_ = std::thread([this] {
            LowerThisThreadsPriority();
            const bool effectsCached = LoadCachedEffects();
            auto start = std::chrono::steady_clock::now();
            if (!effectsCached) {
                RenderStage(kNow);
                nowMs_.store(MillisSince(start));
            }
            bool all = true;
            for (size_t i = 0; i < Entries().size() && i < kMaxClips; ++i) {
                if (Entries()[i].info.kind != ClipKind::Music) continue;
                if (auto track = OpenCachedTrack(i)) Publish(i, std::move(track));
                else all = false;
            }
            if (effectsCached && all) return;
            {
                std::unique_lock lock(mu_);
                cv_.wait(lock, [&] { return released_ || stopping_.load(); });
            }
            RenderDeferred();
            if (!effectsCached) SaveCachedEffects();  // only once every effect is there
        });
        return;
    }
    auto start = std::chrono::steady_clock::now();
    RenderStage(kNow);
    nowMs_.store(MillisSince(start));
    if (mode == Mode::Eager) {
        RenderDeferred();
    } else {
        worker_ = std::thread([this] { RenderDeferred(); });
    }
}

void ClipBank::StartWorker() const {
    {
        std::lock_guard lock(mu_);
        released_ = true;
    }
    cv_.notify_all();
}

ClipBank::~ClipBank() {
    {
        std::lock_guard lock(mu_);
        stopping_.store(true);  // a quick quit should not wait for music nobody will hear
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ClipBank::Publish(size_t i, PcmClip clip) const {
    storage_[i] = std::make_unique<PcmClip>(std::move(clip));
    {
        std::lock_guard lock(mu_);
        ready_[i].store(storage_[i].get(), std::memory_order_release);
    }
    cv_.notify_all();
}

void ClipBank::Publish(size_t i, std::unique_ptr<MusicTrack> track) const {
    trackStorage_[i] = std::move(track);
    {
        std::lock_guard lock(mu_);
        readyTracks_[i].store(trackStorage_[i].get(), std::memory_order_release);
    }
    cv_.notify_all();
}

bool ClipBank::Published(size_t i) const {
    return ready_[i].load(std::memory_order_acquire) || readyTracks_[i].load(std::memory_order_acquire);
}

namespace {
constexpr uint32_t kMaxCachedFrames = 60u * kAudioRate;

bool SaneHead(const uint32_t head[2]) {
    return (head[0] == 1 || head[0] == 2) && head[1] != 0 && head[1] <= kMaxCachedFrames;
}

/// The cache file's stem for a music track: its own file, so each is written as
/// soon as it is rendered and read by the streamer in place.
std::string_view TrackStem(size_t index) { return Entries()[index].info.name; }
}  // namespace

bool ClipBank::LoadCachedEffects() const {
    if (cachePath_.empty()) return false;
    build_cache::Reader in(cachePath_, cacheKey_);
    if (!in.Ok()) return false;
    // Effect after effect in catalogue order: channels and frames, then the samples,
    // read straight into the clips so they are never held twice.
    const size_t count = std::min<size_t>(Entries().size(), kMaxClips);
    std::vector<PcmClip> clips(count);
    for (size_t i = 0; i < count; ++i) {
        if (Entries()[i].info.kind == ClipKind::Music) continue;
        PcmClip& c = clips[i];
        uint32_t head[2];
        if (!in.Take(head, sizeof head) || !SaneHead(head)) return false;
        c.channels = static_cast<int>(head[0]);
        c.samples.resize(static_cast<size_t>(head[0]) * head[1]);
        if (!in.Take(c.samples.data(), c.samples.size() * sizeof(int16_t))) return false;
    }
    if (!in.Finish()) return false;
    for (size_t i = 0; i < count; ++i)
        if (Entries()[i].info.kind != ClipKind::Music) Publish(i, std::move(clips[i]));
    return true;
}

void ClipBank::SaveCachedEffects() const {
    if (cachePath_.empty()) return;
    std::vector<std::array<uint32_t, 2>> heads;
    const size_t count = std::min<size_t>(Entries().size(), kMaxClips);
    heads.reserve(count);
    std::vector<std::string_view> parts;
    for (size_t i = 0; i < count; ++i) {
        if (Entries()[i].info.kind == ClipKind::Music) continue;
        const PcmClip* c = ready_[i].load(std::memory_order_acquire);
        if (!c) return;
        heads.push_back({static_cast<uint32_t>(c->channels), static_cast<uint32_t>(c->Frames())});
        parts.emplace_back(reinterpret_cast<const char*>(heads.back().data()), sizeof(uint32_t) * 2);
        parts.emplace_back(reinterpret_cast<const char*>(c->samples.data()), c->samples.size() * 2);
    }
    build_cache::PruneOthers(cacheFolder_, "clips", cachePath_);
    if (!build_cache::Write(cachePath_, cacheKey_, parts)) Log::Debug("audio: could not cache the synthesized effects");
}

std::unique_ptr<MusicTrack> ClipBank::OpenCachedTrack(size_t index) const {
    if (cacheFolder_.empty()) return nullptr;
    // Channels and frames, then the samples: checked by reading them through, not kept.
    build_cache::Reader in(build_cache::FilePath(cacheFolder_, TrackStem(index), cacheKey_), cacheKey_);
    uint32_t head[2];
    uint64_t at = 0;
    if (!in.Ok() || !in.Take(head, sizeof head) || !SaneHead(head) ||
        !in.Skip(static_cast<size_t>(head[0]) * head[1] * sizeof(int16_t), at) || !in.Finish())
        return nullptr;
    const int fd = in.KeepOpen();
    if (fd < 0) return nullptr;
    return std::make_unique<MusicTrack>(fd, at, static_cast<int>(head[0]), static_cast<int>(head[1]));
}

std::unique_ptr<MusicTrack> ClipBank::KeepTrack(size_t index, PcmClip pcm) const {
    if (!cacheFolder_.empty()) {
        const std::string path = build_cache::FilePath(cacheFolder_, TrackStem(index), cacheKey_);
        const uint32_t head[2] = {static_cast<uint32_t>(pcm.channels), static_cast<uint32_t>(pcm.Frames())};
        build_cache::PruneOthers(cacheFolder_, TrackStem(index), path);
        if (build_cache::Write(path, cacheKey_,
                               {std::string_view(reinterpret_cast<const char*>(head), sizeof head),
                                std::string_view(reinterpret_cast<const char*>(pcm.samples.data()),
                                                 pcm.samples.size() * sizeof(int16_t))}))
            if (auto track = OpenCachedTrack(index)) return track;
        Log::Debug(Log::Cat("audio: could not cache ", TrackStem(index), "; it stays in memory"));
    }
    return std::make_unique<MusicTrack>(std::move(pcm));
}

void ClipBank::RenderStage(int stage) const {
    const auto& entries = Entries();
    for (size_t i = 0; i < entries.size() && i < kMaxClips; ++i) {
        if (entries[i].stage != stage || Published(i)) continue;
        if (stopping_.load()) return;
        // The float render is dropped as soon as its 16-bit copy exists.
        PcmClip pcm = PcmClip::From(entries[i].render());
        if (entries[i].info.kind == ClipKind::Music) Publish(i, KeepTrack(i, std::move(pcm)));
        else Publish(i, std::move(pcm));
    }
}

void ClipBank::RenderDeferred() const {
    auto start = std::chrono::steady_clock::now();
    for (int stage : {kFirst, kSoon, kLater}) RenderStage(stage);
    if (stopping_.load()) return;
    deferredMs_.store(MillisSince(start));
}

bool ClipBank::InRange(int index) {
    return index >= 0 && index < static_cast<int>(std::min<size_t>(Entries().size(), kMaxClips));
}

const PcmClip* ClipBank::TryGet(int index) const {
    if (!InRange(index)) return nullptr;
    return ready_[index].load(std::memory_order_acquire);
}

const MusicTrack* ClipBank::TryGetMusic(int index) const {
    if (!InRange(index)) return nullptr;
    return readyTracks_[index].load(std::memory_order_acquire);
}

void ClipBank::WaitFor(int index) const {
    if (Published(index)) return;
    if (Entries()[index].stage != kNow) StartWorker();
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return Published(index); });
}

const PcmClip* ClipBank::Get(int index) const {
    if (!InRange(index) || Entries()[index].info.kind == ClipKind::Music) return nullptr;
    WaitFor(index);
    return TryGet(index);
}

const MusicTrack* ClipBank::GetMusic(int index) const {
    if (!InRange(index) || Entries()[index].info.kind != ClipKind::Music) return nullptr;
    WaitFor(index);
    return TryGetMusic(index);
}

}  // namespace lb
