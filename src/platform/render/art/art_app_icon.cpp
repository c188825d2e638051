#include <filesystem>

#include "platform/core/log.h"
#include "platform/render/art/app_icon.h"
#include "platform/render/art/art_kit.h"

namespace lb {

namespace {
// Drawn on a 256 unit grid; the canvas scales it to the asked size.
constexpr float kGrid = 256.0f;

void DrawIcon(Canvas& cv) {
    using namespace art;
    Path tile = RectPath(12, 12, 232, 232, 52);
    cv.Fill(tile, Paint::Linear({0, 12}, {0, 244}, {{0.0f, Hex(0x3B4676)}, {1.0f, Hex(0x1B1F36)}}));
    cv.Stroke(tile, kPanelRim, 6);
    // A floor line for the fighter to stand on.
    cv.Stroke(Seg({40, 212}, {216, 212}), Hex(0x8C9BE0, 0.55f), 8);

    // The stickman mid-punch: coloured lines through its joints, like the game draws them.
    const Color body = kGold.base;
    const float limb = 17;
    const Vec2 neck{118, 96}, hip{110, 150};
    const Vec2 fist{204, 92}, elbow{162, 104};
    const Vec2 backHand{70, 128}, backElbow{84, 104};
    const Vec2 kneeF{140, 176}, footF{160, 210}, kneeB{88, 180}, footB{64, 210};
    auto line = [&](std::initializer_list<Vec2> pts, float w) {
        cv.Stroke(LinePath(pts), kInk, w + 10);
    };
    line({neck, hip}, limb);
    line({neck, elbow, fist}, limb);
    line({neck, backElbow, backHand}, limb);
    line({hip, kneeF, footF}, limb);
    line({hip, kneeB, footB}, limb);
    for (auto pts : {std::initializer_list<Vec2>{neck, hip}, {neck, elbow, fist}, {neck, backElbow, backHand},
                     {hip, kneeF, footF}, {hip, kneeB, footB}})
        cv.Stroke(LinePath(pts), body, limb);
    // A punch flash at the fist.
    Path star;
    star.Star(fist + Vec2{14, -2}, 30, 13, 8, 0.2f);
    cv.Fill(star, Hex(0xFFE66B, 0.85f));
    cv.Fill(CirclePath(fist, limb * 0.75f), body);
    // The head with its ink rim and a determined eye.
    Vec2 head{130, 64};
    cv.Fill(CirclePath(head, 34), kInk);
    cv.Fill(CirclePath(head, 28), Paint::Radial(head + Vec2{-4, -6}, 34, kWhite, Hex(0xD2D6E2)));
    cv.Fill(EllipsePath(head + Vec2{12, -2}, 5, 8), kInk);
    cv.Stroke(Seg(head + Vec2{4, -16}, head + Vec2{20, -12}), kInk, 5);
}
}  // namespace

Image AppIcon(int size) {
    if (size < 16) size = 16;
    return art::Render(size, size, [size](Canvas& cv) {
        cv.Scale(static_cast<float>(size) / kGrid);
        DrawIcon(cv);
    });
}

const std::vector<int>& AppIconSizes() {
    static const std::vector<int> sizes{16, 32, 48, 64, 128, 256, 512};
    return sizes;
}

bool WriteAppIcons(const std::string& dir) {
    namespace fs = std::filesystem;
    for (int s : AppIconSizes()) {
        fs::path d = fs::path(dir) / "hicolor" / (std::to_string(s) + "x" + std::to_string(s)) / "apps";
        std::error_code ec;
        fs::create_directories(d, ec);
        if (ec || !WritePng(AppIcon(s), (d / "linebrawl.png").string())) {
            Log::Error(Log::Cat("icon: cannot write ", (d / "linebrawl.png").string()));
            return false;
        }
    }
    return true;
}

}  // namespace lb
