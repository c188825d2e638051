/*
 * Checks the built sprite atlas and the rectangle packer: sizes, pivots, slice borders, colours,
 * spacing on the pages and repeatable output. The sprite tests share one constant atlas, look
 * pictures up by name, and then read the rectangle or copy its pixels out with Extract, so they
 * can run in any order. The packer test calls PackRects directly with generated sizes and needs no
 * atlas. Pixels are four bytes with alpha last, which is why loops over alpha start at index 3 and
 * step by 4. Backdrops are looked up by a separate call and give whole images.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "platform/render/art/atlas.h"
#include "platform/render/art/packer.h"

namespace lb {
namespace {

// Building draws everything; do it once for the whole suite.
const SpriteAtlas& Atlas() {
    static const SpriteAtlas atlas = SpriteAtlas::Build();
    return atlas;
}

// Stops at the first pixel whose alpha is above zero. Colour is ignored, and an image without
// pixels counts as blank.
bool HasInk(const Image& img) {
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        if (img.rgba[i] > 0) return true;
    return false;
}

TEST(SpriteAtlas, EveryRequiredPictureExistsOnItsPage) {
    const SpriteAtlas& a = Atlas();
    ASSERT_GE(a.PageCount(), 1);
    for (const std::string& name : SpriteAtlas::RequiredNames()) {
        const Sprite* s = a.Find(name);
        ASSERT_NE(s, nullptr) << name;
        ASSERT_GE(s->page, 0);
        // Both page bounds are asserted, not just expected, because the index is used on the next
        // line.
        ASSERT_LT(s->page, a.PageCount());
        const Image& page = a.Page(s->page);
        EXPECT_LE(page.w, 2048);
        EXPECT_LE(page.h, 2048);
        EXPECT_GT(s->w, 0) << name;
        EXPECT_GT(s->h, 0) << name;
        EXPECT_GE(s->x, 0);
        EXPECT_GE(s->y, 0);
        // The right and bottom edges are exclusive, so a sprite may end exactly at the page width:
        // x 1948 with w 100 fits a page of 2048.
        EXPECT_LE(s->x + s->w, page.w) << name;
        EXPECT_LE(s->y + s->h, page.h) << name;
        // The one picture allowed to be fully transparent; it must still exist and have a positive
        // size.
        if (name != "outfit_classic") {
            EXPECT_TRUE(HasInk(a.Extract(*s))) << name << " is blank";
        }
    }
    EXPECT_EQ(a.Find("no_such_sprite"), nullptr);
    // Every required name was found above, so equal counts also rule out extra sprites, as long as
    // no name is listed twice.
    EXPECT_EQ(a.Names().size(), SpriteAtlas::RequiredNames().size());
}

TEST(SpriteAtlas, PicturesHaveTheirAgreedSizes) {
    struct Size {
        const char* name;
        int w, h;
    };
    const Size exact[] = {
        {"powerup_heal", 128, 128},  {"powerup_immortal", 128, 128}, {"powerup_freeze", 128, 128},
        {"joystick_base", 256, 256}, {"joystick_knob", 128, 128},    {"btn_round_green", 160, 160},
        {"btn_round_blue", 160, 160}, {"btn_round_red", 160, 160},   {"btn_round_yellow", 160, 160},
        {"btn_jump", 160, 160},      {"btn_attack_fist", 160, 160},  {"btn_attack_gun", 160, 160},
        {"white", 4, 4},             {"dot", 32, 32},                {"limb_cap", 32, 32},
        {"icon_play", 96, 96},       {"icon_close", 96, 96},         {"crate_wood", 96, 96},
        {"crate_bomb", 96, 96},
    };
    const SpriteAtlas& a = Atlas();
    for (const Size& e : exact) {
        const Sprite* s = a.Find(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(s->w, e.w) << e.name;
        EXPECT_EQ(s->h, e.h) << e.name;
    }
    // Each outfit key stands for two sprites, the worn piece and one with the "_icon" suffix, and
    // both must exist.
    for (const std::string& key : SpriteAtlas::OutfitKeys()) {
        const Sprite* icon = a.Find("outfit_" + key + "_icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->w, 128);
        EXPECT_EQ(icon->h, 128);
        // Worn pieces fit a 64 px head: no wider than a brim or a pair of horns.
        const Sprite* worn = a.Find("outfit_" + key);
        ASSERT_NE(worn, nullptr);
        EXPECT_LE(worn->w, 128) << key;
        EXPECT_LE(worn->h, 128) << key;
    }
    const Sprite* head = a.Find("head");
    ASSERT_NE(head, nullptr);
    // Any width from 58 to 70 passes. The pivot is a fraction of the sprite's size, so 0.5 on both
    // axes is its centre.
    EXPECT_NEAR(head->w, 64, 6);
    EXPECT_FLOAT_EQ(head->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(head->pivot.y, 0.5f);
}

TEST(SpriteAtlas, WeaponsAreCrispAndPointRight) {
    const SpriteAtlas& a = Atlas();
    // Keyed by width and height. emplace reports false when the pair is already taken, so the
    // second gun of the same size fails; 200 x 80 and 200 x 81 would both pass.
    std::map<std::pair<int, int>, std::string> sizes;
    for (const std::string& name : SpriteAtlas::WeaponNames()) {
        const Sprite* s = a.Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_GE(s->w, 160) << name;
        EXPECT_GT(s->w, s->h) << name;
        // Pivot at the grip, muzzle at the right end.
        EXPECT_GT(s->anchor.x, s->pivot.x) << name;
        // On the narrowest allowed sprite, 160 px, this puts the anchor to the right of pixel 144.
        EXPECT_GT(s->anchor.x, 0.9f) << name;
        EXPECT_GE(s->anchor.y, 0.0f);
        EXPECT_LE(s->anchor.y, 1.0f);
        // Every gun has its own silhouette, so no two share a size.
        EXPECT_TRUE(sizes.emplace(std::make_pair(s->w, s->h), name).second) << name << " same size as another gun";
    }
}

TEST(SpriteAtlas, StretchableBacksDeclareTheirSlices) {
    const SpriteAtlas& a = Atlas();
    for (const char* name : {"button_green", "button_blue", "button_red", "button_yellow", "button_grey", "panel",
                             "panel_light", "tile", "tile_selected", "frame", "bar_bg", "bar_fill"}) {
        const Sprite* s = a.Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_TRUE(s->Sliced()) << name;
        for (int b : s->border) EXPECT_GT(b, 0) << name;
        // Borders 0 and 2 share the width, 1 and 3 the height. The strict comparison leaves at
        // least one pixel between them to stretch: two borders of 12 need a width of 25 or more.
        EXPECT_LT(s->border[0] + s->border[2], s->w) << name;
        EXPECT_LT(s->border[1] + s->border[3], s->h) << name;
    }
    for (const char* name : {"coin", "head", "weapon_pistol", "icon_play"}) EXPECT_FALSE(a.Find(name)->Sliced()) << name;
    // A tile and its selected state swap in place.
    const Sprite* t = a.Find("tile");
    const Sprite* ts = a.Find("tile_selected");
    EXPECT_EQ(t->w, ts->w);
    EXPECT_EQ(t->h, ts->h);
    // Equal size and equal borders keep the corners in the same place when one picture replaces
    // the other.
    EXPECT_TRUE(std::equal(std::begin(t->border), std::end(t->border), std::begin(ts->border)));
}

TEST(SpriteAtlas, TintableArtIsGreyscale) {
    const SpriteAtlas& a = Atlas();
    for (const char* name : {"head", "limb_cap", "white", "dot", "bar_fill", "frame", "smoke", "spark"}) {
        Image img = a.Extract(*a.Find(name));
        // Neighbouring channels may differ by 2, so 200, 202, 204 still passes as grey. Fully
        // transparent pixels are held to the same rule.
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            ASSERT_LE(std::abs(img.rgba[i] - img.rgba[i + 1]), 2) << name;
            ASSERT_LE(std::abs(img.rgba[i + 1] - img.rgba[i + 2]), 2) << name;
        }
    }
    // The head is mostly white so the player colour shows true.
    Image head = a.Extract(*a.Find("head"));
    const uint8_t* centre = head.At(head.w / 2, head.h / 2);
    EXPECT_GT(centre[0], 245);
    EXPECT_EQ(centre[3], 255);
}

TEST(SpriteAtlas, PackedRectsNeverOverlap) {
    const SpriteAtlas& a = Atlas();
    std::vector<const Sprite*> all;
    // Filled in the order of Names(), so the index of a sprite here also finds its name for the
    // failure message.
    for (const std::string& n : a.Names()) all.push_back(a.Find(n));
    const int pad = SpriteAtlas::kPagePadding;
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Sprite &p = *all[i], &q = *all[j];
            if (p.page != q.page) continue;
            // Two rectangles are apart if a gap of at least `pad` lies between them on any one
            // side. With a pad of 2, a sprite at x 10 and 20 wide needs its right neighbour at x
            // 32 or later.
            bool apart = p.x + p.w + pad <= q.x || q.x + q.w + pad <= p.x || p.y + p.h + pad <= q.y || q.y + q.h + pad <= p.y;
            EXPECT_TRUE(apart) << a.Names()[i] << " overlaps " << a.Names()[j];
        }
}

TEST(Packer, RandomRectsStayApartAndInside) {
    // A fixed seed gives the same sizes on every run, so a failure can be repeated. Unsigned
    // wraparound is well defined, and the shift drops the low bits, the least random ones in a
    // generator of this kind.
    uint32_t seed = 12345;
    auto next = [&] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    std::vector<PackRect> rects;
    // Sides run from 8 to 127.
    for (int i = 0; i < 400; ++i) rects.push_back({static_cast<int>(8 + next() % 120), static_cast<int>(8 + next() % 120)});
    rects.push_back({600, 30});
    rects.push_back({2000, 2000});  // too big for a 512 page with padding
    // The packer writes page, x and y back into `rects` and leaves their order alone; the checks
    // below find the two oversized ones by position.
    std::vector<PageSize> pages = PackRects(rects, 512, 512, 1);
    EXPECT_GT(pages.size(), 1u);  // 400 rects of ~64 px do not fit one 512 page
    // A rectangle that fits no page is marked with page -1, and the others are still placed.
    EXPECT_EQ(rects[rects.size() - 2].page, -1);
    EXPECT_EQ(rects.back().page, -1);
    for (size_t i = 0; i < rects.size(); ++i) {
        const PackRect& r = rects[i];
        // Must come before any use of `pages`, which -1 would index out of range.
        if (r.page < 0) continue;
        ASSERT_LT(r.page, static_cast<int>(pages.size()));
        EXPECT_GE(r.x, 1);
        EXPECT_GE(r.y, 1);
        EXPECT_LE(r.x + r.w + 1, pages[r.page].w);
        EXPECT_LE(r.y + r.h + 1, pages[r.page].h);
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const PackRect& q = rects[j];
            if (q.page != r.page) continue;
            // One pixel of padding around each rectangle makes a gap of two between neighbours: x
            // 1 and width 50 put the next one at 53 or later.
            bool apart = r.x + r.w + 2 <= q.x || q.x + q.w + 2 <= r.x || r.y + r.h + 2 <= q.y || q.y + q.h + 2 <= r.y;
            ASSERT_TRUE(apart) << i << " overlaps " << j;
        }
    }
}

TEST(SpriteAtlas, BuildIsDeterministic) {
    const SpriteAtlas& a = Atlas();
    // Calls Build itself, because Atlas() would return the same object and compare it with itself.
    const SpriteAtlas b = SpriteAtlas::Build();
    ASSERT_EQ(a.PageCount(), b.PageCount());
    for (int i = 0; i < a.PageCount(); ++i) EXPECT_EQ(a.Page(i).rgba, b.Page(i).rgba) << "page " << i;
    ASSERT_EQ(a.Names(), b.Names());
    for (const std::string& n : a.Names()) {
        const Sprite &p = *a.Find(n), &q = *b.Find(n);
        EXPECT_TRUE(p.page == q.page && p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h) << n;
        EXPECT_EQ(p.pivot, q.pivot) << n;
    }
    // Backdrops are images of their own, not rectangles on a page, so the page comparison above
    // does not reach them.
    ASSERT_EQ(a.BackdropNames(), b.BackdropNames());
    for (const std::string& n : a.BackdropNames()) EXPECT_EQ(a.FindBackdrop(n)->rgba, b.FindBackdrop(n)->rgba) << n;
}

// Luminance spread of a horizontal band of an image.
double LumaStdDev(const Image& img, int y0, int y1) {
    // One pass collects the sum and the sum of squares; the variance is the mean of the squares
    // minus the square of the mean. Half the pixels at 0.4 and half at 0.6 give 0.26 - 0.25 =
    // 0.01, a deviation of 0.1.
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = img.At(x, y);
            // The weights add up to 1, so after dividing by 255 black is 0 and white is 1.
            double l = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
            sum += l;
            sq += l * l;
            ++n;
        }
    // Needs a band with at least one pixel, since n is the divisor.
    double m = sum / n;
    // On a flat band rounding can leave a tiny negative variance, whose root would be NaN; the
    // clamp makes it 0.
    return std::sqrt(std::max(0.0, sq / n - m * m));
}

// Contrast is measured on the bottom quarter of each backdrop: rows 540 to 719 at a height of 720,
// or 270 to 359 at 360.
TEST(SpriteAtlas, BackdropsAreOpaqueWithACalmFloorBand) {
    const SpriteAtlas& a = Atlas();
    ASSERT_EQ(a.BackdropNames().size(), static_cast<size_t>(SpriteAtlas::kBackdropCount));
    for (int i = 0; i < SpriteAtlas::kBackdropCount; ++i) {
        // Names must run from bg_0 without gaps; together with the count above, no other backdrop
        // name can exist.
        const std::string name = "bg_" + std::to_string(i);
        const Image* bg = a.FindBackdrop(name);
        ASSERT_NE(bg, nullptr) << name;
        // Full or half of the 1280 x 720 reference screen.
        EXPECT_TRUE((bg->w == 1280 && bg->h == 720) || (bg->w == 640 && bg->h == 360)) << name;
        for (size_t k = 3; k < bg->rgba.size(); k += 4) ASSERT_EQ(bg->rgba[k], 255) << name;
        // The lower third, where the arena floor goes, stays low in contrast.
        EXPECT_LT(LumaStdDev(*bg, bg->h * 3 / 4, bg->h), 0.06) << name;
    }
    // An unknown backdrop name gives null, not some default picture.
    EXPECT_EQ(a.FindBackdrop("bg_12"), nullptr);
}

}  // namespace
}  // namespace lb
