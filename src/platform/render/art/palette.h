// The style guide of the generated art, in one place so every picture matches.
//
// Look: flat vector shapes lit from the top (soft vertical gradient, a light
// band near the top edge, a darker base), every sprite wrapped in one bold ink
// outline and resting on a soft shadow that falls straight down. Backdrops use
// no outlines: layered silhouettes fading into haze, with a calm lower third
// for the arena floor. White art (head, particles, bar fill) is tinted at draw
// time, so it stays greyscale.
#pragma once

#include "platform/core/math.h"

namespace lb::art {

/// A hue in three values: the lit top, the body, the shaded bottom.
struct Ramp {
    Color light, base, dark;
};

constexpr Color Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// Ink: the one outline colour, a deep blue-black rather than pure black.
constexpr Color kInk = Hex(0x1F2236);
constexpr Color kWhite = Hex(0xFFFFFF);
constexpr Color kOffWhite = Hex(0xF3F5FA);
constexpr Color kShadow = Hex(0x10121F);

// Outline width at the 128 px icon size; other sizes scale it.
constexpr float kOutline128 = 5.0f;
// Shadow offset and softness at the 128 px icon size.
constexpr float kShadowDrop128 = 4.0f;
constexpr float kShadowBlur128 = 3.0f;
constexpr float kShadowAlpha = 0.35f;

constexpr Ramp kRed{Hex(0xFF7B80), Hex(0xF0404E), Hex(0xB02436)};
constexpr Ramp kOrange{Hex(0xFFB45A), Hex(0xFF8A2B), Hex(0xC95E17)};
constexpr Ramp kGold{Hex(0xFFEC8C), Hex(0xFFC93C), Hex(0xD88A17)};
constexpr Ramp kGreen{Hex(0x9DF27C), Hex(0x4FCB5A), Hex(0x27904A)};
constexpr Ramp kTeal{Hex(0x8FF4EE), Hex(0x2FD3D6), Hex(0x168A9E)};
constexpr Ramp kBlue{Hex(0x8CCBFF), Hex(0x3D98FF), Hex(0x1E58C7)};
constexpr Ramp kPurple{Hex(0xCBA6FF), Hex(0x9063F0), Hex(0x5A36B3)};
constexpr Ramp kPink{Hex(0xFF9FCC), Hex(0xFF5BA6), Hex(0xC12D76)};
constexpr Ramp kSteel{Hex(0xEEF2F8), Hex(0xAEB8C9), Hex(0x6F7A92)};
constexpr Ramp kGunmetal{Hex(0x666F85), Hex(0x40475A), Hex(0x262B39)};
constexpr Ramp kWood{Hex(0xE6AD6E), Hex(0xB97542), Hex(0x7A4525)};
constexpr Ramp kOlive{Hex(0xA7B56A), Hex(0x76843F), Hex(0x4A5527)};
constexpr Ramp kSand{Hex(0xF0D49A), Hex(0xD8B16A), Hex(0xA97E3F)};
constexpr Ramp kGrey{Hex(0xD5DAE3), Hex(0x9AA2B3), Hex(0x687085)};
constexpr Ramp kCream{Hex(0xFFFBF1), Hex(0xF4E8D0), Hex(0xD9C6A2)};

// Translucent dark UI surfaces.
constexpr Color kPanelTop = Hex(0x2E3557, 0.92f);
constexpr Color kPanelBottom = Hex(0x1B1F36, 0.92f);
constexpr Color kPanelRim = Hex(0x8C9BE0, 0.35f);

// Glows for shots and sci-fi parts.
constexpr Color kGlowYellow = Hex(0xFFE66B);
constexpr Color kGlowOrange = Hex(0xFF8E2E);
constexpr Color kGlowCyan = Hex(0x5CF6FF);
constexpr Color kGlowMagenta = Hex(0xFF4FD8);

}  // namespace lb::art
