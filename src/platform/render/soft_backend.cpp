// The window drawn by our own rasteriser straight into SDL's window surface (shared
// memory with the X server, or a Wayland buffer), with no OpenGL loaded. Without a
// graphics card the GL driver is itself a software rasteriser, and a heavy one: its
// libraries and shader compiler cost about as much memory as the rest of the game,
// while the game's pictures are a few thousand small triangles over a backdrop.
//
// A frame's batches are made ready as they arrive and drawn at Present by a few
// threads, each taking bands of rows. The backdrop is drawn once into a cached picture
// and copied while the same picture comes back (it changes only during a cross-fade).
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/art/atlas.h"
#include "platform/render/backend.h"
#include "platform/render/band_pool.h"
#include "platform/render/sdl_window.h"
#include "platform/render/soft_raster.h"
#include "platform/render/text.h"

namespace lb {

namespace {

constexpr int kMaxThreads = 4;
constexpr size_t kTextCacheSoftLimit = 600;
constexpr long kTextUnusedFrames = 180;

SoftTexture TextureOf(const Image& img) {
    if (img.Empty()) return {};
    return {img.rgba.data(), img.w, img.h, img.w * 4};
}

class SoftBackend final : public RenderBackend {
public:
    /// Draws into `win`'s surface, or into memory of w x h pixels without a window.
    SoftBackend(SDL_Window* win, int w, int h, const SpriteAtlas& atlas, int threads)
        : window_(win), atlas_(atlas), pool_(threads) {
        if (!window_) {
            memory_.assign(static_cast<size_t>(std::max(0, w)) * std::max(0, h) * 4, 0);
            target_ = {memory_.data(), w, h, w * 4, false};
        }
        for (int i = 0; i < atlas_.PageCount(); ++i) pages_.push_back(TextureOf(atlas_.Page(i)));
        Log::Info(Log::Cat("render: cpu renderer", window_ ? "" : " (offscreen)", ", ", pool_.Threads(),
                           " thread(s), ", pages_.size(), " atlas page(s)"));
    }

    ~SoftBackend() override {
        if (!window_) return;
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    /// Takes the window's surface; false when it has none SDL can give in a 32-bit layout.
    /// Memory is always there.
    bool AcquireSurface() {
        if (!window_) return !memory_.empty();
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return false;
        switch (s->format->format) {
            case SDL_PIXELFORMAT_ARGB8888:
            case SDL_PIXELFORMAT_RGB888: target_.bgra = true; break;
            case SDL_PIXELFORMAT_ABGR8888:
            case SDL_PIXELFORMAT_BGR888: target_.bgra = false; break;
            default: return false;
        }
        surface_ = s;
        format_ = s->format->format;
        target_.pixels = static_cast<uint8_t*>(s->pixels);
        target_.w = s->w;
        target_.h = s->h;
        target_.pitch = s->pitch;
        return true;
    }

    bool Premultiplied() const override { return true; }

    void OutputSize(int& w, int& h) const override {
        if (window_ && !Ready()) {
            SDL_GetWindowSize(window_, &w, &h);
            return;
        }
        w = target_.w;
        h = target_.h;
    }

    void Clear(const Color& c) override {
        ++frame_;
        drawCalls_ = 0;
        ResetQueue();
        // A resized window gets a new surface.
        ready_ = AcquireSurface();
        const uint8_t rgb[3] = {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                                static_cast<uint8_t>(c.b * 255)};
        clear_ = target_.bgra ? (0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2])
                              : (0xFF000000u | rgb[2] << 16 | rgb[1] << 8 | rgb[0]);
        base_ = Base::Clear;
        fresh_ = true;
    }

    void Draw(const DrawList& list) override {
        if (!Ready()) return;
        size_t first = 0;
        if (fresh_ && list.BackdropBatches() > 0 && CacheBackdrop(list)) {
            first = list.BackdropBatches();
            base_ = Base::Backdrop;
        }
        fresh_ = false;
        Queue(list, first, list.Batches().size(), pending_, batches_);
    }

    void Present() override {
        if (!Ready()) return;
        Execute();
        if (window_) SDL_UpdateWindowSurface(window_);
        EvictText();
    }

    bool ReadPixels(Image& out) override {
        if (!Ready()) return false;
        Execute();
        // SDL converts from the surface's own layout, so a wrong idea of it shows here too.
        std::vector<uint8_t> px(static_cast<size_t>(target_.w) * target_.h * 4);
        if (SDL_ConvertPixels(target_.w, target_.h, format_, target_.pixels, target_.pitch,
                              SDL_PIXELFORMAT_RGBA32, px.data(), target_.w * 4) != 0)
            return false;
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window is opaque
        out = Image::FromStraight(target_.w, target_.h, px.data());
        return true;
    }

    int DrawCalls() const override { return drawCalls_; }
    std::string RendererName() const override { return Log::Cat("cpu (", pool_.Threads(), " threads)"); }
    unsigned WindowId() const override { return window_ ? SDL_GetWindowID(window_) : 0; }
    void SetFullscreen(bool on) override {
        if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

private:
    bool Ready() const { return window_ ? surface_ && ready_ : !memory_.empty(); }

    enum class Base { Clear, Backdrop, Drawn };

    void ResetQueue() {
        pending_.clear();
        tris_.clear();
        batches_.clear();
    }

    const SoftTexture* Texture(const DrawList& list, const TextureRef& ref) {
        switch (ref.kind) {
            case TextureRef::Kind::None: return nullptr;
            case TextureRef::Kind::AtlasPage:
                return ref.index >= 0 && ref.index < static_cast<int>(pages_.size()) ? &pages_[ref.index] : &missing_;
            case TextureRef::Kind::Backdrop: return BackdropTexture(list.BackdropNames()[ref.index]);
            case TextureRef::Kind::Text: return TextTexture(list.TextRuns()[ref.index]);
        }
        return &missing_;
    }

    /// A triangle as the list gave it, set up on the drawing threads.
    struct PendingTriangle {
        DrawVertex v[3];
        uint32_t batch;
    };

    /// Queues batches [from, to) of the list; their triangles are set up when drawn.
    void Queue(const DrawList& list, size_t from, size_t to, std::vector<PendingTriangle>& tris,
               std::vector<SoftBatch>& batches) {
        const auto& verts = list.Vertices();
        const auto& idx = list.Indices();
        for (size_t bi = from; bi < to; ++bi) {
            const DrawBatch& b = list.Batches()[bi];
            if (b.indexCount < 3) continue;
            SoftBatch out;
            out.texture = Texture(list, b.texture);
            if (out.texture == &missing_ || (out.texture && !out.texture->rgba)) continue;
            out.blend = b.blend == BlendKind::Additive ? SoftBlend::Additive : SoftBlend::Normal;
            out.clipX0 = 0;
            out.clipY0 = 0;
            out.clipX1 = target_.w;
            out.clipY1 = target_.h;
            if (b.clip.enabled) {
                out.clipX0 = std::max(0, b.clip.x);
                out.clipY0 = std::max(0, b.clip.y);
                out.clipX1 = std::min(target_.w, b.clip.x + b.clip.w);
                out.clipY1 = std::min(target_.h, b.clip.y + b.clip.h);
                if (out.clipX0 >= out.clipX1 || out.clipY0 >= out.clipY1) continue;
            }
            out.first = static_cast<uint32_t>(tris.size());
            out.count = b.indexCount / 3;
            // Neighbours with the same texture, blend and clip are one call.
            const bool join = !batches.empty() && batches.back().texture == out.texture &&
                              batches.back().blend == out.blend && batches.back().clipX0 == out.clipX0 &&
                              batches.back().clipY0 == out.clipY0 && batches.back().clipX1 == out.clipX1 &&
                              batches.back().clipY1 == out.clipY1 &&
                              batches.back().first + batches.back().count == out.first;
            if (join) {
                batches.back().count += out.count;
            } else {
                batches.push_back(out);
                ++drawCalls_;
            }
            const auto batch = static_cast<uint32_t>(batches.size() - 1);
            for (uint32_t i = b.firstIndex; i + 2 < b.firstIndex + b.indexCount; i += 3)
                tris.push_back({{verts[idx[i]], verts[idx[i + 1]], verts[idx[i + 2]]}, batch});
        }
    }

    /// Sets the queued triangles up against the output, on every drawing thread. One that
    /// covers no pixel keeps an empty row range, so drawing passes over it.
    void SetUp(const std::vector<PendingTriangle>& pending, const std::vector<SoftBatch>& batches,
               std::vector<SoftTriangle>& tris) {
        tris.resize(pending.size());
        const int w = target_.w, h = target_.h;
        pool_.Run(static_cast<int>(pending.size()), [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const PendingTriangle& p = pending[i];
                const SoftTexture* tex = batches[p.batch].texture;
                // Untextured vertex colours are straight; textured ones come premultiplied.
                if (!SetUpTriangle(p.v[0], p.v[1], p.v[2], tex, tex == nullptr, w, h, tris[i]))
                    tris[i].y0 = tris[i].y1 = 0;
            }
        });
    }

    /// Draws the list's backdrop batches into the cache when they changed; false when the
    /// output has no size.
    bool CacheBackdrop(const DrawList& list) {
        const int w = target_.w, h = target_.h;
        if (w <= 0 || h <= 0) return false;
        if (cacheW_ != w || cacheH_ != h) {
            cache_.assign(static_cast<size_t>(w) * h * 4, 0);
            cacheW_ = w;
            cacheH_ = h;
            cacheKey_ = 0;
        }
        const size_t n = list.BackdropBatches();
        const uint32_t look[2] = {clear_, target_.bgra};
        const uint64_t key = list.BackdropHash(DrawList::HashBytes(look, sizeof look));
        if (key == cacheKey_) return true;
        SoftTarget cache{cache_.data(), w, h, w * 4, target_.bgra};
        std::vector<PendingTriangle> pending;
        std::vector<SoftTriangle> tris;
        std::vector<SoftBatch> batches;
        const int calls = drawCalls_;
        Queue(list, 0, n, pending, batches);
        drawCalls_ = calls;
        SetUp(pending, batches, tris);
        const uint32_t clear = clear_;
        pool_.Run(h, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(cache.pixels + static_cast<size_t>(y) * cache.pitch);
                std::fill(row, row + w, clear);
            }
            for (const SoftBatch& b : batches) DrawBatchRows(cache, b, tris, y0, y1);
        });
        cacheKey_ = key;
        return true;
    }

    /// Draws the frame's queue into the window surface.
    void Execute() {
        if (base_ == Base::Drawn) {
            // Read back, or presented again: only what was queued since.
            if (batches_.empty()) return;
        }
        SetUp(pending_, batches_, tris_);
        const Base base = base_;
        const SoftTarget t = target_;
        const uint32_t clear = clear_;
        pool_.Run(t.h, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                uint8_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
                if (base == Base::Backdrop) {
                    std::memcpy(row, cache_.data() + static_cast<size_t>(y) * cacheW_ * 4, static_cast<size_t>(t.w) * 4);
                } else if (base == Base::Clear) {
                    auto* px = reinterpret_cast<uint32_t*>(row);
                    std::fill(px, px + t.w, clear);
                }
            }
            for (const SoftBatch& b : batches_) DrawBatchRows(t, b, tris_, y0, y1);
        });
        base_ = Base::Drawn;
        ResetQueue();
    }

    const SoftTexture* BackdropTexture(const std::string& name) {
        auto it = backdrops_.find(name);
        if (it == backdrops_.end()) {
            SoftTexture t;
            if (const Image* img = atlas_.FindBackdrop(name)) t = TextureOf(*img);
            else Log::Warn(Log::Cat("render: no backdrop named '", name, "'"));
            it = backdrops_.emplace(name, t).first;
        }
        return it->second.rgba ? &it->second : &missing_;
    }

    const SoftTexture* TextTexture(const TextRun& run) {
        auto it = texts_.find(run);
        if (it == texts_.end()) {
            TextEntry e;
            e.image = RenderTextRun(run);
            it = texts_.emplace(run, std::move(e)).first;
            it->second.texture = TextureOf(it->second.image);  // the image moved with the entry
        }
        it->second.lastUsed = frame_;
        return it->second.texture.rgba ? &it->second.texture : &missing_;
    }

    void EvictText() {
        if (texts_.size() < kTextCacheSoftLimit) return;
        for (auto it = texts_.begin(); it != texts_.end();)
            it = frame_ - it->second.lastUsed > kTextUnusedFrames ? texts_.erase(it) : std::next(it);
    }

    struct TextEntry {
        Image image;
        SoftTexture texture;
        long lastUsed = 0;
    };

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    bool ready_ = false;
    uint32_t format_ = SDL_PIXELFORMAT_RGBA32;  ///< the target's layout, for reading it back
    std::vector<uint8_t> memory_;                ///< the picture when there is no window
    const SpriteAtlas& atlas_;
    BandPool pool_;
    SoftTarget target_;
    std::vector<SoftTexture> pages_;
    std::unordered_map<std::string, SoftTexture> backdrops_;
    std::unordered_map<TextRun, TextEntry, TextRunHash> texts_;
    SoftTexture missing_;  ///< marks a texture that could not be had: its batches are left out
    std::vector<PendingTriangle> pending_;
    std::vector<SoftTriangle> tris_;
    std::vector<SoftBatch> batches_;
    std::vector<uint8_t> cache_;
    int cacheW_ = 0, cacheH_ = 0;
    uint64_t cacheKey_ = 0;
    uint32_t clear_ = 0xFF000000u;
    Base base_ = Base::Clear;
    bool fresh_ = false;
    long frame_ = 0;
    int drawCalls_ = 0;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateCpuWindowBackend(const WindowOptions& o, const SpriteAtlas& atlas) {
    // SDL would otherwise try an OpenGL context to present the surface through, loading
    // the very driver this backend is here to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(Log::Cat("render: SDL video failed to start: ", SDL_GetError()));
        return nullptr;
    }
    SDL_Window* win = OpenWindow(o, 0);
    if (!win) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    const int threads = std::clamp(BandPool::UsableCores(), 1, kMaxThreads);
    auto backend = std::make_unique<SoftBackend>(win, o.width, o.height, atlas, threads);
    if (!backend->AcquireSurface()) {
        Log::Warn(Log::Cat("render: the window has no 32-bit surface to draw into: ", SDL_GetError()));
        return nullptr;  // the backend closes the window
    }
    return backend;
}

std::unique_ptr<RenderBackend> CreateCpuOffscreenBackend(int width, int height, const SpriteAtlas& atlas) {
    if (width <= 0 || height <= 0) return nullptr;
    return std::make_unique<SoftBackend>(nullptr, width, height, atlas,
                                         std::clamp(BandPool::UsableCores(), 1, kMaxThreads));
}

}  // namespace lb
