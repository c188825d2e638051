// Fonts for labels: DejaVu Sans (regular and bold) through SDL_ttf. Measuring works
// without a window, so headless layout matches what the front end draws. When the
// font files are missing, sizes fall back to a fixed-width estimate.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/art/image.h"

namespace lb {

struct TextRun;

struct TextSize {
    int w = 0, h = 0;
};

class Fonts {
public:
    /// The one font cache of the process (fonts are read-only data). Measuring is safe from
    /// several worlds' threads; a Handle's font is for the one thread that draws.
    static Fonts& Shared();
    ~Fonts();

    /// True when the TrueType fonts loaded; false means estimated metrics.
    bool Available();
    /// Size in pixels of one line of UTF-8 text.
    TextSize Measure(std::string_view utf8, int pixelSize, bool bold);
    /// Distance between baselines of two lines.
    int LineSkip(int pixelSize, bool bold);
    /// Whether the regular (or bold) font draws this code point; false when the fonts are unavailable.
    bool HasGlyph(uint32_t codePoint, bool bold);
    /// The SDL_ttf font for a size and outline; null when unavailable. Opaque for callers outside render.
    void* Handle(int pixelSize, bool bold, int outline);

    /// Number of bytes of the first UTF-8 character of s (1 for malformed bytes).
    static int Utf8CharLength(std::string_view s);

private:
    Fonts();
    int LineSkipLocked(int pixelSize, bool bold);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The run's glyphs as premultiplied white, or an empty image when the fonts are missing.
/// On the drawing thread only (it uses the run's font handle).
Image RenderTextRun(const TextRun& run);

}  // namespace lb
