// The SDL2 renderer: the atlas pages, backdrops and cached text as textures, and the
// draw list as SDL_RenderGeometry calls. Textures are premultiplied where the renderer
// supports a custom blend mode (GPU drivers), straight alpha otherwise (software).
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/art/atlas.h"
#include "platform/render/backend.h"
#include "platform/render/text.h"

namespace lb {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color), "DrawVertex colour offset");
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord), "DrawVertex uv offset");

namespace {

constexpr size_t kTextCacheSoftLimit = 600;
constexpr long kTextUnusedFrames = 180;

SDL_BlendMode PremultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
SDL_BlendMode PremultipliedAdd() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

/// Straight-alpha copy whose fully transparent texels borrow the colour of their neighbours,
/// so bilinear filtering at sprite edges does not pull in black.
std::vector<uint8_t> StraightBled(const Image& img) {
    std::vector<uint8_t> px = img.Straight();
    const int w = img.w, h = img.h;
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
                        if (q[3] == 0 && (q[0] | q[1] | q[2]) == 0) continue;
                        r += q[0];
                        g += q[1];
                        b += q[2];
                        ++n;
                    }
                }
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

struct TextKeyHash {
    size_t operator()(const TextRun& t) const {
        size_t h = std::hash<std::string>()(t.text);
        h ^= static_cast<size_t>(t.pixelSize) * 0x9E3779B97F4A7C15ull + (t.bold ? 0x51ull : 0) +
             static_cast<size_t>(t.outline) * 0x632BE59BD9B4E019ull;
        return h;
    }
};

class SdlBackend final : public RenderBackend {
public:
    SdlBackend(SDL_Window* win, SDL_Surface* surface, SDL_Renderer* ren, const SpriteAtlas& atlas)
        : window_(win), surface_(surface), renderer_(ren), atlas_(atlas) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        rendererName_ = info.name ? info.name : "?";
        // Probe the custom blend mode on a scratch texture.
        if (SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
            premultiplied_ = SDL_SetTextureBlendMode(t, PremultipliedBlend()) == 0;
            SDL_DestroyTexture(t);
        }
        for (int i = 0; i < atlas_.PageCount(); ++i) pages_.push_back(Upload(atlas_.Page(i)));
        Log::Info(Log::Cat("render: ", rendererName_, " renderer, ", premultiplied_ ? "premultiplied" : "straight",
                           " alpha, ", pages_.size(), " atlas page(s)"));
    }

    ~SdlBackend() override {
        for (auto& [k, e] : texts_)
            if (e.tex) SDL_DestroyTexture(e.tex);
        for (auto& [k, t] : backdrops_)
            if (t) SDL_DestroyTexture(t);
        for (SDL_Texture* t : pages_)
            if (t) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        if (window_) {
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool Premultiplied() const override { return premultiplied_; }

    void OutputSize(int& w, int& h) const override {
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) return;
        if (window_) SDL_GetWindowSize(window_, &w, &h);
        else if (surface_) {
            w = surface_->w;
            h = surface_->h;
        }
    }

    void Clear(const Color& c) override {
        ++frame_;
        drawCalls_ = 0;
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                               static_cast<Uint8>(c.b * 255), 255);
        SDL_RenderClear(renderer_);
    }

    void Draw(const DrawList& list) override {
        const auto& verts = list.Vertices();
        const auto& idx = list.Indices();
        if (idx.empty()) return;
        std::vector<SDL_Texture*> textTex(list.TextRuns().size(), nullptr);
        for (size_t i = 0; i < textTex.size(); ++i) textTex[i] = TextTexture(list.TextRuns()[i]);
        std::vector<SDL_Texture*> backTex(list.BackdropNames().size(), nullptr);
        for (size_t i = 0; i < backTex.size(); ++i) backTex[i] = BackdropTexture(list.BackdropNames()[i]);

        bool clipOn = false;
        for (const DrawBatch& b : list.Batches()) {
            if (b.indexCount == 0) continue;
            if (b.clip.enabled) {
                SDL_Rect r{b.clip.x, b.clip.y, b.clip.w, b.clip.h};
                if (r.w <= 0 || r.h <= 0) continue;
                SDL_RenderSetClipRect(renderer_, &r);
                clipOn = true;
            } else if (clipOn) {
                SDL_RenderSetClipRect(renderer_, nullptr);
                clipOn = false;
            }
            SDL_Texture* tex = nullptr;
            switch (b.texture.kind) {
                case TextureRef::Kind::None: break;
                case TextureRef::Kind::AtlasPage:
                    if (b.texture.index >= 0 && b.texture.index < static_cast<int>(pages_.size()))
                        tex = pages_[b.texture.index];
                    break;
                case TextureRef::Kind::Backdrop: tex = backTex[b.texture.index]; break;
                case TextureRef::Kind::Text: tex = textTex[b.texture.index]; break;
            }
            if (b.texture.kind != TextureRef::Kind::None && !tex) continue;
            const bool add = b.blend == BlendKind::Additive;
            if (tex) {
                SDL_SetTextureBlendMode(tex, premultiplied_ ? (add ? PremultipliedAdd() : PremultipliedBlend())
                                                            : (add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND));
            } else {
                SDL_SetRenderDrawBlendMode(renderer_, add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            }
            // Hand SDL only this batch's vertices: its geometry path walks the whole array it is given.
            uint32_t lo = UINT32_MAX, hi = 0;
            for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
                lo = std::min(lo, idx[i]);
                hi = std::max(hi, idx[i]);
            }
            scratch_.resize(b.indexCount);
            for (uint32_t i = 0; i < b.indexCount; ++i) scratch_[i] = static_cast<int>(idx[b.firstIndex + i] - lo);
            SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(verts.data() + lo),
                               static_cast<int>(hi - lo + 1), scratch_.data(), static_cast<int>(b.indexCount));
            ++drawCalls_;
        }
        if (clipOn) SDL_RenderSetClipRect(renderer_, nullptr);
        EvictText();
    }

    void Present() override { SDL_RenderPresent(renderer_); }

    bool ReadPixels(Image& out) override {
        int w = 0, h = 0;
        OutputSize(w, h);
        if (w <= 0 || h <= 0) return false;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
            Log::Error(Log::Cat("render: reading the screen back failed: ", SDL_GetError()));
            return false;
        }
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window is opaque
        out = Image::FromStraight(w, h, px.data());
        return true;
    }

    int DrawCalls() const override { return drawCalls_; }
    unsigned WindowId() const override { return window_ ? SDL_GetWindowID(window_) : 0; }
    void SetFullscreen(bool on) override {
        if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

private:
    SDL_Texture* Upload(const Image& img) {
        if (img.Empty()) return nullptr;
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.w, img.h);
        if (!t) {
            Log::Error(Log::Cat("render: texture ", img.w, "x", img.h, " failed: ", SDL_GetError()));
            return nullptr;
        }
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

    SDL_Texture* BackdropTexture(const std::string& name) {
        if (auto it = backdrops_.find(name); it != backdrops_.end()) return it->second;
        SDL_Texture* t = nullptr;
        if (const Image* img = atlas_.FindBackdrop(name)) t = Upload(*img);
        else Log::Warn(Log::Cat("render: no backdrop named '", name, "'"));
        backdrops_[name] = t;
        return t;
    }

    SDL_Texture* TextTexture(const TextRun& run) {
        auto it = texts_.find(run);
        if (it != texts_.end()) {
            it->second.lastUsed = frame_;
            return it->second.tex;
        }
        SDL_Texture* tex = nullptr;
        if (auto* font = static_cast<TTF_Font*>(Fonts::Shared().Handle(run.pixelSize, run.bold, run.outline))) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (s) {
                SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(s);
                if (rgba) {
                    Image img(rgba->w, rgba->h);
                    SDL_LockSurface(rgba);
                    for (int y = 0; y < rgba->h; ++y) {
                        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
                        for (int x = 0; x < rgba->w; ++x) {
                            // White glyphs: premultiplied is alpha in every channel.
                            uint8_t a = row[x * 4 + 3];
                            uint8_t* d = img.At(x, y);
                            d[0] = d[1] = d[2] = a;
                            d[3] = a;
                        }
                    }
                    SDL_UnlockSurface(rgba);
                    SDL_FreeSurface(rgba);
                    tex = Upload(img);
                }
            }
        }
        texts_[run] = {tex, frame_};
        return tex;
    }

    void EvictText() {
        if (texts_.size() < kTextCacheSoftLimit) return;
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (frame_ - it->second.lastUsed > kTextUnusedFrames) {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }

    struct TextEntry {
        SDL_Texture* tex = nullptr;
        long lastUsed = 0;
    };

    SDL_Window* window_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    const SpriteAtlas& atlas_;
    std::string rendererName_;
    bool premultiplied_ = false;
    std::vector<SDL_Texture*> pages_;
    std::unordered_map<std::string, SDL_Texture*> backdrops_;
    std::unordered_map<TextRun, TextEntry, TextKeyHash> texts_;
    std::vector<int> scratch_;
    long frame_ = 0;
    int drawCalls_ = 0;
};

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

std::unique_ptr<RenderBackend> CreateSdlBackend(const WindowOptions& o, const SpriteAtlas& atlas) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(Log::Cat("render: SDL video failed to start: ", SDL_GetError()));
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags = (flags & ~SDL_WINDOW_SHOWN) | SDL_WINDOW_HIDDEN;
    SDL_Window* win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                       flags);
    if (!win) {
        Log::Error(Log::Cat("render: cannot open a ", o.width, "x", o.height, " window: ", SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* ren = SDL_CreateRenderer(win, -1, rflags);
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        Log::Error(Log::Cat("render: no renderer: ", SDL_GetError()));
        SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlBackend>(win, nullptr, ren, atlas);
}

std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height, const SpriteAtlas& atlas) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(Log::Cat("render: no ", width, "x", height, " offscreen surface: ", SDL_GetError()));
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(surface);
    if (!ren) {
        Log::Error(Log::Cat("render: no offscreen renderer: ", SDL_GetError()));
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlBackend>(nullptr, surface, ren, atlas);
}

}  // namespace lb
