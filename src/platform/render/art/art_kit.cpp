/*
 * Builds cartoon-style pictures in stages. A Figure queues shapes as operations, and its Draw lays
 * down one shared ink silhouette before painting them in the order they were added. Render
 * supplies the image and canvas for this, after which AddShadow and AddGlow slip blurred
 * silhouettes beneath the finished pixels. Trim comes last, since cropping first would cut off the
 * margin that a shadow or glow spreads into. The remaining functions generate point lists and
 * clipped stripes to feed in as paths.
 */
#include "platform/render/art/art_kit.h"

#include <algorithm>
#include <cmath>

namespace lb::art {

Figure& Figure::Part(const Path& p, const Paint& paint, FillRule rule) {
    ops_.push_back({p, paint, rule, BlendMode::Normal, 0, LineCap::Round, true, true});
    return *this;
}

Figure& Figure::Detail(const Path& p, const Paint& paint, BlendMode blend, FillRule rule) {
    ops_.push_back({p, paint, rule, blend, 0, LineCap::Round, false, true});
    return *this;
}

Figure& Figure::Line(const Path& p, const Paint& paint, float width, LineCap cap) {
    ops_.push_back({p, paint, FillRule::Union, BlendMode::Normal, width, cap, false, true});
    return *this;
}

Figure& Figure::Wire(const Path& p, const Paint& paint, float width, LineCap cap) {
    ops_.push_back({p, paint, FillRule::NonZero, BlendMode::Normal, width, cap, true, true});
    return *this;
}

Figure& Figure::Silhouette(const Path& p) {
    ops_.push_back({p, Paint{}, FillRule::Union, BlendMode::Normal, 0, LineCap::Round, true, false});
    return *this;
}

void Figure::Draw(Canvas& cv) const {
    // The ink silhouette: every solid part grown by the outline width.
    for (const Op& op : ops_) {
        if (!op.solid) continue;
        if (op.stroke > 0) {
            cv.Stroke(op.path, kInk, op.stroke + outline_ * 2, op.cap);
            continue;
        }
        cv.Fill(op.path, kInk, op.rule);
        // A stroke is centred on the path, so only half its width falls outside; doubling makes an
        // outline of 4.5 show as 4.5 pixels.
        if (outline_ > 0) cv.Stroke(op.path, kInk, outline_ * 2);
    }
    for (const Op& op : ops_) {
        if (!op.paintIt) continue;
        cv.Save();
        cv.SetBlend(op.blend);
        if (op.stroke > 0) cv.Stroke(op.path, op.paint, op.stroke, op.cap);
        else cv.Fill(op.path, op.paint, op.rule);
        cv.Restore();
    }
}

Image Render(int w, int h, const std::function<void(Canvas&)>& paint) {
    Image img(w, h);
    Canvas cv(img);
    paint(cv);
    return img;
}

namespace {
// Composites `below`, shifted down by dy, underneath `img` in place.
void Under(Image& img, const Image& below, int dy) {
    for (int y = 0; y < img.h; ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= below.h) continue;
        uint8_t* d = img.At(0, y);
        const uint8_t* s = below.At(0, sy);
        for (int x = 0; x < img.w; ++x, d += 4, s += 4) {
            // Colours are treated as premultiplied, so all four channels share one formula. With
            // d[3] = 155, inv is 100, and a source value of 51 adds (5100 + 127) / 255 = 20.
            const uint32_t inv = 255u - d[3];
            if (inv == 0 || s[3] == 0) continue;
            for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>(d[c] + (s[c] * inv + 127u) / 255u);
        }
    }
}
}  // namespace

void AddShadow(Image& img, float drop, float blur, float alpha) {
    Under(img, SoftSilhouette(img, kShadow.r, kShadow.g, kShadow.b, alpha, blur), static_cast<int>(std::lround(drop)));
}

void AddGlow(Image& img, Color c, float blur, float strength) {
    Image g = SoftSilhouette(img, c.r, c.g, c.b, 1.0f, blur);
    // Scaling alpha together with the colours keeps them premultiplied; the cap stops bright
    // values wrapping, so 150 at strength 2 becomes 255.
    for (uint8_t& v : g.rgba) v = static_cast<uint8_t>(std::min(255.0f, v * strength));
    Under(img, g, 0);
}

void Trim(SpriteArt& s, int margin) {
    int x0, y0, x1, y1;
    if (!AlphaBounds(s.image, x0, y0, x1, y1)) {
        s.image = Image(4, 4);
        s.pivot = {2, 2};
        s.anchor = {2, 2};
        return;
    }
    x0 = std::max(0, x0 - margin);
    y0 = std::max(0, y0 - margin);
    x1 = std::min(s.image.w - 1, x1 + margin);
    y1 = std::min(s.image.h - 1, y1 + margin);
    // Bounds are inclusive, hence the + 1: columns 10 to 80 with margin 2 become 8 to 82, 75 wide,
    // and a pivot at x = 48 moves to 40.
    s.image = Crop(s.image, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    s.pivot -= Vec2{static_cast<float>(x0), static_cast<float>(y0)};
    s.anchor -= Vec2{static_cast<float>(x0), static_cast<float>(y0)};
}

}  // namespace lb::art

namespace lb::art {

std::vector<Vec2> CirclePoints(Vec2 c, float r, int n, float a0) {
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float a = a0 + 2 * kPi * i / n;
        pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return pts;
}

std::vector<Vec2> ClipHalfPlane(const std::vector<Vec2>& poly, Vec2 p, Vec2 n) {
    std::vector<Vec2> out;
    const size_t m = poly.size();
    for (size_t i = 0; i < m; ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % m];
        float da = Vec2::Dot(a - p, n), db = Vec2::Dot(b - p, n);
        if (da <= 0) out.push_back(a);
        // The edge crosses the line, so da and db differ and the division is defined. Distances -3
        // and 1 give 0.75 of the way from a to b.
        if ((da <= 0) != (db <= 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

Path StripesIn(float x, float y, float w, float h, float period, float slant) {
    Path out;
    const float band = period * 0.5f;
    const float reach = h * slant;
    // Starts far enough left that a band's slanted top still reaches the rectangle's left edge.
    // The period is the loop step, so it must be positive.
    for (float sx = x - reach - period; sx < x + w + period; sx += period) {
        std::vector<Vec2> poly{{sx, y + h}, {sx + band, y + h}, {sx + band + reach, y}, {sx + reach, y}};
        poly = ClipHalfPlane(poly, {x, 0}, {-1, 0});
        poly = ClipHalfPlane(poly, {x + w, 0}, {1, 0});
        poly = ClipHalfPlane(poly, {0, y}, {0, -1});
        poly = ClipHalfPlane(poly, {0, y + h}, {0, 1});
        // Bands wholly outside are clipped to nothing and dropped here.
        if (poly.size() >= 3) out.Polygon(poly);
    }
    return out;
}

}  // namespace lb::art
