/*
 * Paints the sprite art in groups, packs it into shared pages and answers lookups by name, with a
 * byte form of the table for a cache. Build sorts the painted images, packs their rectangles,
 * copies each one in with an extruded edge and records it in a name-sorted map. SerializeTable and
 * RestoreTable mirror each other field by field, so a change to one needs the same change in the
 * other. Backdrops stay outside the pages and are painted under a lock on first request. The
 * contact sheet and PNG dump at the end read the atlas through its public lookups and need its
 * pixels present.
 */
#include "platform/render/art/atlas.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>

#include "platform/core/log.h"
#include "platform/render/art/art_kit.h"
#include "platform/render/art/canvas.h"
#include "platform/render/art/packer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace lb {

namespace {
// Caps both sides of a page, for the packer in Build and for the sizes RestoreTable accepts, so a
// restored table can't ask for a larger page than Build makes.
constexpr int kMaxPage = 2048;

// Repeats the outermost pixels of a placed sprite into its padding so bilinear
// sampling at the rect edge never pulls in a neighbour or transparent black.
void Extrude(Image& page, int x, int y, int w, int h) {
    auto copy = [&](int sx, int sy, int dx, int dy) {
        // Only the destination is tested: the source pixel lies inside the placed sprite, while
        // the border pixel can fall off the page when the sprite touches its edge.
        if (dx < 0 || dy < 0 || dx >= page.w || dy >= page.h) return;
        std::copy_n(page.At(sx, sy), 4, page.At(dx, dy));
    };
    for (int i = 0; i < w; ++i) {
        copy(x + i, y, x + i, y - 1);
        copy(x + i, y + h - 1, x + i, y + h);
    }
    // Runs one row past each end so the four corners are filled too. With y = 10 and h = 3, j = -1
    // reads row 10 and writes row 9, and j = 3 reads row 12 and writes row 13.
    for (int j = -1; j <= h; ++j) {
        int sy = std::clamp(y + j, y, y + h - 1);
        copy(x, sy, x - 1, y + j);
        copy(x + w - 1, sy, x + w, y + j);
    }
}
}  // namespace

const std::vector<std::string>& SpriteAtlas::OutfitKeys() {
    // RequiredNames builds two sprite names from each key, so a new key also needs "outfit_<key>"
    // and "outfit_<key>_icon" drawn, or Build logs them as missing.
    static const std::vector<std::string> keys{"classic", "bandana", "tophat", "ninja",
                                               "viking",  "crown",   "knight", "cowboy"};
    return keys;
}

const std::vector<std::string>& SpriteAtlas::WeaponNames() {
    static const std::vector<std::string> names{
        "weapon_pistol", "weapon_revolver", "weapon_rifle",  "weapon_sniper",          "weapon_shotgun",
        "weapon_doublebarrel", "weapon_smg", "weapon_uzi",   "weapon_assault",         "weapon_grenadelauncher",
        "weapon_bouncer", "weapon_ricochet", "weapon_magnum", "weapon_minigun"};
    return names;
}

const std::vector<std::string>& SpriteAtlas::RequiredNames() {
    // The lambda runs once, on the first call, and the finished list is shared by later callers,
    // so the returned reference stays valid until the program exits.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"head", "head_face", "limb_cap"};
        for (const std::string& k : OutfitKeys()) {
            n.push_back("outfit_" + k);
            n.push_back("outfit_" + k + "_icon");
        }
        for (const std::string& w : WeaponNames()) n.push_back(w);
        for (int kind = 0; kind < 7; ++kind) n.push_back(std::to_string(kind));  // daily mission kinds
        for (const char* s : {"muzzle_flash", "bullet", "grenade", "bounce_ball", "crate_bomb", "crate_wood",
                              "powerup_heal", "powerup_immortal", "powerup_freeze", "joystick_base", "joystick_knob",
                              "btn_jump", "btn_attack_fist", "btn_attack_gun", "btn_pause", "btn_round_green",
                              "btn_round_blue", "btn_round_red", "btn_round_yellow", "button_green", "button_blue",
                              "button_red", "button_yellow", "button_grey", "panel", "panel_light", "tile",
                              "tile_selected", "frame", "bar_bg", "bar_fill", "coin", "coin_stack", "star", "gift",
                              "lock", "check", "video", "icon_play", "icon_shop", "icon_settings", "icon_mission",
                              "icon_gift", "icon_home", "icon_replay", "icon_share", "icon_rate", "icon_backpack",
                              "icon_sound_on", "icon_sound_off", "icon_music_on", "icon_music_off", "icon_close",
                              "icon_language", "skull", "target", "sword", "white", "dot", "spark", "smoke", "ad_card", "ad_rays", "ad_badge", "ad_banner"})
            n.emplace_back(s);
        // The shop pictures come from the art code's own list, so a new one there becomes required
        // here without an edit.
        for (const std::string& s : art::ShopArtNames()) n.push_back(s);
        return n;
    }();
    return names;
}

SpriteAtlas SpriteAtlas::Build() {
    // The groups paint nothing in common, so they paint side by side (a cold start waits
    // for them) and are joined in a fixed order: the atlas is the same on any core count.
    using Group = void (*)(std::vector<art::SpriteArt>&);
    // The order of this table is the order in which results are joined, whichever painter finishes
    // first.
    static constexpr Group kGroups[] = {art::MakeCharacterArt, art::MakeWeaponArt, art::MakeItemArt,
                                        art::MakeUiArt,        art::MakeIconArt,   art::MakeShopArt,
                                        art::MakeMissionArt,   art::MakeAdArt};
    // Sized in full before a thread starts, so the outer vector never reallocates under the
    // painters, and each writes only to its own slot.
    std::vector<std::vector<art::SpriteArt>> painted(std::size(kGroups));
    {
        // The enclosing block matters: leaving it destroys the jthreads, which joins them, so the
        // results are complete before they are read below.
        std::vector<std::jthread> painters;
        for (size_t g = 1; g < std::size(kGroups); ++g)
            painters.emplace_back([&painted, g] { kGroups[g](painted[g]); });
        // The calling thread paints the first group itself instead of idling, which is why the
        // loop above starts at 1.
        kGroups[0](painted[0]);
    }
    std::vector<art::SpriteArt> arts;
    for (auto& group : painted) std::move(group.begin(), group.end(), std::back_inserter(arts));

    // Tallest first packs tightest on a skyline; names break ties so the layout never varies.
    std::vector<size_t> order(arts.size());
    // Sorts indices rather than the images themselves; order[k] then ties the k-th rectangle back
    // to its picture.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Image &ia = arts[a].image, &ib = arts[b].image;
        if (ia.h != ib.h) return ia.h > ib.h;
        if (ia.w != ib.w) return ia.w > ib.w;
        return arts[a].name < arts[b].name;
    });
    std::vector<PackRect> rects;
    // Built in sorted order, so rects[k] describes arts[order[k]]. The placing loop further down
    // relies on that pairing.
    for (size_t i : order) rects.push_back({arts[i].image.w, arts[i].image.h});

    // A narrower page is friendlier to small GPUs; take it when it still holds everything on one page.
    std::vector<PageSize> pages;
    for (int width : {1024, kMaxPage}) {
        // Each width packs a fresh copy, because PackRects writes placements into the rectangles
        // it is given and a rejected attempt must leave no trace.
        std::vector<PackRect> trial = rects;
        std::vector<PageSize> sizes = PackRects(trial, width, kMaxPage, kPagePadding);
        bool allPlaced = std::all_of(trial.begin(), trial.end(), [](const PackRect& r) { return r.page >= 0; });
        // The 1024 attempt counts only if one page holds everything; if it needs two, the loop
        // goes on to 2048, where several pages are acceptable.
        if (allPlaced && (sizes.size() == 1 || width == kMaxPage)) {
            rects = std::move(trial);
            pages = std::move(sizes);
            break;
        }
    }

    SpriteAtlas atlas;
    for (const PageSize& ps : pages) atlas.pages_.emplace_back(ps.w, ps.h);
    for (size_t k = 0; k < order.size(); ++k) {
        const art::SpriteArt& a = arts[order[k]];
        const PackRect& r = rects[k];
        if (r.page < 0) {
            Log::Error(Log::Cat("atlas: no room for sprite '", a.name, "' (", a.image.w, "x", a.image.h, ")"));
            continue;
        }
        // The first sprite of a name wins. A later one is logged and left unpainted, though its
        // packed space stays reserved.
        if (atlas.sprites_.count(a.name)) {
            Log::Error(Log::Cat("atlas: sprite '", a.name, "' drawn twice"));
            continue;
        }
        Image& page = atlas.pages_[static_cast<size_t>(r.page)];
        CopyInto(page, a.image, r.x, r.y);
        // Must follow CopyInto, since it reads the sprite's edge pixels back from the page.
        Extrude(page, r.x, r.y, a.image.w, a.image.h);
        Sprite s;
        s.page = r.page;
        s.x = r.x;
        s.y = r.y;
        s.w = a.image.w;
        s.h = a.image.h;
        // Art gives its pivot in pixels and the table keeps fractions, so a pivot at x = 10 in a
        // 40 pixel wide image becomes 0.25 and still holds when the sprite is drawn at another
        // size.
        s.pivot = {a.pivot.x / s.w, a.pivot.y / s.h};
        s.anchor = a.hasAnchor ? Vec2{a.anchor.x / s.w, a.anchor.y / s.h} : s.pivot;
        std::copy(std::begin(a.border), std::end(a.border), s.border);
        atlas.sprites_.emplace(a.name, s);
    }
    // A missing sprite is only logged; the atlas is still returned, and Find gives null for that
    // name.
    for (const std::string& n : RequiredNames())
        if (!atlas.sprites_.count(n)) Log::Error(Log::Cat("atlas: sprite '", n, "' was not drawn"));
    return atlas;
}

namespace {
// Appends the value's raw bytes in the machine's own byte order. Callers spell out the type,
// because its size is the width of the field in the format.
template <class T>
void Put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A cursor over the table bytes. A read that would pass the end returns false and moves nothing,
// so callers can stop at the first failure.
class TableReader {
public:
    explicit TableReader(std::string_view b) : b_(b) {}
    template <class T>
    bool Get(T& v) {
        // at_ never exceeds the size, so the subtraction can't wrap, whereas adding a large length
        // to at_ might.
        if (b_.size() - at_ < sizeof v) return false;
        // Fields follow names of arbitrary length and may be unaligned, so the bytes are copied
        // out rather than read through a cast pointer.
        std::memcpy(&v, b_.data() + at_, sizeof v);
        at_ += sizeof v;
        return true;
    }
    bool Get(std::string& s, size_t n) {
        if (b_.size() - at_ < n) return false;
        s.assign(b_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == b_.size(); }

private:
    std::string_view b_;
    size_t at_ = 0;
};
}  // namespace

void SpriteAtlas::SerializeTable(std::string& out) const {
    // Layout: page count, a width and height per page, sprite count, then for each sprite its name
    // length, name, five rectangle integers, four floats and four border insets. The map iterates
    // in name order, so equal atlases give equal bytes.
    out.clear();
    Put<uint32_t>(out, static_cast<uint32_t>(pages_.size()));
    for (const Image& p : pages_) {
        Put<int32_t>(out, p.w);
        Put<int32_t>(out, p.h);
    }
    Put<uint32_t>(out, static_cast<uint32_t>(sprites_.size()));
    for (const auto& [name, s] : sprites_) {
        // The length is stored in 16 bits, so the format has room for names of up to 65535 bytes.
        Put<uint16_t>(out, static_cast<uint16_t>(name.size()));
        out += name;
        for (int v : {s.page, s.x, s.y, s.w, s.h}) Put<int32_t>(out, v);
        for (float v : {s.pivot.x, s.pivot.y, s.anchor.x, s.anchor.y}) Put<float>(out, v);
        for (int v : s.border) Put<int32_t>(out, v);
    }
}

// Fills a local atlas and moves it into the result only after the last check, which is how a
// failure leaves the caller's atlas as it was.
bool SpriteAtlas::RestoreTable(std::string_view bytes, SpriteAtlas& out, bool pixels) {
    TableReader r(bytes);
    SpriteAtlas a;
    uint32_t pages = 0, sprites = 0;
    // Bounding the count and the sides before allocating limits what a damaged table can request:
    // 16 pages of 2048 x 2048 x 4 bytes come to 256 MiB.
    if (!r.Get(pages) || pages == 0 || pages > 16) return false;
    for (uint32_t i = 0; i < pages; ++i) {
        int32_t w = 0, h = 0;
        if (!r.Get(w) || !r.Get(h) || w <= 0 || h <= 0 || w > kMaxPage || h > kMaxPage) return false;
        // With pixels, the page gets a full-size buffer for the caller to fill. Without them only
        // the sizes are set, which the rectangle checks below still need.
        if (pixels) {
            a.pages_.emplace_back(w, h);
        } else {
            Image& page = a.pages_.emplace_back();
            page.w = w;
            page.h = h;
        }
    }
    if (!r.Get(sprites) || sprites > 100000) return false;
    for (uint32_t i = 0; i < sprites; ++i) {
        uint16_t len = 0;
        std::string name;
        Sprite s;
        if (!r.Get(len) || !r.Get(name, len)) return false;
        // The same field order as in SerializeTable. Each value passes through an int32_t because
        // that is the stored width, whatever the size of int.
        for (int* v : {&s.page, &s.x, &s.y, &s.w, &s.h}) {
            int32_t x = 0;
            if (!r.Get(x)) return false;
            *v = x;
        }
        for (float* v : {&s.pivot.x, &s.pivot.y, &s.anchor.x, &s.anchor.y})
            if (!r.Get(*v)) return false;
        for (int& v : s.border) {
            int32_t x = 0;
            if (!r.Get(x)) return false;
            v = x;
        }
        // Has to come before the page is looked up, as the number comes straight from the input.
        if (s.page < 0 || s.page >= static_cast<int>(pages)) return false;
        const Image& p = a.pages_[static_cast<size_t>(s.page)];
        if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > p.w || s.y + s.h > p.h) return false;
        // emplace refuses a name that is already present, so a repeated name rejects the whole
        // table.
        if (!a.sprites_.emplace(std::move(name), s).second) return false;
    }
    // Leftover bytes mean the counts and the data disagree, so the table is refused even though
    // each sprite parsed.
    if (!r.AtEnd()) return false;
    out = std::move(a);
    return true;
}

void SpriteAtlas::DropPixels() {
    // Swapping with an empty vector hands the memory back, where clear() would keep the capacity.
    for (Image& page : pages_) std::vector<uint8_t>().swap(page.rgba);
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    // The map's transparent comparator accepts a string_view, so no temporary string is made. The
    // pointer refers to a map node and lives as long as that entry.
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : sprites_) out.push_back(n);
    return out;
}

const Image* SpriteAtlas::FindBackdrop(std::string_view name) const {
    // Held while painting too, so two threads asking for the same backdrop get one picture, the
    // second waiting for the first. Other backdrop requests wait as well.
    std::lock_guard lock(*backdropsMu_);
    if (auto it = backdrops_.find(name); it != backdrops_.end()) return &it->second;
    for (int i = 0; i < kBackdropCount; ++i) {
        // Compares whole names, so "bg_3" matches while "bg_03" and "bg_12" fall through to null.
        if (name != "bg_" + std::to_string(i)) continue;
        // Map nodes don't move when others are inserted, so pointers handed out earlier stay valid
        // as more backdrops are painted.
        return &backdrops_.emplace(std::string(name), art::MakeBackdrop(i)).first->second;
    }
    return nullptr;
}

bool SpriteAtlas::HasBackdrop(std::string_view name) {
    for (int i = 0; i < kBackdropCount; ++i)
        if (name == "bg_" + std::to_string(i)) return true;
    return false;
}

std::vector<std::string> SpriteAtlas::BackdropNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < kBackdropCount; ++i) out.push_back("bg_" + std::to_string(i));
    return out;
}

// Reads the page's pixels, so it is meaningful only while HasPixels() is true.
Image SpriteAtlas::Extract(const Sprite& s) const { return Crop(Page(s.page), s.x, s.y, s.w, s.h); }

// ---------------------------------------------------------------------------
// Contact sheet

namespace {
void DrawLabel(Canvas& cv, float x, float y, const std::string& text, Color c) {
    // One quad takes 64 bytes, four vertices of 16, so ten characters get 3064 bytes, room for 47
    // quads.
    std::vector<char> buf(text.size() * 300 + 64);
    // stb_easy_font_print takes a non-const char pointer, hence the copy.
    std::string t = text;
    unsigned char col[4] = {255, 255, 255, 255};
    int quads = stb_easy_font_print(0, 0, t.data(), col, buf.data(), static_cast<int>(buf.size()));
    const float* v = reinterpret_cast<const float*>(buf.data());
    Path p;
    for (int q = 0; q < quads; ++q) {
        const float* a = v + q * 16;  // 4 vertices of x, y, z, colour
        // Vertices 0 and 2 are opposite corners, at floats 0 and 8 of the quad, and they are
        // enough to rebuild it as a rectangle. The colour passed to stb is ignored in favour of c.
        float x0 = a[0], y0 = a[1], x1 = a[8], y1 = a[9];
        p.Rect(x + x0, y + y0, x1 - x0, y1 - y0);
    }
    cv.Fill(p, c);
}
}  // namespace

Image ContactSheet(const SpriteAtlas& atlas) {
    const std::vector<std::string> names = atlas.Names();
    const int cell = 176, label = 30, cols = 10;
    // Rounds up so a partly filled last row gets space: 23 names give (23 + 9) / 10 = 3 rows.
    const int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
    Image sheet(cols * cell, rows * (cell + label));
    Canvas cv(sheet);
    cv.Clear(art::Hex(0x3A3F52));
    for (size_t i = 0; i < names.size(); ++i) {
        // The names were just listed from this same atlas, so the lookup can't return null.
        const Sprite& s = *atlas.Find(names[i]);
        const int cx = static_cast<int>(i % cols) * cell, cy = static_cast<int>(i / cols) * (cell + label);
        // Checkerboard so white and translucent art stays visible.
        Path dark, light;
        for (int ty = 0; ty < cell; ty += 16)
            for (int tx = 0; tx < cell; tx += 16) (((tx + ty) / 16) % 2 ? dark : light).Rect(cx + tx, cy + ty, 16, 16);
        cv.Fill(light, art::Hex(0x6B7186));
        cv.Fill(dark, art::Hex(0x5A6074));
        Image img = atlas.Extract(s);
        const int inner = cell - 12;
        if (img.w > inner || img.h > inner) {
            // The tighter side sets the scale: a 328 x 164 sprite against 164 gives 0.5, so 164 x
            // 82. The lower bound of 1 keeps very thin art from vanishing.
            float k = std::min(static_cast<float>(inner) / img.w, static_cast<float>(inner) / img.h);
            img = Resize(img, std::max(1, static_cast<int>(img.w * k)), std::max(1, static_cast<int>(img.h * k)));
        }
        const int ox = cx + (cell - img.w) / 2, oy = cy + (cell - img.h) / 2;
        Blit(sheet, img, ox, oy);
        // Pivot marker.
        float k = static_cast<float>(img.w) / s.w;
        Vec2 pv{ox + s.pivot.x * s.w * k, oy + s.pivot.y * s.h * k};
        Path cross;
        cross.Rect(pv.x - 3, pv.y - 0.5f, 6, 1).Rect(pv.x - 0.5f, pv.y - 3, 1, 6);
        cv.Fill(cross, art::Hex(0xFF3B6B));
        DrawLabel(cv, cx + 4.0f, cy + cell + 4.0f, names[i], art::Hex(0xFFFFFF));
        DrawLabel(cv, cx + 4.0f, cy + cell + 14.0f,
                  std::to_string(s.w) + "x" + std::to_string(s.h) + (s.Sliced() ? " 9-slice" : ""), art::Hex(0xB8C0D8));
    }
    return sheet;
}

bool DumpAtlas(const SpriteAtlas& atlas, const std::string& dir) {
    std::error_code ec;
    // The error is not acted on here; if the folder could not be made, the PNG writes report it
    // through ok.
    std::filesystem::create_directories(dir, ec);
    bool ok = true;
    // &= doesn't short-circuit, so one failed file still lets the rest be written while the result
    // ends false.
    for (int i = 0; i < atlas.PageCount(); ++i) ok &= WritePng(atlas.Page(i), dir + "/page_" + std::to_string(i) + ".png");
    std::vector<std::string> bgs = atlas.BackdropNames();
    for (const std::string& n : bgs) ok &= WritePng(*atlas.FindBackdrop(n), dir + "/" + n + ".png");
    ok &= WritePng(ContactSheet(atlas), dir + "/contact_sheet.png");
    // Backdrop thumbnails on one sheet.
    if (!bgs.empty()) {
        const int tw = 426, th = 240, cols = 3;
        // Rows round up: 12 backdrops in 3 columns make 4 rows of 258 pixels, 18 of them for the
        // label.
        Image sheet(cols * tw, static_cast<int>((bgs.size() + cols - 1) / cols) * (th + 18));
        Canvas cv(sheet);
        cv.Clear(art::Hex(0x202330));
        for (size_t i = 0; i < bgs.size(); ++i) {
            int x = static_cast<int>(i % cols) * tw, y = static_cast<int>(i / cols) * (th + 18);
            // Four pixels smaller than its cell and offset by two, which leaves a gap between
            // neighbours.
            Blit(sheet, Resize(*atlas.FindBackdrop(bgs[i]), tw - 4, th - 4), x + 2, y + 2);
            DrawLabel(cv, x + 4.0f, y + th + 2.0f, bgs[i], art::Hex(0xFFFFFF));
        }
        ok &= WritePng(sheet, dir + "/backdrops.png");
    }
    return ok;
}

bool DumpAtlas(const std::string& dir) {
    auto t0 = std::chrono::steady_clock::now();
    SpriteAtlas atlas = SpriteAtlas::Build();
    // Measures Build alone; the backdrops are painted on demand during the dump that follows.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Log::Info(Log::Cat("atlas: built ", atlas.Names().size(), " sprites on ", atlas.PageCount(), " page(s) and ",
                       atlas.BackdropNames().size(), " backdrops in ", ms, " ms"));
    return DumpAtlas(atlas, dir);
}

}  // namespace lb
