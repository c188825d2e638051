/*
 * Checks the UI widgets without a window: label layout, sprite drawing, grids, scroll views,
 * tweens, and loading from JSON templates. Each test builds a UIWorld, sets up widgets and then
 * either calls their layout directly, draws into a DrawList or runs frames at 60 per second.
 * Results are read from the widget's fields, the draw list or the object's transform. Time-based
 * expectations are therefore worked out in frames. The template tests also point the content root
 * at a temporary directory and put it back afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content.h"
#include "platform/render/assets.h"
#include "platform/render/draw_list.h"
#include "platform/render/text.h"
#include "ui_world.h"

namespace lb::test {
namespace {

// ---------------------------------------------------------------------------
// Labels

UILabel* Label(UIWorld& w, const std::string& text, int size = 24) {
    // Nothing is laid out here. The tests change the fields they need first and then call
    // ProcessText or draw.
    auto* l = w.Object("Label", {0, 0})->AddComponent<UILabel>();
    l->text = text;
    l->fontSize = size;
    return l;
}

TEST(UILabelLayout, ResizeFreelyTakesTheSizeOfTheTextWithoutMarkup) {
    UIWorld w;
    UILabel* plain = Label(w, "Level 12");
    UILabel* marked = Label(w, "Level [FFEB04FF]12[-]");
    plain->ProcessText();
    marked->ProcessText();
    EXPECT_GT(plain->width, 40);
    EXPECT_NEAR(marked->width, plain->width, 2.0f);  // tags take no room
    ASSERT_EQ(marked->Lines().size(), 1u);
    // One run for "Level " in the label's own colour and one for "12" in the tag's colour.
    ASSERT_EQ(marked->Lines()[0].runs.size(), 2u);
    EXPECT_EQ(marked->Lines()[0].runs[1].text, "12");
    EXPECT_EQ(marked->Lines()[0].runs[1].color, Color::Bytes(255, 235, 4, 255));
    // Runs carry their own offset within the line, so the second must start to the right of the
    // first.
    EXPECT_GT(marked->Lines()[0].runs[1].x, 0);
}

TEST(UILabelLayout, WrapsAtTheWidthAndKeepsWordsWhole) {
    UIWorld w;
    UILabel* l = Label(w, "kill three enemies with a headshot today");
    // The width stays as set and the height follows the number of lines.
    l->overflow = UILabel::Overflow::ResizeHeight;
    l->width = 200;
    l->ProcessText();
    ASSERT_GT(l->Lines().size(), 1u);
    // Joins the lines with a bar at each break, so a break inside "headshot" would show up as
    // "hea|dshot".
    std::string joined;
    for (const auto& line : l->Lines()) {
        EXPECT_LE(line.width, 200.5f);
        for (const auto& r : line.runs) joined += r.text;
        joined += "|";
        // The space at a wrap point must not open the next line, or left edges would look ragged.
        EXPECT_NE(line.runs.front().text.front(), ' ');
    }
    EXPECT_EQ(joined.find("hea|dshot"), std::string::npos);
    // Each line needs at least the font size, so three lines would need 72 units or more.
    EXPECT_GE(l->height, l->Lines().size() * 24.0f);
}

TEST(UILabelLayout, ShrinkContentLowersTheFontUntilTheTextFits) {
    UIWorld w;
    UILabel* l = Label(w, "CONGRATULATIONS CHAMPION", 48);
    l->overflow = UILabel::Overflow::ShrinkContent;
    // Both sides of the box limit the font: the text is too wide for 220 at size 48, and the
    // height allows only 40.
    l->SetSize(220, 40);
    l->ProcessText();
    EXPECT_LT(l->FinalFontSize(), 48);
    EXPECT_LE(l->PrintedSize().x, 220.5f);
    EXPECT_LE(l->PrintedSize().y, 40.5f);
    // Short text keeps its size.
    l->height = 80;
    // The box is now 80 high, so a line at size 48 has room and nothing forces the font down.
    l->text = "OK";
    l->ProcessText();
    EXPECT_EQ(l->FinalFontSize(), 48);
}

TEST(UILabelLayout, NewlinesAndClampedLines) {
    UIWorld w;
    UILabel* l = Label(w, "one\ntwo\nthree");
    l->ProcessText();
    EXPECT_EQ(l->Lines().size(), 3u);
    l->overflow = UILabel::Overflow::ClampContent;
    // Three lines at size 24 need at least 72 units, more than the 60 available, so the last one
    // is dropped.
    l->SetSize(300, 60);
    l->ProcessText();
    EXPECT_EQ(l->Lines().size(), 2u);
}

TEST(UILabelLayout, DrawsOneTextRunPerColourAndAnOutlineFirst) {
    UIWorld w;
    UILabel* l = Label(w, "x[FF0000FF]y[-]");
    l->effect = UILabel::Effect::Outline;
    DrawList list;
    // Drawing lays out the label itself, so no ProcessText call is needed. Two colours drawn in
    // two passes give four runs: 0 and 1 are the outline, 2 and 3 the plain text.
    w.ui->Draw(list, false);
    // Outline runs (outline > 0) come before the plain runs of the same text.
    ASSERT_EQ(list.TextRuns().size(), 4u);
    EXPECT_GT(list.TextRuns()[0].outline, 0);
    EXPECT_EQ(list.TextRuns()[2].outline, 0);
    EXPECT_EQ(list.TextRuns()[2].text, "x");
    EXPECT_EQ(list.TextRuns()[3].text, "y");
}

// ---------------------------------------------------------------------------
// Sprites

TEST(UISpriteWidget, PixelPerfectTakesTheSpriteSizeAndFilledBarsShrink) {
    UIWorld w;
    auto* s = w.Object("Bar", {0, 0})->AddComponent<UISprite>();
    s->spriteName = "bar_fill";
    s->MakePixelPerfect();
    const Sprite* sp = Assets::Atlas().Find("bar_fill");
    // Stops the test if the atlas lacks the picture, since sp is dereferenced next.
    ASSERT_NE(sp, nullptr);
    EXPECT_FLOAT_EQ(s->width, static_cast<float>(sp->w));
    EXPECT_FLOAT_EQ(s->height, static_cast<float>(sp->h));

    s->type = UISprite::Type::Filled;
    s->SetSize(400, 36);
    // Puts the pivot on the left edge, so that end stays at the object's position and the bar
    // shortens from the right.
    s->pivot = {0, 0.5f};
    // Draws the bar at the given fill and returns how far its rightmost vertex lies from the left
    // end. The screen is 1280 wide, hence 640. If nothing is drawn, the result is hugely negative
    // and the check fails.
    auto right = [&](float fill) {
        s->SetFillAmount(fill);
        DrawList list;
        w.ui->Draw(list, false);
        float mx = -1e9f;
        for (const DrawVertex& v : list.Vertices()) mx = std::max(mx, v.x);
        return mx - 640;  // raster x of the bar's left end is the screen centre
    };
    EXPECT_NEAR(right(1.0f), 400, 0.5f);
    EXPECT_NEAR(right(0.5f), 200, 0.5f);
    EXPECT_NEAR(right(0.25f), 100, 0.5f);
    // Values above 1 are clamped, so 2 is stored as 1.
    s->SetFillAmount(2);
    EXPECT_FLOAT_EQ(s->fillAmount, 1);
}

TEST(UISpriteWidget, AlphaMultipliesDownTheTree) {
    UIWorld w;
    GameObject* panel = w.Object("Panel", {0, 0});
    panel->AddComponent<UIPanel>()->alpha = 0.5f;
    auto* s = w.Object("Icon", {0, 0}, panel)->AddComponent<UISprite>();
    s->color = Color(1, 1, 1, 0.8f);
    // The panel's 0.5 times the sprite's own 0.8 gives 0.4.
    EXPECT_FLOAT_EQ(s->FinalColor().a, 0.4f);
}

// ---------------------------------------------------------------------------
// Layout

TEST(UIGridLayout, RepositionPlacesActiveChildrenInRows) {
    UIWorld w;
    GameObject* grid = w.Object("Grid", {0, 0});
    auto* g = grid->AddComponent<UIGrid>();
    g->cellWidth = 100;
    g->cellHeight = 50;
    g->maxPerLine = 2;
    g->centered = false;
    std::vector<GameObject*> items;
    for (int i = 0; i < 5; ++i) items.push_back(w.Object("Item" + std::to_string(i), {0, 0}, grid));
    // An inactive child takes no cell. Item2 therefore moves up to the second column, and items 3
    // and 4 fill the next row, 50 units lower because y points up.
    items[1]->SetActive(false);
    g->Reposition();
    auto at = [](GameObject* o) { return Vec2{o->transform().LocalPosition().x, o->transform().LocalPosition().y}; };
    EXPECT_EQ(at(items[0]), (Vec2{0, 0}));
    EXPECT_EQ(at(items[2]), (Vec2{100, 0}));
    EXPECT_EQ(at(items[3]), (Vec2{0, -50}));
    EXPECT_EQ(at(items[4]), (Vec2{100, -50}));
    // Centred: the block of cells sits around the grid's origin.
    g->centered = true;
    // Zero means no limit per line, so the four active items form one row. Their centres span 3 *
    // 100 = 300 units, from -150 to 150.
    g->maxPerLine = 0;
    g->Reposition();
    EXPECT_EQ(at(items[0]), (Vec2{-150, 0}));
    EXPECT_EQ(at(items[4]), (Vec2{150, 0}));
}

// A vertical scroll view 300 units high over eight tiles, with a probe on the first one. The tiles
// are 100 high and 110 apart, so they cover 870 units and there is always more to scroll to. The
// probe's handlers hold its address, so an instance must stay where it was built.
struct ScrollWorld {
    UIWorld w;
    UIScrollView* view = nullptr;
    GameObject* content = nullptr;
    Probe tile;
    ScrollWorld() {
        GameObject* v = w.Object("View", {0, 0});
        auto* panel = v->AddComponent<UIPanel>();
        panel->clipping = true;
        panel->clipSize = {400, 300};
        view = v->AddComponent<UIScrollView>();
        view->movement = UIScrollView::Movement::Vertical;
        content = w.Object("Content", {0, 0}, v);
        for (int i = 0; i < 8; ++i) {
            // The first tile is centred at y 100 and ends at 150, exactly the top edge of the
            // view.
            UITouchArea* a = w.Button("Tile" + std::to_string(i), {0, 100.0f - i * 110.0f}, {380, 100}, 0, content);
            if (i == 0) tile.Attach(a);
        }
        w.Frame();
        view->ResetPosition();
    }
    // Grows as the contents move up, that is, as the view scrolls towards later tiles.
    float Top() const { return content->transform().LocalPosition().y; }
};

TEST(UIScrollViewBehaviour, ResetPutsTheContentsAtTheTopOfTheView) {
    ScrollWorld s;
    Vec2 cmn, cmx, vmn, vmx;
    ASSERT_TRUE(s.view->ContentBounds(cmn, cmx));
    ASSERT_TRUE(s.view->ViewBounds(vmn, vmx));
    EXPECT_NEAR(cmx.y, vmx.y, 0.01f);
    // Moves the contents away from the top, so the reset below has something to undo.
    s.view->MoveRelative({50, 200});  // vertical views ignore x
    EXPECT_NEAR(s.content->transform().LocalPosition().x, 0, 1e-4f);
    s.view->ResetPosition();
    ASSERT_TRUE(s.view->ContentBounds(cmn, cmx));
    EXPECT_NEAR(cmx.y, vmx.y, 0.01f);
}

TEST(UIScrollViewBehaviour, DraggingATileScrollsAndDoesNotClickIt) {
    ScrollWorld s;
    const float start = s.Top();
    s.w.Down({0, 100});
    s.w.Frame();
    // Ten steps of 15 units carry the finger from y 100 to 250. Small steps over several frames
    // act like a real drag rather than one jump.
    for (int i = 1; i <= 10; ++i) {
        s.w.Move({0, 100.0f + i * 15.0f});
        s.w.Frame();
    }
    s.w.Up({0, 250});
    s.w.Frame();
    // Asks for more than 100 of the 150 units, so the contents need not follow the finger exactly.
    EXPECT_GT(s.Top(), start + 100);
    EXPECT_EQ(s.tile.clicks, 0);
    // The press is heard when the finger lands, before the movement turns it into a drag.
    EXPECT_EQ(s.tile.presses, 1);
    // A plain tap still clicks the tile under it.
    s.view->ResetPosition();
    // One second of frames lets any leftover movement settle, so the tile is at rest under the
    // tap.
    s.w.Frame(60);
    s.w.Tap({0, 100});
    EXPECT_EQ(s.tile.clicks, 1);
}

TEST(UIScrollViewBehaviour, PulledPastTheTopItSpringsBack) {
    ScrollWorld s;
    const float start = s.Top();
    s.view->MoveRelative({0, -120});  // a gap above the first tile
    // 90 frames are 1.5 seconds, time enough for the spring to close the gap.
    s.w.Frame(90);
    EXPECT_NEAR(s.Top(), start, 0.5f);
}

// ---------------------------------------------------------------------------
// Tweens

TEST(UITweens, AlphaTweenFadesAPanelAndItsChildren) {
    UIWorld w;
    GameObject* panel = w.Object("Panel", {0, 0});
    panel->AddComponent<UIPanel>();
    auto* icon = w.Object("Icon", {0, 0}, panel)->AddComponent<UISprite>();
    auto* t = panel->AddComponent<TweenAlpha>();
    t->from = 1;
    t->to = 0;
    t->duration = 0.5f;
    w.Frame();
    // Rewinds to from before playing, so the frame count below starts at alpha 1.
    t->ResetToBeginning();
    t->PlayForward();
    // 15 frames are 0.25 seconds, half of the duration, so alpha is about 0.5. One frame changes
    // it by about 0.033, which the tolerance just covers. The value is read from the icon to show
    // that the panel's alpha reaches its child.
    w.Frame(15);
    EXPECT_NEAR(icon->FinalColor().a, 0.5f, 0.04f);
    // 35 frames in total go past the 30 the tween needs, so it ends exactly on its final value and
    // stops.
    w.Frame(20);
    EXPECT_FLOAT_EQ(icon->FinalColor().a, 0.0f);
    EXPECT_FALSE(t->IsPlaying());
    t->PlayReverse();
    w.Frame(40);
    EXPECT_FLOAT_EQ(icon->FinalColor().a, 1.0f);
}

TEST(UITweens, RealTimeTweensRunWhilePausedAndPingPongTurnsAround) {
    UIWorld w;
    GameObject* g = w.Object("Pop", {0, 0});
    auto* game = g->AddComponent<TweenScale>();
    game->from = {1, 1, 1};
    game->to = {2, 2, 2};
    game->duration = 0.25f;
    auto* real = w.Object("Real", {0, 0})->AddComponent<TweenPosition>();
    real->to = {100, 0, 0};
    real->duration = 0.25f;
    real->ignoreTimeScale = true;
    real->style = Tweener::Style::PingPong;
    w.Frame();
    // Stops game time only. The tween with ignoreTimeScale set goes on, and the other must not
    // move.
    w.scene.time.timeScale = 0;
    game->PlayForward();
    real->PlayForward();
    w.Frame(20);
    EXPECT_FLOAT_EQ(g->transform().LocalScale().x, 1.0f);  // game time stands still
    EXPECT_TRUE(real->IsPlaying());
    EXPECT_FALSE(real->IsForward());  // reached the far end after 15 frames and turned
    // A quarter of a second is 15 frames, so 20 frames leave 5 on the way back: 10 / 15 of 100 is
    // about 66.7. One frame moves about 6.7 units, so the tolerance catches an error of a single
    // frame.
    EXPECT_NEAR(real->transform().LocalPosition().x, 100.0f * 10 / 15, 3.0f);
}

// ---------------------------------------------------------------------------
// Templates

class UITemplates : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("lb_ui_content_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "ui");
        // The content root is shared by the whole process, so the old value is kept for TearDown.
        // Otherwise later tests would look in a deleted directory.
        previous_ = Content::Root();
        Content::SetRoot(dir_.string());
    }
    void TearDown() override {
        Content::SetRoot(previous_);
        std::filesystem::remove_all(dir_);
    }
    // Stores a template as ui/<name>.json, which the tests then load as "ui/<name>", without the
    // extension.
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(dir_ / "ui" / (name + ".json")) << json;
    }
    std::filesystem::path dir_;
    std::string previous_;
};

TEST_F(UITemplates, WidgetsLoadFromJson) {
    Write("panel", R"({"name": "Results", "components": [{"type": "UIRoot"}, {"type": "UIPanel", "depth": 4, "alpha": 0.9}],
      "children": [
        {"name": "Title", "position": [0, 200, 0], "components": [
          {"type": "UILabel", "text": "[FFEB04FF]WIN[-]", "fontSize": 56, "bold": true, "effect": "Outline",
           "alignment": "Left", "pivot": "TopLeft"}]},
        {"name": "Bar", "components": [
          {"type": "UISprite", "sprite": "bar_fill", "spriteType": "Filled", "fillAmount": 0.25, "width": 300, "height": 30},
          {"type": "UITouchArea"}, {"type": "UIButton", "pressedScale": 0.8}]},
        {"name": "Row", "components": [{"type": "UIGrid", "cellWidth": 90, "maxPerLine": 3, "arrangement": "Vertical"}]}
      ]})");
    UIWorld w;
    // The root object comes from the template itself, with its own UIRoot, and is not placed under
    // w.root.
    GameObject* g = w.scene.Instantiate(Content::GetTemplate("ui/panel"));
    auto* label = g->Find("Title")->GetComponent<UILabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fontSize, 56);
    EXPECT_EQ(label->alignment, UILabel::Alignment::Left);
    // The pivot is a fraction of the widget's size with y pointing up, so the top left is (0, 1).
    EXPECT_EQ(label->pivot, (Vec2{0, 1}));
    auto* bar = g->Find("Bar")->GetComponent<UISprite>();
    EXPECT_EQ(bar->type, UISprite::Type::Filled);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
    EXPECT_EQ(g->Find("Row")->GetComponent<UIGrid>()->arrangement, UIGrid::Arrangement::Vertical);
    EXPECT_FLOAT_EQ(g->GetComponent<UIPanel>()->alpha, 0.9f);
}

TEST_F(UITemplates, BadValuesNameTheFileAndTheField) {
    Write("bad_sprite", R"({"name": "X", "components": [{"type": "UISprite", "sprite": "no_such_picture"}]})");
    Write("bad_enum", R"({"name": "X", "components": [{"type": "UILabel", "overflow": "Squeeze"}]})");
    UIWorld w;
    for (const char* name : {"ui/bad_sprite", "ui/bad_enum"}) {
        try {
            w.scene.Instantiate(Content::GetTemplate(name));
            // Reached only when no exception was thrown, which means the bad value was accepted.
            ADD_FAILURE() << name << " loaded";
        } catch (const ContentError& e) {
            std::string m = e.what();
            // The message must contain the template's name as it was requested, so whoever edits
            // the content can find the file.
            EXPECT_NE(m.find(name), std::string::npos) << m;
            EXPECT_TRUE(m.find("sprite") != std::string::npos || m.find("overflow") != std::string::npos) << m;
        }
    }
}

}  // namespace
}  // namespace lb::test
