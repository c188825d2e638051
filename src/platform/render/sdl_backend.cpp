// The SDL2 renderer: the atlas pages, backdrops and cached text as textures, and the
// draw list as SDL_RenderGeometry calls. Textures are premultiplied where the renderer
// supports a custom blend mode (GPU drivers), straight alpha otherwise (software).
//
// Software rasterisers pay per pixel and per call, so a frame is drawn cheaply:
// - the backdrop is drawn once into a window-sized texture and copied without blending
//   while the same picture comes back (it changes only during a cross-fade);
// - untextured shapes sample the atlas's white sprite and text is packed into spare rows
//   below the first atlas page, so consecutive batches that differ only in those
//   textures go out as one SDL_RenderGeometry call.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/art/atlas.h"
#include "platform/render/backend.h"
#include "platform/render/frame_record.h"
#include "platform/render/sdl_window.h"
#include "platform/render/text.h"

namespace lb {

// Vertices go to SDL by memcpy, one at a time in DrawBatches and as a whole array in RecordCall,
// so size and field offsets must agree.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color), "DrawVertex colour offset");
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord), "DrawVertex uv offset");

namespace {

// Eviction starts only once the cache holds this many runs; below that, unused runs stay.
constexpr size_t kTextCacheSoftLimit = 600;
constexpr long kTextUnusedFrames = 180;
/// Rows below the first atlas page where text runs are packed.
constexpr int kTextRows = 512;
/// Transparent texels around each packed text run, so filtering never reaches a neighbour.
constexpr int kTextBorder = 1;

// Result = source + destination * (1 - source alpha), for colour and alpha alike. The source
// colour is not multiplied by alpha again, since the texels already carry it.
SDL_BlendMode PremultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
// Adds the source colour to the destination and leaves the destination's alpha as it was.
SDL_BlendMode PremultipliedAdd() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

/// Straight-alpha copy whose fully transparent texels borrow the colour of their neighbours,
/// so bilinear filtering at sprite edges does not pull in black.
std::vector<uint8_t> StraightBled(const Image& img) {
    std::vector<uint8_t> px = img.Straight();
    const int w = img.w, h = img.h;
    // Each pass reads a copy taken at its start, so colour spreads at most one texel per pass
    // whatever the scan order, two in all. Alpha stays 0: the borrowed colour shows only where
    // filtering mixes it in.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint8_t> src = px;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                if (src[(static_cast<size_t>(y) * w + x) * 4 + 3] != 0) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                        const uint8_t* q = &src[(static_cast<size_t>(yy) * w + xx) * 4];
                        // A transparent texel that has already borrowed a colour counts as a
                        // source, which is how the second pass reaches further than the first.
                        // Opaque black counts too, because its alpha is not 0.
                        if (q[3] == 0 && (q[0] | q[1] | q[2]) == 0) continue;
                        r += q[0];
                        g += q[1];
                        b += q[2];
                        ++n;
                    }
                }
                // The plain average of the neighbours that count: reds of 200 and 100 give 150.
                // With none, the texel keeps its value and there is no division by zero.
                if (n) {
                    p[0] = static_cast<uint8_t>(r / n);
                    p[1] = static_cast<uint8_t>(g / n);
                    p[2] = static_cast<uint8_t>(b / n);
                }
            }
        }
    }
    return px;
}

// Draws frames in the order Clear, Draw, Present. Clear only notes the colour; Draw finds the
// textures for text and backdrops, lays down the backdrop and then sends the remaining batches,
// and whichever step first needs the real clear performs it through ClearNow. The text cache, the
// backdrop cache and the output arrays live on between frames, and the backend owns its SDL
// objects until it is destroyed.
class SdlBackend final : public RenderBackend {
public:
    SdlBackend(SDL_Window* win, SDL_Surface* surface, SDL_Renderer* ren, const SpriteAtlas& atlas)
        : window_(win), surface_(surface), renderer_(ren), atlas_(atlas) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        rendererName_ = SdlRendererName(renderer_);
        // Probe the custom blend mode on a scratch texture.
        if (SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
            // A renderer without custom blend modes refuses this call, which leaves straight
            // alpha. It must be settled before the first page is uploaded, because it decides in
            // which form texels are stored and how they blend.
            premultiplied_ = SDL_SetTextureBlendMode(t, PremultipliedBlend()) == 0;
            SDL_DestroyTexture(t);
        }
        // UploadPage takes 0 to mean that the renderer states no limit.
        maxTextureH_ = info.max_texture_height;
        for (int i = 0; i < atlas_.PageCount(); ++i) UploadPage(i);
        // Untextured shapes sample the centre of this sprite. With at least 2 texels each way,
        // bilinear filtering there mixes only the sprite's own texels. V is divided by the full
        // texture height, spare rows included: a sprite at x 10 and 4 wide on a 1024 wide page
        // gives u = 12 / 1024.
        if (const Sprite* w = atlas_.Find("white"); w && w->page < static_cast<int>(pages_.size()) && w->w >= 2 && w->h >= 2) {
            whitePage_ = w->page;
            whiteU_ = (static_cast<float>(w->x) + w->w * 0.5f) / static_cast<float>(pageW_[w->page]);
            whiteV_ = (static_cast<float>(w->y) + w->h * 0.5f) / static_cast<float>(pageH_[w->page]);
        }
        Log::Info(Log::Cat("render: ", rendererName_, " renderer, ", premultiplied_ ? "premultiplied" : "straight",
                           " alpha, ", pages_.size(), " atlas page(s)"));
    }

    // Textures go before the renderer that made them, and the renderer before the surface or
    // window it draws to. Runs packed into the first page only borrow its texture, so they are
    // passed over here and the page is destroyed once, with the other pages.
    ~SdlBackend() override {
        for (auto& [k, e] : texts_)
            if (e.slot.tex && !e.inPage) SDL_DestroyTexture(e.slot.tex);
        for (auto& [k, t] : backdrops_)
            if (t) SDL_DestroyTexture(t);
        for (SDL_Texture* t : pages_)
            if (t) SDL_DestroyTexture(t);
        if (backdropCache_) SDL_DestroyTexture(backdropCache_);
        SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        // A backend with a window also holds one start of the video subsystem, made in
        // CreateSdlBackend; an offscreen one holds none.
        if (window_) {
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool Premultiplied() const override { return premultiplied_; }

    void OutputSize(int& w, int& h) const override {
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) return;
        // Fallback when the renderer cannot tell: the window's own size, or that of the offscreen
        // surface.
        if (window_) SDL_GetWindowSize(window_, &w, &h);
        else if (surface_) {
            w = surface_->w;
            h = surface_->h;
        }
    }

    // Starts a frame: the frame number that ages cached text moves on, the call count restarts,
    // and a running record gets a new list for the calls to come.
    void Clear(const Color& c) override {
        ++frame_;
        drawCalls_ = 0;
        if (record_) record_->frames.emplace_back();
        SDL_RenderSetClipRect(renderer_, nullptr);
        // Components are expected in 0..1 and are cut, not rounded: 0.5 becomes 127.
        clear_[0] = static_cast<Uint8>(c.r * 255);
        clear_[1] = static_cast<Uint8>(c.g * 255);
        clear_[2] = static_cast<Uint8>(c.b * 255);
        // Held back: a cached backdrop covers the whole output and makes clearing unneeded.
        clearPending_ = true;
    }

    // May be called more than once per frame; later lists are drawn over earlier ones, as the
    // clear is pending only for the first.
    void Draw(const DrawList& list) override {
        if (list.Indices().empty()) {
            ClearNow();
            return;
        }
        // Batches name text runs and backdrops by index into the list, so both tables must be
        // filled before any batch is drawn. Packing text may also overwrite the spare rows, which
        // must not happen halfway through the batches.
        ResolveTexts(list);
        // A size of 0 turns off the culling in DrawBatches instead of dropping every triangle.
        if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0) outW_ = outH_ = 0;
        backTex_.assign(list.BackdropNames().size(), nullptr);
        for (size_t i = 0; i < backTex_.size(); ++i) backTex_[i] = BackdropTexture(list.BackdropNames()[i]);

        size_t first = 0;
        // The cached copy overwrites the whole output, so it is allowed only while the clear is
        // pending, that is, before anything else of this frame is drawn. If it succeeds, the
        // backdrop batches at the front of the list are skipped; if not, first stays 0 and they
        // are drawn like the rest.
        if (clearPending_ && list.BackdropBatches() > 0 && DrawCachedBackdrop(list)) first = list.BackdropBatches();
        ClearNow();
        DrawBatches(list, first, list.Batches().size());
        EvictText();
    }

    void Present() override {
        // A frame in which nothing was drawn still has to show the clear colour.
        ClearNow();
        SDL_RenderPresent(renderer_);
    }

    // Call it before Present: SDL does not promise what the back buffer holds afterwards. On
    // failure `out` is left alone.
    bool ReadPixels(Image& out) override {
        int w = 0, h = 0;
        OutputSize(w, h);
        if (w <= 0 || h <= 0) return false;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        // Without this a frame that has only been cleared would read back as the previous picture.
        ClearNow();
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
            Log::Error(Log::Cat("render: reading the screen back failed: ", SDL_GetError()));
            return false;
        }
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window is opaque
        out = Image::FromStraight(w, h, px.data());
        return true;
    }

    // Calls since the last Clear, counted after merging. The backdrop copy counts as one, and
    // redrawing its cache is not counted.
    int DrawCalls() const override { return drawCalls_; }
    std::string RendererName() const override { return rendererName_; }

    // A pointer starts recording and null ends it. The record is written to until then, so the
    // caller must keep it alive. Ending reports false when nothing was being recorded or when a
    // texture could not be read.
    bool Record(FrameRecord* record) override {
        if (record) {
            record_ = record;
            record_->renderer = rendererName_;
            // Calls refer to textures by their place in this list, so it must start empty with
            // each record.
            recordTex_.clear();
            return true;
        }
        if (!record_) return false;
        bool ok = true;
        record_->textures.assign(recordTex_.size(), {});
        // Texels are fetched only now, at the end. ReadTexture stands before `&& ok` so that the
        // remaining textures are still read after one has failed.
        for (size_t i = 0; i < recordTex_.size(); ++i) ok = ReadTexture(recordTex_[i], record_->textures[i]) && ok;
        record_ = nullptr;
        recordTex_.clear();
        return ok;
    }
    unsigned WindowId() const override { return window_ ? SDL_GetWindowID(window_) : 0; }
    void SetFullscreen(bool on) override {
        // Uses the desktop's own resolution; 0 returns to a normal window. An offscreen backend
        // ignores the request.
        if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    // Makes a texture the caller must keep and destroy. Null means an empty image or a failed
    // creation, and DrawBatches then leaves out the batches that would have sampled it.
    SDL_Texture* Upload(const Image& img) {
        if (img.Empty()) return nullptr;
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.w, img.h);
        if (!t) {
            Log::Error(Log::Cat("render: texture ", img.w, "x", img.h, " failed: ", SDL_GetError()));
            return nullptr;
        }
        // The image is stored premultiplied, so it goes up unchanged here; the other branch needs
        // the converted copy.
        if (premultiplied_) {
            SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.w * 4);
            SDL_SetTextureBlendMode(t, PremultipliedBlend());
        } else {
            std::vector<uint8_t> px = StraightBled(img);
            SDL_UpdateTexture(t, nullptr, px.data(), img.w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }

private:
    /// Where a text run's texels are: a texture and the rectangle of it (in 0..1) they fill.
    struct TextSlot {
        SDL_Texture* tex = nullptr;
        float u0 = 0, v0 = 0, su = 1, sv = 1;
    };
    /// Where a batch's texture coordinates point once it shares a texture with others.
    struct UvMap {
        float u0 = 0, v0 = 0, su = 1, sv = 1;  ///< u' = u0 + u * su, v' = v0 + v * sv
        bool white = false;                    ///< untextured: every vertex samples the white sprite
    };

    /// Appends a call into the window to the record.
    void RecordCall(FrameRecord::Call::Kind kind, SDL_Texture* tex, SDL_BlendMode blend, const ClipRect& clip) {
        // Drawing into a target texture, as when the backdrop cache is refreshed, is not a call
        // into the window and is left out. Calls made before the first Clear of a recording have
        // no frame to go to and are dropped.
        if (!record_ || record_->frames.empty() || SDL_GetRenderTarget(renderer_)) return;
        FrameRecord::Call c;
        if (tex) {
            auto it = std::find(recordTex_.begin(), recordTex_.end(), tex);
            // For a texture not seen before this is the list's size, which is the place the push
            // below gives it: with three known, the new one gets 3.
            c.texture = static_cast<int>(it - recordTex_.begin());
            if (it == recordTex_.end()) recordTex_.push_back(tex);
        }
        c.kind = kind;
        c.blendMode = static_cast<uint32_t>(blend);
        c.clip = clip;
        std::memcpy(c.clearRgb, clear_, sizeof c.clearRgb);
        // Must run before the output arrays are emptied; the flush in DrawBatches keeps to that
        // order.
        if (kind == FrameRecord::Call::Kind::Geometry) {
            c.vertices.resize(outVerts_.size());
            std::memcpy(c.vertices.data(), outVerts_.data(), outVerts_.size() * sizeof(SDL_Vertex));
            c.indices = outIdx_;
        }
        record_->frames.back().push_back(std::move(c));
    }

    /// The texels of `t` as they are now, copied through a target texture without blending.
    bool ReadTexture(SDL_Texture* t, FrameRecord::Texture& out) {
        Uint32 format = 0;
        int access = 0, w = 0, h = 0;
        if (SDL_QueryTexture(t, &format, &access, &w, &h) != 0) return false;
        SDL_ScaleMode scale = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(t, &scale);
        out.w = w;
        out.h = h;
        out.linear = scale != SDL_ScaleModeNearest;
        out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        SDL_Texture* target = t;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        // A target texture can be read directly. Others cannot, so they are drawn into a temporary
        // target of the same size first.
        if (access != SDL_TEXTUREACCESS_TARGET) {
            target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!target) return false;
            SDL_GetTextureBlendMode(t, &blend);
        }
        bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (ok && target != t) {
            // No blending and nearest sampling make the copy texel for texel. Both settings belong
            // to the texture itself and are put back after the copy, or later frames would draw
            // with them.
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
            ok = SDL_RenderCopy(renderer_, t, nullptr, nullptr) == 0;
            SDL_SetTextureBlendMode(t, blend);
            SDL_SetTextureScaleMode(t, scale);
        }
        ok = ok && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
        // Back to the window even after a failure, and before the temporary target is destroyed.
        SDL_SetRenderTarget(renderer_, nullptr);
        if (target != t) SDL_DestroyTexture(target);
        return ok;
    }

    // Performs the clear that Clear held back, at most once per frame. Whatever puts something on
    // the output or reads it calls this first, except the backdrop copy, which makes it needless.
    void ClearNow() {
        if (!clearPending_) return;
        clearPending_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, clear_[0], clear_[1], clear_[2], 255);
        SDL_RenderClear(renderer_);
        RecordCall(FrameRecord::Call::Kind::Clear, nullptr, SDL_BLENDMODE_NONE, {});
    }

    /// The first atlas page gets kTextRows spare rows for text when the renderer allows it.
    void UploadPage(int i) {
        const Image& img = atlas_.Page(i);
        int extra = 0;
        // The extra rows are added only if page and rows together stay within the renderer's
        // height limit. Only page 0 gets them, as text is always packed there.
        if (i == 0 && !img.Empty() && (maxTextureH_ <= 0 || img.h + kTextRows <= maxTextureH_)) extra = kTextRows;
        SDL_Texture* t = nullptr;
        if (!img.Empty() && extra > 0) {
            t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.w, img.h + extra);
            if (t) {
                std::vector<uint8_t> px = premultiplied_ ? img.rgba : StraightBled(img);
                // Rows lie one after another, so growing the array appends transparent rows below
                // the picture without moving any texel.
                px.resize(static_cast<size_t>(img.w) * (img.h + extra) * 4, 0);
                SDL_UpdateTexture(t, nullptr, px.data(), img.w * 4);
                SDL_SetTextureBlendMode(t, premultiplied_ ? PremultipliedBlend() : SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
                // Setting these is what turns packing on: while textW_ is 0, PackText refuses and
                // each run gets its own texture.
                textTop_ = img.h;
                textW_ = img.w;
            }
        }
        // Reached for pages without spare rows, and when the taller texture could not be made. A
        // null result is still pushed, so that page numbers keep matching the atlas.
        if (!t) {
            t = Upload(img);
            extra = 0;
        }
        pages_.push_back(t);
        // At least 1, because these sizes are used as divisors.
        pageW_.push_back(std::max(1, img.w));
        pageH_.push_back(std::max(1, img.h + extra));
        // Sprite coordinates refer to the picture alone, so V has to shrink by this share: a
        // picture 1536 high in a texture of 2048 gives 0.75, and v = 1 lands on the picture's last
        // row instead of the last spare one.
        pageScaleV_.push_back(img.h > 0 ? static_cast<float>(img.h) / static_cast<float>(img.h + extra) : 1.0f);
    }

    /// Draws the list's backdrop batches into the cached texture when they changed, and
    /// copies it over the whole output. False when the renderer cannot keep such a texture.
    bool DrawCachedBackdrop(const DrawList& list) {
        // Once the renderer has refused the texture or drawing into it, this is not tried again
        // for the life of the backend. A size that cannot be read is no such refusal and is asked
        // for again next time.
        if (cacheFailed_) return false;
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
        // The cache must match the output texel for texel, so a resize replaces it.
        if (!backdropCache_ || cacheW_ != w || cacheH_ != h) {
            if (backdropCache_) SDL_DestroyTexture(backdropCache_);
            backdropCache_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!backdropCache_) {
                cacheFailed_ = true;
                return false;
            }
            // The copy replaces what is on the output, and at equal size nearest sampling leaves
            // each texel as it is.
            SDL_SetTextureBlendMode(backdropCache_, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(backdropCache_, SDL_ScaleModeNearest);
            cacheW_ = w;
            cacheH_ = h;
            cacheKey_ = 0;
        }
        const size_t n = list.BackdropBatches();
        // The clear colour goes into the key because the backdrop is drawn over it and may let it
        // show through.
        const uint64_t key = list.BackdropHash(DrawList::HashBytes(clear_, sizeof clear_));
        if (key != cacheKey_) {
            if (SDL_SetRenderTarget(renderer_, backdropCache_) != 0) {
                cacheFailed_ = true;
                return false;
            }
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawColor(renderer_, clear_[0], clear_[1], clear_[2], 255);
            SDL_RenderClear(renderer_);
            // The count is put back after the redraw, so that DrawCalls tells only of calls into
            // the window.
            const int calls = drawCalls_;
            DrawBatches(list, 0, n);
            drawCalls_ = calls;
            // Must come before the copy below, or the cache would be copied onto itself.
            SDL_SetRenderTarget(renderer_, nullptr);
            cacheKey_ = key;
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, backdropCache_, nullptr, nullptr);
        RecordCall(FrameRecord::Call::Kind::Copy, backdropCache_, SDL_BLENDMODE_NONE, {});
        ++drawCalls_;
        // The copy has covered every pixel, so a clear now would wipe it out.
        clearPending_ = false;
        return true;
    }

    /// Batches [from, to) of the list; neighbours that end up on the same texture, clip and
    /// blend are handed to SDL together.
    void DrawBatches(const DrawList& list, size_t from, size_t to) {
        // Gathers vertices and indices in outVerts_ and outIdx_ for as long as texture, clip and
        // blend stay the same, and sends them off when one of these changes. Order is kept, so
        // only neighbours merge and overlapping shapes stack as listed.
        const auto& verts = list.Vertices();
        const auto& idx = list.Indices();
        SDL_Texture* curTex = nullptr;
        ClipRect curClip;
        BlendKind curBlend = BlendKind::Normal;
        bool clipOn = false;
        // Sends what has been gathered with the cur values. The clip rectangle is SDL state that
        // outlasts a call, and clipOn notes whether one is set so that it is lifted when an
        // unclipped group follows.
        auto flush = [&] {
            if (outIdx_.empty()) return;
            if (curClip.enabled) {
                SDL_Rect r{curClip.x, curClip.y, curClip.w, curClip.h};
                SDL_RenderSetClipRect(renderer_, &r);
                clipOn = true;
            } else if (clipOn) {
                SDL_RenderSetClipRect(renderer_, nullptr);
                clipOn = false;
            }
            const bool add = curBlend == BlendKind::Additive;
            SDL_BlendMode mode = add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            if (curTex) {
                if (premultiplied_) mode = add ? PremultipliedAdd() : PremultipliedBlend();
                // Blend mode is a property of the texture, and the same page may serve normal and
                // additive batches, so it is set again for each call.
                SDL_SetTextureBlendMode(curTex, mode);
            } else {
                // Reached only when there is no white sprite. The vertex colours are then
                // straight, and SDL's own modes fit them.
                SDL_SetRenderDrawBlendMode(renderer_, mode);
            }
            SDL_RenderGeometry(renderer_, curTex, outVerts_.data(), static_cast<int>(outVerts_.size()), outIdx_.data(),
                               static_cast<int>(outIdx_.size()));
            RecordCall(FrameRecord::Call::Kind::Geometry, curTex, mode, curClip);
            ++drawCalls_;
            outVerts_.clear();
            outIdx_.clear();
        };
        for (size_t bi = from; bi < to; ++bi) {
            const DrawBatch& b = list.Batches()[bi];
            if (b.indexCount == 0) continue;
            // An enabled clip without area lets no pixel through.
            if (b.clip.enabled && (b.clip.w <= 0 || b.clip.h <= 0)) continue;
            SDL_Texture* tex = nullptr;
            UvMap map;
            switch (b.texture.kind) {
                case TextureRef::Kind::None:
                    // Untextured batches borrow the page of the white sprite, so they can join
                    // neighbours that sample that page. Without the sprite, tex stays null and the
                    // shape is drawn plain.
                    if (whitePage_ >= 0 && pages_[whitePage_]) {
                        tex = pages_[whitePage_];
                        map.white = true;
                    }
                    break;
                case TextureRef::Kind::AtlasPage:
                    if (b.texture.index >= 0 && b.texture.index < static_cast<int>(pages_.size())) {
                        tex = pages_[b.texture.index];
                        // Only V is scaled: the spare rows make the texture taller, not wider.
                        map.sv = pageScaleV_[b.texture.index];
                    }
                    break;
                case TextureRef::Kind::Backdrop: tex = backTex_[b.texture.index]; break;
                case TextureRef::Kind::Text: {
                    const TextSlot& slot = textSlots_[b.texture.index];
                    // For a packed run this is the first page's texture, which lets text merge
                    // with sprites and shapes from that page.
                    tex = slot.tex;
                    map.u0 = slot.u0;
                    map.v0 = slot.v0;
                    map.su = slot.su;
                    map.sv = slot.sv;
                    break;
                }
            }
            // A textured batch whose texture is missing, such as a run that rendered empty or an
            // unknown backdrop, is dropped; without a texture it would show as a solid shape.
            if (b.texture.kind != TextureRef::Kind::None && !tex) continue;
            if (tex != curTex || !(b.clip == curClip) || b.blend != curBlend) {
                // Flush first: it still needs the old texture, clip and blend for what has been
                // gathered.
                flush();
                curTex = tex;
                curClip = b.clip;
                curBlend = b.blend;
            }
            // Only this batch's vertices: SDL's geometry path walks the whole array it is given.
            uint32_t lo = UINT32_MAX, hi = 0;
            // Finds the span of vertices this batch uses. Batches without indices were skipped
            // above, so lo and hi are set from real values.
            for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
                lo = std::min(lo, idx[i]);
                hi = std::max(hi, idx[i]);
            }
            // Added to a list index, this gives its place in outVerts_. With 10 vertices gathered
            // and lo = 40, base is -30 and index 42 becomes 12, the third vertex appended by this
            // batch.
            const int base = static_cast<int>(outVerts_.size()) - static_cast<int>(lo);
            for (uint32_t i = lo; i <= hi; ++i) {
                SDL_Vertex v;
                std::memcpy(&v, &verts[i], sizeof v);
                if (map.white) {
                    v.tex_coord = {whiteU_, whiteV_};
                    if (premultiplied_) {
                        // Untextured colours are straight; through a premultiplied texture they must not be.
                        const unsigned a = v.color.a;
                        // Adding 127 rounds to nearest: colour 200 at alpha 128 gives (25600 +
                        // 127) / 255 = 100.
                        v.color.r = static_cast<Uint8>((v.color.r * a + 127) / 255);
                        v.color.g = static_cast<Uint8>((v.color.g * a + 127) / 255);
                        v.color.b = static_cast<Uint8>((v.color.b * a + 127) / 255);
                    }
                } else {
                    // Moves the batch's 0..1 coordinates into its rectangle of the shared texture.
                    // With the default map they stay as they are.
                    v.tex_coord.x = map.u0 + v.tex_coord.x * map.su;
                    v.tex_coord.y = map.v0 + v.tex_coord.y * map.sv;
                }
                outVerts_.push_back(v);
            }
            // Triangles wholly outside the output (or the clip) are left out: they colour no pixel,
            // and a software rasteriser still pays for each one it is given (the arena's long
            // blocks and their shadows reach far off the screen).
            float x0 = 0, y0 = 0, x1 = static_cast<float>(outW_), y1 = static_cast<float>(outH_);
            // Narrows the visible area to the part of the clip inside the output: x 100 and width
            // 200 on a 1280 wide output leave 100 to 300.
            if (b.clip.enabled) {
                x0 = std::max(x0, static_cast<float>(b.clip.x));
                y0 = std::max(y0, static_cast<float>(b.clip.y));
                x1 = std::min(x1, static_cast<float>(b.clip.x + b.clip.w));
                y1 = std::min(y1, static_cast<float>(b.clip.y + b.clip.h));
            }
            const bool cull = outW_ > 0 && outH_ > 0;
            // Goes in steps of whole triangles; one or two left-over indices at the end are
            // ignored.
            for (uint32_t i = b.firstIndex; i + 2 < b.firstIndex + b.indexCount; i += 3) {
                const DrawVertex& p = verts[idx[i]];
                const DrawVertex& q = verts[idx[i + 1]];
                const DrawVertex& r = verts[idx[i + 2]];
                // A triangle is dropped only when all three corners lie beyond the same edge, so
                // one that touches the area or spans it is kept. With 300 as the right edge,
                // corners at 310, 350 and 400 are out.
                if (cull && (std::max({p.x, q.x, r.x}) < x0 || std::min({p.x, q.x, r.x}) > x1 ||
                             std::max({p.y, q.y, r.y}) < y0 || std::min({p.y, q.y, r.y}) > y1))
                    continue;
                for (uint32_t k = 0; k < 3; ++k) outIdx_.push_back(static_cast<int>(idx[i + k]) + base);
            }
        }
        // The last group has no following batch to send it.
        flush();
        // Leaves no clip behind for the next list or for the copy of the backdrop.
        if (clipOn) SDL_RenderSetClipRect(renderer_, nullptr);
    }

    /// A texture for every text run of the list, packed below the first page where there is room.
    void ResolveTexts(const DrawList& list) {
        const auto& runs = list.TextRuns();
        // One slot per run, in the list's order, because text batches index this table directly.
        textSlots_.assign(runs.size(), {});
        // The first round may report the rows full. The second starts with empty rows and does not
        // report it: a run that still finds no room gets its own texture. Two rounds are therefore
        // enough, even for a frame with more text than the rows can hold.
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool full = false;
            for (size_t i = 0; i < runs.size(); ++i) {
                textSlots_[i] = TextTexture(runs[i], attempt == 0, full);
                if (full) break;
            }
            if (!full) return;
            // The spare rows are full: start them afresh and place this frame's runs again.
            ResetTextRows();
        }
    }

    // Forgets the packed runs and starts at the first spare row; runs with their own texture stay
    // cached. Slots handed out earlier for packed runs no longer hold, which is why ResolveTexts
    // goes through all runs again. Old texels remain until new runs are written over them.
    void ResetTextRows() {
        for (auto it = texts_.begin(); it != texts_.end();)
            it = it->second.inPage ? texts_.erase(it) : std::next(it);
        textX_ = textY_ = shelfH_ = 0;
    }

    /// A place for a w x h run (border included) in the spare rows; false when they are full.
    bool PackText(int w, int h, int& x, int& y) {
        // Runs are set side by side on shelves, each as high as its tallest run. A run larger than
        // the whole area is refused before any position changes.
        if (textW_ <= 0 || w > textW_ || h > kTextRows) return false;
        // No room to the right, so a new shelf opens below: at x 1000 of 1024 a run 50 wide goes
        // to x 0, lower by the height of the shelf just closed.
        if (textX_ + w > textW_) {
            textY_ += shelfH_;
            textX_ = 0;
            shelfH_ = 0;
        }
        if (textY_ + h > kTextRows) return false;
        x = textX_;
        // y is given as a row of the whole texture, with the picture's height already added.
        y = textTop_ + textY_;
        textX_ += w;
        shelfH_ = std::max(shelfH_, h);
        return true;
    }

    SDL_Texture* BackdropTexture(const std::string& name) {
        // Null is remembered too, so a missing backdrop is looked up and warned about once, not
        // every frame.
        if (auto it = backdrops_.find(name); it != backdrops_.end()) return it->second;
        SDL_Texture* t = nullptr;
        if (const Image* img = atlas_.FindBackdrop(name)) t = Upload(*img);
        else Log::Warn(Log::Cat("render: no backdrop named '", name, "'"));
        backdrops_[name] = t;
        return t;
    }

    /// Where the run's texture is: packed below the first page when `pack` and there is room
    /// (`full` says there was none), else a texture of its own.
    TextSlot TextTexture(const TextRun& run, bool pack, bool& full) {
        auto it = texts_.find(run);
        // Rendering and uploading happen only for a run not in the cache; a known one just has its
        // age renewed below.
        if (it == texts_.end()) {
            TextEntry e;
            e.lastUsed = frame_;
            Image img = RenderTextRun(run);
            if (!img.Empty()) {
                int x = 0, y = 0;
                const int bw = img.w + 2 * kTextBorder, bh = img.h + 2 * kTextBorder;
                if (textW_ > 0 && PackText(bw, bh, x, y)) {
                    Image framed(bw, bh);
                    // Copied row by row to leave the border free on all four sides. The border is
                    // uploaded with the run, so it also covers what an earlier run left there.
                    for (int r = 0; r < img.h; ++r)
                        std::memcpy(framed.At(kTextBorder, r + kTextBorder), img.At(0, r), static_cast<size_t>(img.w) * 4);
                    std::vector<uint8_t> px = premultiplied_ ? framed.rgba : StraightBled(framed);
                    SDL_Rect rect{x, y, bw, bh};
                    SDL_UpdateTexture(pages_[0], &rect, px.data(), bw * 4);
                    e.inPage = true;
                    e.slot.tex = pages_[0];
                    // The slot covers the text without its border. Packed at x 10 with 100 texels
                    // of text on a 1024 wide page, u0 is 11 / 1024 and su is 100 / 1024, so u from
                    // 0 to 1 runs from texel 11 to 111.
                    e.slot.u0 = static_cast<float>(x + kTextBorder) / static_cast<float>(pageW_[0]);
                    e.slot.v0 = static_cast<float>(y + kTextBorder) / static_cast<float>(pageH_[0]);
                    e.slot.su = static_cast<float>(img.w) / static_cast<float>(pageW_[0]);
                    e.slot.sv = static_cast<float>(img.h) / static_cast<float>(pageH_[0]);
                } else if (pack && textW_ > 0 && bw <= textW_ && bh <= kTextRows) {
                    full = true;
                    return {};
                } else {
                    e.slot.tex = Upload(img);
                }
            }
            // A run that rendered empty is cached with a null texture, so it is not rendered again
            // while it stays in the cache.
            it = texts_.emplace(run, e).first;
        }
        it->second.lastUsed = frame_;
        return it->second.slot;
    }

    // Runs after the batches are drawn. Runs of the current frame have age 0 and stay, so the
    // cache may remain above its limit.
    void EvictText() {
        if (texts_.size() < kTextCacheSoftLimit) return;
        for (auto it = texts_.begin(); it != texts_.end();) {
            // At frame 1000 a run last used in frame 819 has age 181 and goes, while one from 820
            // stays. For a packed run only the entry goes; its place in the rows is free again
            // after the next ResetTextRows.
            if (frame_ - it->second.lastUsed > kTextUnusedFrames) {
                if (it->second.slot.tex && !it->second.inPage) SDL_DestroyTexture(it->second.slot.tex);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // What the cache keeps per run. inPage decides who owns slot.tex: when set it belongs to
    // pages_, otherwise to this entry, which must destroy it on removal.
    struct TextEntry {
        TextSlot slot;
        bool inPage = false;  ///< in the spare rows of the first page (not a texture of its own)
        long lastUsed = 0;
    };

    // Null for an offscreen backend, while surface_ is null for one with a window. Both are owned,
    // as is the renderer.
    SDL_Window* window_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    // Not owned. Backdrops are fetched from it when first drawn, so the atlas must outlive the
    // backend.
    const SpriteAtlas& atlas_;
    std::string rendererName_;
    bool premultiplied_ = false;
    // By atlas page number; an entry is null when its upload failed.
    std::vector<SDL_Texture*> pages_;
    std::unordered_map<std::string, SDL_Texture*> backdrops_;
    std::unordered_map<TextRun, TextEntry, TextRunHash> texts_;
    std::vector<int> pageW_, pageH_;   ///< texture sizes of the pages (text rows included)
    std::vector<float> pageScaleV_;   ///< the page picture's share of its texture's height
    int maxTextureH_ = 0;
    int outW_ = 0, outH_ = 0;  ///< the output's size for this Draw
    int whitePage_ = -1;
    float whiteU_ = 0, whiteV_ = 0;
    int textTop_ = 0, textW_ = 0;        ///< the spare rows: first row and width (0: none)
    int textX_ = 0, textY_ = 0, shelfH_ = 0;
    std::vector<TextSlot> textSlots_;
    // The textures of the current list's backdrops, by the list's index; owned by backdrops_.
    std::vector<SDL_Texture*> backTex_;
    FrameRecord* record_ = nullptr;
    std::vector<SDL_Texture*> recordTex_;  ///< the textures the record's calls sample, by index
    // Kept as members so their memory is reused from one flush to the next.
    std::vector<SDL_Vertex> outVerts_;
    std::vector<int> outIdx_;
    SDL_Texture* backdropCache_ = nullptr;
    int cacheW_ = 0, cacheH_ = 0;
    // Hash of the picture now in backdropCache_; a different one makes DrawCachedBackdrop redraw
    // it.
    uint64_t cacheKey_ = 0;
    bool cacheFailed_ = false;
    Uint8 clear_[3] = {0, 0, 0};
    bool clearPending_ = false;
    long frame_ = 0;
    int drawCalls_ = 0;
};

// Draws nothing and needs no SDL. It reports the size it was given and counts batches as they
// stand in the list, without merging or skipping, so its number can differ from that of the SDL
// renderer for the same list.
class NullBackend final : public RenderBackend {
public:
    NullBackend(int w, int h) : w_(w), h_(h) {}
    bool Premultiplied() const override { return true; }
    void OutputSize(int& w, int& h) const override {
        w = w_;
        h = h_;
    }
    void Clear(const Color&) override { drawCalls_ = 0; }
    void Draw(const DrawList& list) override { drawCalls_ += static_cast<int>(list.Batches().size()); }
    void Present() override {}
    bool ReadPixels(Image&) override { return false; }
    int DrawCalls() const override { return drawCalls_; }

private:
    int w_, h_;
    int drawCalls_ = 0;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateNullBackend(int width, int height) {
    return std::make_unique<NullBackend>(width, height);
}

// Gives SDL's driver name, or "?" when SDL has none to tell. For the OpenGL drivers the GL
// renderer string is added in brackets, which tells a graphics card from a software
// implementation.
std::string SdlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::string name = info.name ? info.name : "?";
    // Matches each name that begins with "opengl", so the ES drivers too. glGetString needs a
    // current context, hence the second test; without one the plain driver name is returned.
    if (name.rfind("opengl", 0) == 0 && SDL_GL_GetCurrentContext()) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* gl = get(kGlRenderer)) name += Log::Cat(" (", reinterpret_cast<const char*>(gl), ")");
    }
    return name;
}

// Opens a centred window that the caller must destroy, or logs the reason and returns null.
SDL_Window* OpenWindow(const WindowOptions& o, unsigned extraFlags) {
    Uint32 flags = SDL_WINDOW_SHOWN | extraFlags;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Comes last so that hidden wins over the shown flag set above.
    if (o.hidden) flags = (flags & ~SDL_WINDOW_SHOWN) | SDL_WINDOW_HIDDEN;
    SDL_Window* win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                       flags);
    if (!win) Log::Error(Log::Cat("render: cannot open a ", o.width, "x", o.height, " window: ", SDL_GetError()));
    return win;
}

// Builds up video, window and renderer in that order. When a step fails, the earlier ones are
// undone in reverse and null is returned; on success the backend takes all of them over.
std::unique_ptr<RenderBackend> CreateSdlBackend(const WindowOptions& o, const SpriteAtlas& atlas) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(Log::Cat("render: SDL video failed to start: ", SDL_GetError()));
        return nullptr;
    }
    // Asks for linear filtering. SDL reads the hint when a texture is created, so it has to be set
    // before the backend uploads its pages.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* win = OpenWindow(o, 0);
    if (!win) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* ren = SDL_CreateRenderer(win, -1, rflags);
    // Without an accelerated renderer the software one is used, and the vsync request is dropped
    // with it.
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        Log::Error(Log::Cat("render: no renderer: ", SDL_GetError()));
        SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlBackend>(win, nullptr, ren, atlas);
}

// Draws into a surface in memory, without window or video subsystem. Pictures are fetched with
// ReadPixels.
std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height, const SpriteAtlas& atlas) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(Log::Cat("render: no ", width, "x", height, " offscreen surface: ", SDL_GetError()));
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The renderer draws straight into the surface and does not own it, so the surface has to be
    // freed separately, here on failure and otherwise by the backend after the renderer is gone.
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(surface);
    if (!ren) {
        Log::Error(Log::Cat("render: no offscreen renderer: ", SDL_GetError()));
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlBackend>(nullptr, surface, ren, atlas);
}

}  // namespace lb
