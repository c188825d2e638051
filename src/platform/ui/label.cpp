/*
 * Lays out a label's text and puts it into the draw list. Layout splits the text into coloured
 * spans and then into words, spaces and newlines, wraps these into rows, and joins neighbours of
 * the same style into runs with an x offset. ProcessText chooses the font size and box size for
 * the overflow mode, calling Layout once or repeatedly, and remembers its inputs so that a
 * repeated call can return early. Fill runs ProcessText first and then draws from the lines, line
 * spacing and font size it left behind. Load and MakePixelPerfect set laidSize_ to -1 to force a
 * new layout.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/render/draw_list.h"
#include "platform/render/text.h"
#include "platform/ui/markup.h"
#include "platform/ui/ui_load.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace lb {

LB_REGISTER_COMPONENT(UILabel);

namespace {
// Shrinking stops here. A label whose own size is already smaller, say 4, keeps that size.
constexpr int kMinShrunkSize = 6;

// `span` is an index into the span list, which is how a piece finds its colour again after
// wrapping.
struct Piece {
    std::string text;
    size_t span;
    enum Kind { Word, Space, Newline } kind;
};

// A tab counts as one space, and neighbouring blanks form one piece: "a", tab, space, "b" gives a
// word, two spaces and a word. Spans are cut separately, so a word that changes colour halfway
// becomes two pieces.
std::vector<Piece> Split(const std::vector<TextSpan>& spans) {
    std::vector<Piece> out;
    for (size_t si = 0; si < spans.size(); ++si) {
        const std::string& s = spans[si].text;
        size_t i = 0;
        while (i < s.size()) {
            char c = s[i];
            if (c == '\n') {
                out.push_back({"", si, Piece::Newline});
                ++i;
            } else if (c == ' ' || c == '\t') {
                size_t j = i;
                while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
                out.push_back({std::string(j - i, ' '), si, Piece::Space});
                i = j;
            } else {
                size_t j = i;
                while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n') ++j;
                out.push_back({s.substr(i, j - i), si, Piece::Word});
                i = j;
            }
        }
    }
    return out;
}
}  // namespace

// Rebuilds lines_, printed_, lineSkip_, glyphHeight_ and finalFontSize_ for one font size. It does
// not look at the box height; fitting that is left to ProcessText.
void UILabel::Layout(int size, bool wrap) {
    Fonts& fonts = Fonts::Shared();
    // With markup off, the whole text is a single unmarked span, tags included.
    const std::vector<TextSpan> spans =
        supportEncoding ? ParseMarkup(text, color) : std::vector<TextSpan>{{text, color, false}};
    const std::vector<Piece> pieces = Split(spans);
    const float maxW = wrap ? width : 1e9f;

    struct Cell {
        std::string text;
        size_t span;
        bool space;
    };
    // Starting with one row means an empty text still gives one line, with no runs in it.
    std::vector<std::vector<Cell>> rows(1);
    float x = 0;
    bool justWrapped = false;  // spaces at the start of a wrapped line are dropped
    auto measure = [&](const std::string& s) { return static_cast<float>(fonts.Measure(s, size, bold).w); };
    auto newRow = [&] {
        rows.emplace_back();
        x = 0;
    };
    for (const Piece& p : pieces) {
        // Each newline opens a row even if the current one is empty, so blank lines survive.
        // Spaces that follow it are kept as an indent.
        if (p.kind == Piece::Newline) {
            newRow();
            justWrapped = false;
            continue;
        }
        if (p.kind == Piece::Space) {
            if (justWrapped && rows.back().empty()) continue;
            rows.back().push_back({p.text, p.span, true});
            x += measure(p.text);
            continue;
        }
        float w = measure(p.text);
        // Half a unit of slack absorbs rounding: in a width of 100, with x at 60, a word of 40.4
        // stays and one of 41 wraps. A word on an empty row never wraps, as a new row would give
        // it no more room.
        if (wrap && x + w > maxW + 0.5f && !rows.back().empty()) {
            // Trailing spaces stay behind on the old line.
            while (!rows.back().empty() && rows.back().back().space) rows.back().pop_back();
            newRow();
        }
        justWrapped = false;
        if (wrap && w > maxW + 0.5f) {
            // A word longer than the line breaks between characters.
            std::string chunk;
            // The test above has already moved an overlong word to an empty row, so each chunk can
            // be measured on its own from x = 0.
            for (size_t i = 0; i < p.text.size();) {
                // Advancing by whole UTF-8 characters keeps a multi-byte character in one piece.
                // Since a chunk is only cut when it is not empty, each row gets at least one
                // character and the loop ends even at width 0.
                size_t n = static_cast<size_t>(Fonts::Utf8CharLength(std::string_view(p.text).substr(i)));
                std::string next = chunk + p.text.substr(i, n);
                if (!chunk.empty() && measure(next) > maxW + 0.5f) {
                    rows.back().push_back({chunk, p.span, false});
                    newRow();
                    justWrapped = true;
                    chunk = p.text.substr(i, n);
                } else {
                    chunk = std::move(next);
                }
                i += n;
            }
            if (!chunk.empty()) {
                rows.back().push_back({chunk, p.span, false});
                // The rest of the word stays open, so following text can continue on the same row.
                x = measure(chunk);
            }
            continue;
        }
        rows.back().push_back({p.text, p.span, false});
        x += w;
    }

    lines_.clear();
    float maxLine = 0;
    for (auto& row : rows) {
        while (!row.empty() && row.back().space) row.pop_back();
        Line line;
        for (const Cell& c : row) {
            // Joining equal styles turns "two words" into one run, which is then measured and
            // drawn as a whole.
            if (!line.runs.empty() && line.runs.back().color == spans[c.span].color &&
                line.runs.back().marked == spans[c.span].marked) {
                line.runs.back().text += c.text;
            } else {
                Run r;
                r.text = c.text;
                r.color = spans[c.span].color;
                r.marked = spans[c.span].marked;
                line.runs.push_back(std::move(r));
            }
        }
        float rx = 0;
        for (Run& r : line.runs) {
            // Runs sit end to end: widths of 30 and 12 give offsets 0 and 30 and a line width of
            // 42.
            r.x = rx;
            r.width = measure(r.text);
            rx += r.width;
        }
        line.width = rx;
        maxLine = std::max(maxLine, rx);
        lines_.push_back(std::move(line));
    }
    // A maxLines of 0 means no limit.
    if (maxLines > 0 && static_cast<int>(lines_.size()) > maxLines) lines_.resize(static_cast<size_t>(maxLines));
    lineSkip_ = static_cast<float>(fonts.LineSkip(size, bold)) + spacingY;
    glyphHeight_ = static_cast<float>(fonts.Measure("Ag", size, bold).h);
    // Spacing counts only between lines: three lines with a skip of 20, of which 4 is spacing, are
    // 56 high.
    float h = lines_.empty() ? 0.0f : lineSkip_ * static_cast<float>(lines_.size()) - spacingY;
    printed_ = {maxLine, h};
    finalFontSize_ = size;
}

void UILabel::ProcessText() {
    const int ov = static_cast<int>(overflow);
    const bool fixedSize = overflow == Overflow::ShrinkContent || overflow == Overflow::ClampContent;
    // The width is no input for ResizeFreely, which sets it itself, and the height matters only in
    // the two modes that have to fit into it. The colour is compared because the runs store a copy
    // of it.
    if (laidText_ == text && laidSize_ == fontSize && laidOverflow_ == ov && laidBold_ == bold &&
        laidEncoding_ == supportEncoding && laidColor_ == color &&
        (overflow == Overflow::ResizeFreely || laidWidth_ == width) && (!fixedSize || laidHeight_ == height))
        return;
    switch (overflow) {
        case Overflow::ResizeFreely:
            Layout(fontSize, false);
            // Rounded up so that the box is never narrower than its text.
            width = std::ceil(printed_.x);
            height = std::max(std::ceil(printed_.y), lineSkip_);
            break;
        case Overflow::ResizeHeight:
            Layout(fontSize, true);
            height = std::max(std::ceil(printed_.y), lineSkip_);
            break;
        case Overflow::ClampContent: {
            Layout(fontSize, true);
            // The last line needs no spacing below it, so one spacing is added before dividing.
            // With height 50, spacing 4 and skip 20, 54.5 / 20 gives 2 lines; at least one line is
            // kept however low the box is.
            size_t fit = lineSkip_ > 0 ? static_cast<size_t>((height + spacingY + 0.5f) / lineSkip_) : lines_.size();
            fit = std::max<size_t>(1, fit);
            if (lines_.size() > fit) {
                lines_.resize(fit);
                float mw = 0;
                // Measured again because the widest line may be among those just cut.
                for (const Line& l : lines_) mw = std::max(mw, l.width);
                printed_ = {mw, lineSkip_ * static_cast<float>(fit) - spacingY};
            }
            break;
        }
        case Overflow::ShrinkContent: {
            int s = fontSize;
            for (;;) {
                Layout(s, true);
                bool fits = printed_.x <= width + 0.5f && printed_.y <= height + 0.5f;
                // At the smallest size the layout is accepted even if it still does not fit.
                if (fits || s <= std::min(fontSize, kMinShrunkSize)) break;
                // Jump close to the size that fits, then walk down.
                float k = std::min(width / std::max(1.0f, printed_.x), height / std::max(1.0f, printed_.y));
                int next = static_cast<int>(std::floor(s * std::sqrt(std::min(k, 0.99f))));
                s = std::max(std::min(fontSize, kMinShrunkSize), std::min(s - 1, next));
            }
            break;
        }
    }
    laidText_ = text;
    laidSize_ = fontSize;
    laidOverflow_ = ov;
    laidBold_ = bold;
    laidEncoding_ = supportEncoding;
    laidColor_ = color;
    // Stored after the switch, so a width or height that the mode itself has just set does not
    // trigger another layout.
    laidWidth_ = width;
    laidHeight_ = height;
}

// Borrows ResizeFreely to size the box to its unwrapped text, then restores the mode. The second
// reset is needed because the lines now in place were made without wrapping.
void UILabel::MakePixelPerfect() {
    Overflow keep = overflow;
    overflow = Overflow::ResizeFreely;
    laidSize_ = -1;
    ProcessText();
    overflow = keep;
    laidSize_ = -1;
}

void UILabel::Fill(UIDrawContext& ctx) {
    // This has to come before LocalRect, as the resizing modes can change the width and height
    // here.
    ProcessText();
    if (lines_.empty()) return;
    const Color base = FinalColor();
    if (base.a <= 0.001f) return;
    const Transform& t = transform();
    const Vec3 ls = t.LossyScale();
    const float scaleY = std::fabs(ls.y);
    const float pxPerUnit = ctx.scale * scaleY;
    // Glyphs are requested at their size on screen: font size 20 at 1.5 pixels per unit becomes
    // 30, held within 3 to 256.
    const int px = std::clamp(static_cast<int>(std::lround(finalFontSize_ * pxPerUnit)), 3, 256);
    const Quat rot = t.Rotation();
    // Rotated or mirrored text cannot be placed as a plain upright rectangle and takes the quad
    // path below.
    const bool upright = std::fabs(rot.x) + std::fabs(rot.y) + std::fabs(rot.z) < 1e-4f && ls.x > 0 && ls.y > 0;

    Vec2 mn, mx;
    LocalRect(mn, mx);
    // Local y points up. In a box from -30 to 30 with 40 units of text, the top is at 30 for Top,
    // 10 for Bottom and 20 for Middle.
    float top = verticalAlignment == VerticalAlignment::Top      ? mx.y
                : verticalAlignment == VerticalAlignment::Bottom ? mn.y + printed_.y
                                                                 : (mn.y + mx.y) * 0.5f + printed_.y * 0.5f;
    auto R = [&](float x, float y) {
        Vec3 w = t.TransformPoint({x, y, 0});
        return ctx.ToRaster({w.x, w.y});
    };
    Fonts& fonts = Fonts::Shared();
    // At least one pixel, so an outline does not vanish on a small label.
    const int outlinePx = std::max(1, static_cast<int>(std::lround(effectDistance * pxPerUnit)));

    // One run of text in local space [x0, x1] x [y0 (bottom), y1 (top)].
    auto draw = [&](const std::string& s, int outline, float x0, float y1, float w, float h, Color c) {
        TextRun run{s, px, bold, outline};
        if (upright) {
            // Whole pixels at the native size keep small text crisp.
            Vec2 tl = R(x0, y1);
            TextSize ts = fonts.Measure(s, px, bold);
            // The size is measured again at pixel size, so `w` and `h` are not used here. An
            // outline of 2 adds 4 to both dimensions, and the start moves 2 pixels left and up to
            // keep the letters in place.
            float tw = static_cast<float>(ts.w + 2 * outline), th = static_cast<float>(ts.h + 2 * outline);
            ctx.list.Text(run, std::round(tl.x) - outline, std::round(tl.y) - outline, tw, th, c);
        } else {
            // Turns the outline back from pixels into local units, since the corners are
            // transformed afterwards; the lower bound avoids dividing by a zero scale.
            float ox = outline / std::max(1e-4f, pxPerUnit);
            Vec2 q[4] = {R(x0 - ox, y1 + ox), R(x0 + w + ox, y1 + ox), R(x0 + w + ox, y1 - h - ox),
                         R(x0 - ox, y1 - h - ox)};
            ctx.list.TextQuad(run, q, c);
        }
    };

    // Effects for all lines go down before any text, so the shadow or outline of one line never
    // covers the letters of another.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0 && effect == Effect::None) continue;
        for (size_t i = 0; i < lines_.size(); ++i) {
            const Line& line = lines_[i];
            float lineTop = top - static_cast<float>(i) * lineSkip_;
            float x0 = alignment == Alignment::Left    ? mn.x
                       : alignment == Alignment::Right ? mx.x - line.width
                                                       : (mn.x + mx.x) * 0.5f - line.width * 0.5f;
            for (const Run& run : line.runs) {
                if (run.text.empty()) continue;
                // Marked text keeps its own colour and takes only the fade from the widget: an
                // alpha of 0.5 under a base alpha of 0.8 is drawn at 0.4.
                Color c = run.marked ? Color(run.color.r, run.color.g, run.color.b, run.color.a * base.a) : base;
                if (pass == 0) {
                    Color ec = effectColor;
                    // The effect fades along with its text, so a translucent marked run does not
                    // get a full-strength shadow.
                    ec.a *= base.a * (run.marked ? run.color.a : 1.0f);
                    if (effect == Effect::Outline) {
                        draw(run.text, outlinePx, x0 + run.x, lineTop, run.width, glyphHeight_, ec);
                    } else {
                        // The shadow is the same run moved right and down by effectDistance in
                        // local units, so it turns and scales with the label.
                        draw(run.text, 0, x0 + run.x + effectDistance, lineTop - effectDistance, run.width,
                             glyphHeight_, ec);
                    }
                } else {
                    draw(run.text, 0, x0 + run.x, lineTop, run.width, glyphHeight_, c);
                }
            }
        }
    }
}

void UILabel::Load(const ContentReader& r) {
    UIWidget::Load(r);
    text = r.String("text", text);
    fontSize = r.Int("fontSize", fontSize);
    bold = r.Bool("bold", bold);
    alignment = ui::EnumValue(r, "alignment", alignment, {"Left", "Center", "Right"});
    verticalAlignment = ui::EnumValue(r, "verticalAlignment", verticalAlignment, {"Top", "Middle", "Bottom"});
    overflow = ui::EnumValue(r, "overflow", overflow, {"ResizeFreely", "ShrinkContent", "ClampContent", "ResizeHeight"});
    supportEncoding = r.Bool("supportEncoding", supportEncoding);
    spacingY = r.Float("spacingY", spacingY);
    maxLines = r.Int("maxLines", maxLines);
    effect = ui::EnumValue(r, "effect", effect, {"None", "Shadow", "Outline"});
    effectColor = r.ColorValue("effectColor", effectColor);
    effectDistance = r.Float("effectDistance", effectDistance);
    if (fontSize < 1) r.Fail("fontSize", "must be at least 1");
    // No valid font size equals -1, so the next ProcessText is sure to lay out the loaded values.
    laidSize_ = -1;
}

}  // namespace lb
