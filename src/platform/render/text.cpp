/*
 * Opens SDL_ttf fonts on demand and keeps them, together with measured text sizes, behind one
 * mutex. The font queries lock it and go through Impl::Get, which starts the library on first use
 * and returns null when a font cannot be had. Callers then fall back to an estimate, false, null
 * or an empty image. RenderTextRun gets its font from Handle and copies the rendered alpha into an
 * Image.
 */
#include "platform/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/draw_list.h"

namespace lb {

namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr size_t kMeasureCacheLimit = 8192;

// A set variable replaces the whole directory and gets a slash appended: /opt/fonts gives
// /opt/fonts/DejaVuSans.ttf. An empty value counts as unset.
std::string FontPath(bool bold) {
    std::string dir = kFontDir;
    if (const char* env = std::getenv("LINEBRAWL_FONT_DIR"); env && *env) dir = std::string(env) + "/";
    return dir + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}
}  // namespace

struct Fonts::Impl {
    std::mutex mutex;  // SDL_ttf and the caches are not for two threads at once
    // Set before the first attempt, so a failed start is remembered and its warning logged once.
    bool tried = false;
    bool ok = false;
    // Keyed by pixel size, bold and outline. A null value records a failed open, so it is neither
    // retried nor logged again.
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts;
    std::unordered_map<std::string, TextSize> measured;

    bool Init() {
        if (tried) return ok;
        tried = true;
        if (!TTF_WasInit() && TTF_Init() != 0) {
            Log::Warn(Log::Cat("fonts: SDL_ttf failed to start (", TTF_GetError(), "); using estimated text sizes"));
            return ok = false;
        }
        TTF_Font* probe = TTF_OpenFont(FontPath(false).c_str(), 16);
        if (!probe) {
            Log::Warn(Log::Cat("fonts: cannot open ", FontPath(false), " (", TTF_GetError(),
                               "); using estimated text sizes"));
            return ok = false;
        }
        // The probe stays in the cache as the regular 16 px font, and the destructor closes it
        // with the others.
        fonts[{16, false, 0}] = probe;
        return ok = true;
    }

    // The caller must hold the mutex. The cache keeps ownership of the returned font.
    TTF_Font* Get(int size, bool bold, int outline) {
        if (!Init()) return nullptr;
        auto key = std::make_tuple(size, bold, outline);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(FontPath(bold).c_str(), size);
        if (!f) {
            Log::Warn(Log::Cat("fonts: cannot open ", FontPath(bold), " at ", size, " px: ", TTF_GetError()));
        } else {
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            // The outline is state of the font object and changes its metrics, so each outline
            // width needs its own entry.
            if (outline > 0) TTF_SetFontOutline(f, outline);
        }
        fonts[key] = f;
        return f;
    }

    ~Impl() {
        // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
        if (ok) TTF_Quit();
    }
};

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only delete Impl where it is a complete type.
Fonts::~Fonts() = default;

Fonts& Fonts::Shared() {
    static Fonts fonts;
    return fonts;
}

bool Fonts::Available() {
    std::lock_guard lock(impl_->mutex);
    return impl_->Init();
}

int Fonts::Utf8CharLength(std::string_view s) {
    if (s.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(s[0]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. Non-empty input yields at
    // least 1, which keeps the counting loop in Measure moving.
    int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (static_cast<size_t>(n) > s.size()) return 1;
    for (int i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    return n;
}

TextSize Fonts::Measure(std::string_view utf8, int pixelSize, bool bold) {
    pixelSize = std::max(1, pixelSize);
    // This must come before the lock, since LineSkip takes the same non-recursive mutex.
    if (utf8.empty()) return {0, LineSkip(pixelSize, bold)};
    std::string key;
    key.reserve(utf8.size() + 8);
    // The letter separates size from text. Without it "6a" at 1 px and "a" at 16 px would share a
    // key.
    key.append(std::to_string(pixelSize)).push_back(bold ? 'b' : 'r');
    key.append(utf8);
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->measured.find(key); it != impl_->measured.end()) return it->second;
    TextSize out;
    if (TTF_Font* f = impl_->Get(pixelSize, bold, 0)) {
        // SDL_ttf needs a terminating zero, which a string_view does not promise.
        std::string s(utf8);
        if (TTF_SizeUTF8(f, s.c_str(), &out.w, &out.h) != 0) out = {};
    } else {
        int chars = 0;
        for (size_t i = 0; i < utf8.size(); i += static_cast<size_t>(Utf8CharLength(utf8.substr(i)))) ++chars;
        // Four regular characters at 20 px give 44.8 + 0.5, so 45 wide, and 23.4 + 0.5, so 23
        // high.
        out = {static_cast<int>(chars * pixelSize * (bold ? 0.62f : 0.56f) + 0.5f),
               static_cast<int>(pixelSize * 1.17f + 0.5f)};
    }
    // Dropping everything at once bounds the memory used by text that keeps changing.
    if (impl_->measured.size() > kMeasureCacheLimit) impl_->measured.clear();
    impl_->measured.emplace(std::move(key), out);
    return out;
}

int Fonts::LineSkip(int pixelSize, bool bold) {
    std::lock_guard lock(impl_->mutex);
    return LineSkipLocked(pixelSize, bold);
}

// For callers that already hold the mutex.
int Fonts::LineSkipLocked(int pixelSize, bool bold) {
    if (TTF_Font* f = impl_->Get(std::max(1, pixelSize), bold, 0)) return TTF_FontLineSkip(f);
    return static_cast<int>(pixelSize * 1.17f + 0.5f);
}

bool Fonts::HasGlyph(uint32_t codePoint, bool bold) {
    std::lock_guard lock(impl_->mutex);
    TTF_Font* f = impl_->Get(16, bold, 0);
    return f && TTF_GlyphIsProvided32(f, codePoint) != 0;
}

void* Fonts::Handle(int pixelSize, bool bold, int outline) {
    // The lock covers the lookup only, not what the caller does with the font afterwards.
    std::lock_guard lock(impl_->mutex);
    return impl_->Get(std::max(1, pixelSize), bold, outline);
}

Image RenderTextRun(const TextRun& run) {
    Image img;
    auto* font = static_cast<TTF_Font*>(Fonts::Shared().Handle(run.pixelSize, run.bold, run.outline));
    if (!font) return img;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return img;
    // RGBA32 means R, G, B, A in byte order on any platform, so alpha is byte 3.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return img;
    img = Image(rgba->w, rgba->h);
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
    return img;
}

}  // namespace lb
