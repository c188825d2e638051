// Shop and weapon-choice pieces: tile backs (plain and highlighted), the two tab
// looks, the small choice frames, the level badge and the "no weapon" picture.
// Every stretchable piece records its 9-slice insets so tiles of any size keep
// their corners.
#include "platform/render/art/art_kit.h"

namespace lb::art {

namespace {

SpriteArt Sliced(std::string name, Image img, int inset) {
    SpriteArt s = Art(std::move(name), std::move(img));
    for (int& b : s.border) b = inset;
    return s;
}

// A shop tile's back: a dark card with a soft rim; the highlighted one gets a gold
// rim, a warmer face and a glow so the chosen good stands out in the grid.
Image TileBack(bool highlighted) {
    Image img = Render(128, 128, [&](Canvas& cv) {
        const Color top = highlighted ? Hex(0x5A4A2A, 0.96f) : Hex(0x394270, 0.94f);
        const Color bottom = highlighted ? Hex(0x3A2E1A, 0.96f) : Hex(0x232846, 0.94f);
        cv.Fill(RectPath(6, 6, 116, 116, 22), Paint::Linear({0, 6}, {0, 122}, top, bottom));
        cv.Fill(RectPath(12, 10, 104, 26, 13), Paint::Linear({0, 10}, {0, 36}, Alpha(kWhite, 0.12f), Alpha(kWhite, 0)));
        if (highlighted) {
            cv.Stroke(RectPath(8, 8, 112, 112, 20), kGold.base, 5);
            cv.Stroke(RectPath(13, 13, 102, 102, 16), Alpha(kGold.light, 0.5f), 2);
        } else {
            cv.Stroke(RectPath(8, 8, 112, 112, 20), Alpha(Hex(0x8C9BE0), 0.45f), 3);
        }
    });
    if (highlighted) AddGlow(img, kGlowYellow, 4, 1.2f);
    return img;
}

// Tab button looks. The open tab is lit gold and stands proud; the others are flat slate.
Image Tab(bool open) {
    Image img = Render(128, 96, [&](Canvas& cv) {
        Figure f(4.0f);
        const Ramp face = open ? kGold : Ramp{Hex(0x59628A), Hex(0x454D72), Hex(0x30375A)};
        f.Part(RectPath(6, 6, 116, 80, 20), Lit(Ramp{face.base, face.dark, Mix(face.dark, kInk, 0.3f)}, 6, 86));
        f.Detail(RectPath(6, 6, 116, 72, 20), Paint::Linear({0, 6}, {0, 78}, face.light, face.base));
        if (open) f.Detail(RectPath(16, 11, 96, 22, 11), Paint::Linear({0, 11}, {0, 33}, Alpha(kWhite, 0.5f), Alpha(kWhite, 0.08f)));
        f.Draw(cv);
    });
    AddShadow(img, 3, 2.5f);
    return img;
}

// The frame of one weapon choice; the chosen one is gold with a glow.
Image ChoiceFrame(bool chosen) {
    Image img = Render(112, 112, [&](Canvas& cv) {
        cv.Fill(RectPath(8, 8, 96, 96, 18), Paint::Linear({0, 8}, {0, 104}, Hex(0xF7F9FD), Hex(0xD9DFEC)));
        if (chosen) {
            cv.Stroke(RectPath(9, 9, 94, 94, 17), kGold.base, 7);
            cv.Stroke(RectPath(15, 15, 82, 82, 13), Alpha(kGold.dark, 0.45f), 2);
        } else {
            cv.Stroke(RectPath(9, 9, 94, 94, 17), kGrey.dark, 4);
        }
    });
    if (chosen) AddGlow(img, kGlowYellow, 5, 1.5f);
    AddShadow(img, 3, 2.5f);
    return img;
}

Image Badge() {
    Image img = Render(96, 48, [](Canvas& cv) {
        Figure f(3.5f);
        f.Part(RectPath(4, 4, 88, 38, 19), Lit(kBlue, 4, 42));
        f.Detail(RectPath(12, 7, 72, 12, 6), Alpha(kWhite, 0.35f));
        f.Draw(cv);
    });
    return img;
}

// An empty hand: a faint pistol under a red "no" ring.
Image NoWeapon() {
    Image img = Render(128, 128, [](Canvas& cv) {
        Path gun;
        gun.RoundRect(30, 48, 66, 18, 4);
        gun.Append(Xf(RectPath(34, 60, 18, 34, 5), Around({40, 60}, 0.25f)));
        cv.Fill(gun, Alpha(kGrey.dark, 0.55f));
        Path ring;
        ring.Circle({64, 64}, 48);
        cv.Stroke(ring, kInk, 16);
        cv.Stroke(ring, kRed.base, 10);
        Path bar = Seg({30, 30}, {98, 98});
        cv.Stroke(bar, kInk, 16, LineCap::Butt);
        cv.Stroke(bar, kRed.base, 10, LineCap::Butt);
    });
    AddShadow(img, 3, 3);
    return img;
}

}  // namespace

const std::vector<std::string>& ShopArtNames() {
    static const std::vector<std::string> names{"bg_nomal", "click_gun", "tab_idle", "tab_open",
                                                "khung_nho", "khung_nho_chon", "badge_level", "no_weapon_sprite"};
    return names;
}

void MakeShopArt(std::vector<SpriteArt>& out) {
    out.push_back(Sliced("bg_nomal", TileBack(false), 36));
    out.push_back(Sliced("click_gun", TileBack(true), 36));
    out.push_back(Sliced("tab_idle", Tab(false), 32));
    out.push_back(Sliced("tab_open", Tab(true), 32));
    out.push_back(Sliced("khung_nho", ChoiceFrame(false), 34));
    out.push_back(Sliced("khung_nho_chon", ChoiceFrame(true), 34));
    out.push_back(Sliced("badge_level", Badge(), 20));
    out.push_back(Art("no_weapon_sprite", NoWeapon()));
}

}  // namespace lb::art
