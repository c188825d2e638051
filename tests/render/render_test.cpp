/*
 * Builds small scenes and draw lists in code and checks what comes out, first as numbers, later as
 * pixels. The projection, particle and draw-list tests need no renderer: they call the component
 * or list and compare with values worked out by hand. The pixel tests share a fixture holding one
 * 320 by 180 backend; a scene is turned into a draw list, backdrop before world, then cleared,
 * drawn and read back. The list must take its premultiplied setting from the backend before
 * anything is added to it. The last tests also record the calls the backend issues and compare
 * them with the list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/scene.h"
#include "platform/render/art/atlas.h"
#include "platform/render/assets.h"
#include "platform/render/backdrop.h"
#include "platform/render/backend.h"
#include "platform/render/components.h"
#include "platform/render/draw_list.h"
#include "platform/render/frame_record.h"
#include "platform/render/scenery.h"
#include "platform/render/world_drawer.h"

namespace lb {
namespace {

/// The game camera: looking along +x at the play plane from 20 units away.
Camera* AddCamera(Scene& s, bool ortho, Vec3 at = {-20, 0, 0}) {
    GameObject* g = s.CreateObject("Camera");
    g->transform().SetPosition(at);
    // The yaw of 90 degrees turns the view from +z to +x, which puts -z on the right of the
    // screen. The expected x values below depend on it.
    g->transform().SetRotation(Quat::Euler(0, 90, 0));
    auto* c = g->AddComponent<Camera>();
    c->orthographic = ortho;
    // Both the orthographic size and the field of view are set, so a test can flip the
    // orthographic flag later and still have a usable camera.
    c->orthographicSize = 5;
    c->fieldOfView = 60;
    return c;
}

TEST(CameraProjection, ScreenRightIsMinusZAndUpIsUp) {
    for (bool ortho : {true, false}) {
        Scene s;
        Camera* cam = AddCamera(s, ortho);
        Vec3 c = cam->WorldToScreenPoint({0, 0, 0}, 1280, 720);
        EXPECT_NEAR(c.x, 640, 1e-3f);
        EXPECT_NEAR(c.y, 360, 1e-3f);
        // z is the depth along the view: the camera stands at x = -20 and the point at x = 0, so
        // 20.
        EXPECT_NEAR(c.z, 20, 1e-4f);
        Vec3 r = cam->WorldToScreenPoint({0, 1, -1}, 1280, 720);
        EXPECT_GT(r.x, 640) << ortho;  // -z is to the right
        EXPECT_GT(r.y, 360) << ortho;  // +y is up (origin bottom-left)
        // One unit is the same number of pixels across and up.
        EXPECT_NEAR(r.x - 640, r.y - 360, 1e-3f);
        // Orthographic, 720 pixels over 10 units give 72 per unit. In perspective the view at
        // depth 20 is 2 * 20 * tan(30°) = 23.1 units high, about 31 per unit.
        EXPECT_NEAR(r.y - 360, cam->PixelsPerUnit(20, 720), 1e-3f);
    }
}

TEST(CameraProjection, OrthographicSizeIsHalfTheHeightAndScreenToWorldInverts) {
    Scene s;
    Camera* cam = AddCamera(s, true);
    Vec3 top = cam->WorldToScreenPoint({0, 5, 0}, 1280, 720);
    EXPECT_NEAR(top.y, 720, 1e-3f);
    for (bool ortho : {true, false}) {
        cam->orthographic = ortho;
        Vec3 w{0, 2.5f, -3.25f};
        Vec3 sp = cam->WorldToScreenPoint(w, 1280, 720);
        // The screen point keeps its depth in z. Perspective needs it to get back to one world
        // point, as a pixel alone only fixes a ray.
        Vec3 back = cam->ScreenToWorldPoint(sp, 1280, 720);
        EXPECT_NEAR(back.x, w.x, 1e-3f);
        EXPECT_NEAR(back.y, w.y, 1e-3f);
        EXPECT_NEAR(back.z, w.z, 1e-3f);
    }
    // Perspective: farther things are smaller.
    cam->orthographic = false;
    EXPECT_GT(cam->PixelsPerUnit(10, 720), cam->PixelsPerUnit(20, 720));
}

TEST(CameraProjection, NarrowScreensZoomOutToKeepTheArenaWidth) {
    Scene s;
    Camera* cam = AddCamera(s, true);
    cam->minVisibleWidth = 24;
    // 16:9 already shows 17.8 units at size 5: the minimum width wins and zooms out.
    Vec3 edge = cam->WorldToScreenPoint({0, 0, -12}, 1280, 720);
    // 24 units across 1280 pixels are 53.3 per unit instead of 72, so z = -12, half the width from
    // the centre, lands exactly on the right edge.
    EXPECT_NEAR(edge.x, 1280, 0.01f);
    // A window wide enough keeps the designed height.
    cam->minVisibleWidth = 10;
    Vec3 top = cam->WorldToScreenPoint({0, 5, 0}, 1280, 720);
    EXPECT_NEAR(top.y, 720, 0.01f);
    // This form also gets the screen width, so the minimum width could lower the result. 10 units
    // is less than the 17.8 already visible, which leaves 720 / 10 = 72.
    EXPECT_NEAR(cam->PixelsPerUnit(20, 1280, 720), 72, 1e-3f);
}

// Without a tag the camera created first is the main one. The tag goes on the second, so creation
// order can't explain the change.
TEST(CameraProjection, MainCameraPrefersTheTaggedOne) {
    Scene s;
    Camera* a = AddCamera(s, true);
    Camera* b = AddCamera(s, true);
    EXPECT_EQ(Camera::Main(s), a);
    b->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::Main(s), b);
}

TEST(Particles, BurstsLiveTheirLifetimeStayInThePlaneAndRespectTheCap) {
    Scene s;
    GameObject* g = s.CreateObject("Fx");
    g->transform().SetPosition({0.5f, 2, 3});
    auto* e = g->AddComponent<ParticleEmitter>();
    e->burstCount = 10;
    // Equal limits take the randomness out of the lifetime, so the frame counts below can tell
    // exactly when the burst ends.
    e->minLifetime = e->maxLifetime = 0.5f;
    e->maxParticles = 15;
    e->Play();
    e->Play();
    // Two bursts of 10 ask for 20 particles; the cap lets 15 live.
    EXPECT_EQ(e->Particles().size(), 15u);
    // The play plane is y and z, so a speed along x would carry particles towards or away from the
    // camera.
    for (const auto& p : e->Particles()) EXPECT_FLOAT_EQ(p.velocity.x, 0);
    // With steps of a sixtieth of a second, 20 frames are 0.33 s, within the 0.5 s lifetime, and
    // the 12 more below make 0.53 s, just past it.
    s.RunFrames(20);
    EXPECT_TRUE(e->IsPlaying());
    // An upper bound that holds for whatever direction was drawn: start height 2 plus the top
    // speed for the elapsed time, rounded up to 0.34 s.
    EXPECT_LT(e->Particles()[0].position.y, 2 + e->maxSpeed * 0.34f);
    s.RunFrames(12);
    EXPECT_FALSE(e->IsPlaying());
}

TEST(Particles, RateEmissionRunsForItsDurationAndStopLetsParticlesFade) {
    Scene s;
    auto* e = s.CreateObject("Aura")->AddComponent<ParticleEmitter>();
    e->burstCount = 0;
    e->rate = 30;
    e->emitDuration = 0.5f;
    e->minLifetime = e->maxLifetime = 0.2f;
    e->localSpace = true;
    s.RunFrames(1);
    e->Play();
    // About 0.25 s at 30 a second emits some 7 particles, and those older than 0.2 s are gone
    // again. The check for more than 3 leaves room for rounding.
    s.RunFrames(15);
    EXPECT_TRUE(e->IsEmitting());
    EXPECT_GT(e->Particles().size(), 3u);
    // 31 frames since Play are just over the 0.5 s of emission.
    s.RunFrames(16);
    EXPECT_FALSE(e->IsEmitting());
    // Local-space particles follow their emitter.
    e->Play();
    s.RunFrames(2);
    Vec3 before = e->ParticleWorldPosition(e->Particles().back());
    // Moved without running a frame, so the particle's own motion adds nothing and the shift must
    // be exactly the emitter's 5 units.
    e->transform().Translate({0, 0, 5});
    EXPECT_NEAR(e->ParticleWorldPosition(e->Particles().back()).z - before.z, 5, 1e-4f);
    e->Stop();
    // 20 frames outlast the 0.2 s lifetime. Stop ends the emission, while playing ends only once
    // the last particle has faded.
    s.RunFrames(20);
    EXPECT_FALSE(e->IsPlaying());
}

TEST(DrawListBatches, SameTextureAndClipShareABatch) {
    DrawList l;
    l.Rect(0, 0, 10, 10, Color::White());
    l.Circle({20, 20}, 5, Color::White());
    Vec2 q[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    l.TexturedQuad({TextureRef::Kind::AtlasPage, 0}, q, {0, 0}, {1, 1}, Color::White());
    l.TexturedQuad({TextureRef::Kind::AtlasPage, 0}, q, {0, 0}, {1, 1}, Color::White());
    l.PushClip({0, 0, 50, 50, true});
    l.TexturedQuad({TextureRef::Kind::AtlasPage, 0}, q, {0, 0}, {1, 1}, Color::White());
    l.PopClip();
    l.Text({"hi", 20, false, 0}, 0, 0, 10, 10, Color::White());
    l.Text({"hi", 20, false, 0}, 0, 20, 10, 10, Color::White());
    // The rectangle and circle share the untextured batch, the two quads the second, the clipped
    // quad needs its own, and the two texts share the fourth because they use the same run.
    ASSERT_EQ(l.Batches().size(), 4u);
    EXPECT_EQ(l.Batches()[0].texture.kind, TextureRef::Kind::None);
    // Two quads of two triangles each: 2 * 6 indices. The third quad has the same texture but
    // another clip, so it isn't counted here.
    EXPECT_EQ(l.Batches()[1].indexCount, 12u);
    EXPECT_TRUE(l.Batches()[2].clip.enabled);
    EXPECT_EQ(l.TextRuns().size(), 1u);  // one cached texture for the same run
}

TEST(DrawListBatches, TexturedColoursArePremultipliedWhenTheBackendWantsIt) {
    DrawList l;
    l.premultiplied = true;
    Vec2 q[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    l.TexturedQuad({TextureRef::Kind::AtlasPage, 0}, q, {0, 0}, {1, 1}, Color(1, 0.5f, 0, 0.5f));
    l.Rect(0, 0, 1, 1, Color(1, 0.5f, 0, 0.5f));
    const DrawVertex& t = l.Vertices()[0];
    // The quad takes vertices 0 to 3, so the rectangle starts at 4. Red 1 times alpha 0.5 is
    // stored as 128 in the quad, but stays 255 in the rectangle.
    const DrawVertex& u = l.Vertices()[4];
    EXPECT_EQ(t.r, 128);
    EXPECT_EQ(t.a, 128);
    EXPECT_EQ(u.r, 255);  // untextured shapes stay straight
}

TEST(DrawListShapes, PolylineCoversItsWidth) {
    DrawList l;
    l.Polyline({{100, 100}, {200, 100}}, 10, 10, Color::White(), Color::White(), 1);
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f;
    for (const DrawVertex& v : l.Vertices()) {
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        minX = std::min(minX, v.x);
    }
    // Half of the 1 pixel soft edge lies on each side of the line: 5 + 0.5 above and below its
    // centre.
    EXPECT_NEAR(maxY - minY, 11, 0.01f);  // width plus the soft edge
    EXPECT_NEAR(minX, 100 - 5.5f, 0.3f);  // round cap (a polygon of the circle)
}

// ---------------------------------------------------------------------------
// Pixels through SDL's software renderer, no window needed.

class OffscreenRender : public ::testing::Test {
protected:
    // The backend is made here and not in a constructor, where the virtual call would not reach a
    // derived fixture's Make. A machine without such a renderer skips the test instead of failing
    // it.
    void SetUp() override {
        backend_ = Make();
        if (!backend_) GTEST_SKIP() << "no offscreen renderer";
    }
    virtual std::unique_ptr<RenderBackend> Make() { return CreateOffscreenBackend(320, 180, Assets::Atlas()); }
    // Each call starts a new list but keeps the same backend, so whatever the backend caches
    // between frames carries over from one call to the next. The cached backdrop test relies on
    // that.
    Image Render(Scene& s) {
        DrawList list;
        list.premultiplied = backend_->Premultiplied();
        WorldDrawer::DrawBackdrop(s, 320, 180, list);
        WorldDrawer::DrawWorld(s, nullptr, 320, 180, list);
        backend_->Clear(Color::Black());
        backend_->Draw(list);
        Image img;
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which doesn't compile
        // in a function that returns an image.
        EXPECT_TRUE(backend_->ReadPixels(img));
        return img;
    }
    static Color At(const Image& img, int x, int y) {
        const uint8_t* p = img.At(x, y);
        return Color::Bytes(p[0], p[1], p[2], p[3]);
    }
    // Compares red, green and blue and leaves out alpha. The default tolerance is about 15 steps
    // of 255.
    static bool Near(Color a, Color b, float tol = 0.06f) {
        return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
    }
    std::unique_ptr<RenderBackend> backend_;
};

// The same pictures through the game's own rasteriser (headless screenshots, windows
// without a graphics card).
class EitherRenderer : public OffscreenRender, public ::testing::WithParamInterface<bool> {
protected:
    std::unique_ptr<RenderBackend> Make() override {
        return GetParam() ? CreateCpuOffscreenBackend(320, 180, Assets::Atlas())
                          : CreateOffscreenBackend(320, 180, Assets::Atlas());
    }
};
// The name generator turns the flag into a readable suffix, so a failing test says which renderer
// it ran on.
INSTANTIATE_TEST_SUITE_P(Renderers, EitherRenderer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Cpu" : "Sdl"; });

TEST_P(EitherRenderer, LayersAndOrdersDecideWhatIsInFront) {
    Scene s;
    AddCamera(s, true);  // 10 units high: 18 pixels per unit
    const Color red = Color::Bytes(220, 30, 30), blue = Color::Bytes(30, 60, 220), green = Color::Bytes(30, 200, 60);
    auto line = [&](Color c, const std::string& layer, int order, float y) {
        auto* l = s.CreateObject("Line")->AddComponent<LineRenderer>();
        l->points = {{0, y, 3}, {0, y, -3}};
        l->SetColor(c);
        l->startWidth = l->endWidth = 1.0f;
        l->sortingLayer = layer;
        l->sortingOrder = order;
    };
    // Created front to back on purpose: the sorting, not the creation order, must win.
    line(red, "Top", 0, 0);
    line(green, "Default", 100, 0);
    line(blue, "Background", 500, 0);
    line(blue, "Default", 1, 2);
    line(green, "Default", 2, 2);
    Image img = Render(s);
    // All three lines cross this pixel. Top with order 0 beats orders 100 and 500, so the layer is
    // compared before the order.
    EXPECT_TRUE(Near(At(img, 160, 90), red));
    // Both lines here are in the same layer, so the order decides: 2 covers 1.
    EXPECT_TRUE(Near(At(img, 160, 90 - 36), green));  // y = 2 is 36 pixels up
    EXPECT_TRUE(Near(At(img, 10, 10), Color::Black()));
}

TEST_P(EitherRenderer, BlocksFillTheirBoxAndTheBackdropCoversTheScreen) {
    Scene s;
    AddCamera(s, true);
    s.CreateObject("Backdrop")->AddComponent<Backdrop>()->picture = "bg_3";
    GameObject* g = s.CreateObject("Floor");
    g->transform().SetPosition({0, -2, 0});
    auto* b = g->AddComponent<BlockRenderer>();
    b->size = {2, 2, 8};
    // The style is written into the block's own look, and the expected colour below is read from
    // that same look.
    BlockRenderer::FindStyle("stone", b->look);
    Image img = Render(s);
    // Inside the block (below its cap): the body colour, between its top and bottom shades.
    Color mid = At(img, 160, 90 + 36);
    EXPECT_TRUE(Near(mid, Color::Lerp(b->look.bottom, b->look.top, 0.5f), 0.12f));
    // Outside it, the backdrop, not the clear colour.
    Color sky = At(img, 5, 5);
    EXPECT_GT(sky.r + sky.g + sky.b, 0.3f);
}

TEST_P(EitherRenderer, SpritesSitOnTheirPivotAndTurnWithTheirObject) {
    Scene s;
    AddCamera(s, true);
    GameObject* g = s.CreateObject("Box");
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = "white";
    sr->size = {4, 1};
    sr->color = Color::Bytes(250, 200, 20);
    Image flat = Render(s);
    // The sprite is 72 by 18 pixels. 30 pixels to the side is inside its long reach, 30 pixels up
    // is beyond its short one; after the quarter turn the two swap.
    EXPECT_TRUE(Near(At(flat, 160 + 30, 90), sr->color));
    EXPECT_TRUE(Near(At(flat, 160, 90 - 30), Color::Black()));
    g->transform().SetRotation(Quat::AngleAxis(90, Vec3::Right()));  // a quarter turn in the play plane
    Image turned = Render(s);
    EXPECT_TRUE(Near(At(turned, 160, 90 - 30), sr->color));
    EXPECT_TRUE(Near(At(turned, 160 + 30, 90), Color::Black()));
}

// The largest difference of any channel between two pictures of the same size.
int MaxDifference(const Image& a, const Image& b) {
    // 256 is more than any two bytes can differ, so pictures of unequal size fail every upper
    // limit.
    if (a.w != b.w || a.h != b.h) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

TEST_P(EitherRenderer, TheCachedBackdropFollowsThePictureAndTheClearColour) {
    Scene s;
    auto* bd = s.CreateObject("Backdrop")->AddComponent<Backdrop>();
    // No fade, so Show below switches the picture at once and the next frame is already the final
    // one.
    bd->fadeTime = 0;
    bd->picture = "bg_1";
    Image first = Render(s);
    Image again = Render(s);
    EXPECT_EQ(MaxDifference(first, again), 0);
    bd->Show("bg_3");
    bd->tint.a = 0.5f;  // half the clear colour shows through
    Image second = Render(s);
    // A new backend has nothing cached, so its frame is the reference for what the old one should
    // show after the change. Swapping it in lets Render use it.
    std::unique_ptr<RenderBackend> fresh = Make();
    std::swap(backend_, fresh);
    Image expected = Render(s);
    EXPECT_GT(MaxDifference(first, second), 40);
    EXPECT_LE(MaxDifference(second, expected), 1);
}

TEST_F(OffscreenRender, PackedTextStaysRightWhenItsRowsFillUp) {
    auto frame = [](RenderBackend& b, int k) {
        DrawList list;
        list.premultiplied = b.Premultiplied();
        // 40 runs in 5 columns of 64 and 8 rows of 22 pixels fit the 320 by 180 picture. The
        // number k * 40 + i never repeats between frames, so no run can be reused from an earlier
        // one.
        for (int i = 0; i < 40; ++i)
            list.Text({"run " + std::to_string(k * 40 + i), 40, true, 0}, (i % 5) * 64.0f, (i / 5) * 22.0f, 60, 20,
                      Color::White());
        b.Clear(Color::Black());
        b.Draw(list);
        Image img;
        EXPECT_TRUE(b.ReadPixels(img));
        return img;
    };
    // Far more different runs than the spare rows hold, so they are started afresh many times.
    Image last;
    for (int k = 0; k < 30; ++k) last = frame(*backend_, k);
    std::unique_ptr<RenderBackend> fresh = CreateOffscreenBackend(320, 180, Assets::Atlas());
    // The new backend has drawn only these 40 runs, while the old one has gone through 1200. Equal
    // pictures mean no run shows texels left by another.
    EXPECT_LE(MaxDifference(frame(*fresh, 29), last), 2);
    EXPECT_GT(MaxDifference(frame(*fresh, 28), last), 100);  // the comparison can tell runs apart
}

TEST_F(OffscreenRender, ARecordHoldsEveryCallOfItsFramesAndTheTexelsTheySample) {
    Scene s;
    AddCamera(s, true);
    s.CreateObject("Backdrop")->AddComponent<Backdrop>()->picture = "bg_2";
    auto* sr = s.CreateObject("Box")->AddComponent<SpriteRenderer>();
    sr->sprite = "white";
    sr->size = {4, 1};
    sr->color = Color::Bytes(250, 200, 20);
    auto* l = s.CreateObject("Line")->AddComponent<LineRenderer>();
    l->points = {{0, 2, 3}, {0, 2, -3}};
    l->startWidth = l->endWidth = 0.5f;
    DrawList list;
    auto frame = [&] {
        // The list is refilled for each frame. The scene is never advanced, so every frame has the
        // same content and the last list also describes the recorded ones.
        list.Clear();
        list.premultiplied = backend_->Premultiplied();
        WorldDrawer::DrawBackdrop(s, 320, 180, list);
        WorldDrawer::DrawWorld(s, nullptr, 320, 180, list);
        list.Text({"recorded", 20, true, 0}, 10, 150, 80, 24, Color::White());
        backend_->Clear(Color::Black());
        backend_->Draw(list);
    };
    frame();  // the backdrop's texture is drawn before recording starts
    FrameRecord rec;
    // The backend writes into rec until Record is given null, so rec has to live at least that
    // long.
    ASSERT_TRUE(backend_->Record(&rec));
    frame();
    frame();
    Image screen;
    ASSERT_TRUE(backend_->ReadPixels(screen));
    ASSERT_TRUE(backend_->Record(nullptr));
    frame();  // after the record stopped: not in it
    ASSERT_EQ(rec.frames.size(), 2u);

    size_t backdropTris = 0;
    // The backdrop's batches come first in the list. Their triangles are left out of the count
    // because the recorded frames copy the cached picture instead.
    for (size_t b = 0; b < list.BackdropBatches(); ++b) backdropTris += list.Batches()[b].indexCount / 3;
    for (const auto& calls : rec.frames) {
        ASSERT_FALSE(calls.empty());
        // The cached backdrop, copied whole: its texels are the screen where nothing is in front.
        const FrameRecord::Call& copy = calls.front();
        ASSERT_EQ(copy.kind, FrameRecord::Call::Kind::Copy);
        ASSERT_GE(copy.texture, 0);
        const FrameRecord::Texture& back = rec.textures[copy.texture];
        ASSERT_EQ(back.w, 320);
        ASSERT_EQ(back.h, 180);
        // Row 2 is clear of the sprite, the line and the text, so the screen there shows the
        // backdrop alone.
        for (int x : {2, 160, 317})
            for (int c = 0; c < 3; ++c) EXPECT_EQ(back.rgba[(2 * 320 + x) * 4 + c], screen.At(x, 2)[c]) << x;
        // The rest: every triangle of the list in front of the backdrop, indices in range.
        size_t tris = 0, whiteSeen = 0;
        const Sprite* white = Assets::FindSprite("white");
        ASSERT_NE(white, nullptr);
        for (size_t i = 1; i < calls.size(); ++i) {
            const FrameRecord::Call& c = calls[i];
            ASSERT_EQ(c.kind, FrameRecord::Call::Kind::Geometry);
            ASSERT_LT(c.texture, static_cast<int>(rec.textures.size()));
            for (int k : c.indices) ASSERT_LT(static_cast<size_t>(k), c.vertices.size());
            tris += c.indices.size() / 3;
            if (c.texture < 0) continue;  // untextured
            // The page read back as uploaded: the white sprite (the box samples it) is opaque white.
            const FrameRecord::Texture& t = rec.textures[c.texture];
            EXPECT_TRUE(t.linear);
            // A texture too small to contain the white sprite's rectangle can't be its atlas page,
            // and reading there would run past its texels.
            if (white->x + white->w > t.w || white->y + white->h > t.h) continue;
            const uint8_t* px = &t.rgba[(static_cast<size_t>(white->y + white->h / 2) * t.w + white->x + white->w / 2) * 4];
            // The bitwise and of the four bytes is 255 only when each of them is 255.
            whiteSeen += (px[0] & px[1] & px[2] & px[3]) == 255;
        }
        EXPECT_GE(whiteSeen, 1u);
        // Everything in front of the backdrop lies on the output, so no triangle is dropped and
        // the counts must match.
        EXPECT_EQ(tris, list.TriangleCount() - backdropTris);
    }
}

TEST_F(OffscreenRender, OnlyTrianglesThatReachTheOutputOrTheClipAreHandedOn) {
    DrawList list;
    list.premultiplied = backend_->Premultiplied();
    list.Rect(-500, 10, 100, 40, Color::White());  // left of the output
    list.Rect(300, 170, 100, 40, Color::White());  // over the bottom-right corner: kept
    list.Rect(10, 400, 40, 40, Color::White());    // below it
    list.PushClip({0, 0, 100, 100, true});
    list.Rect(150, 20, 20, 20, Color::White());  // on the output, outside the clip
    list.Rect(90, 20, 20, 20, Color::White());   // across the clip's edge: kept
    list.PopClip();
    FrameRecord rec;
    ASSERT_TRUE(backend_->Record(&rec));
    backend_->Clear(Color::Black());
    backend_->Draw(list);
    ASSERT_TRUE(backend_->Record(nullptr));
    ASSERT_EQ(rec.frames.size(), 1u);
    size_t tris = 0;
    for (const FrameRecord::Call& c : rec.frames[0]) tris += c.indices.size() / 3;
    // Two rectangles are kept, with two triangles each. The other three would add 6.
    EXPECT_EQ(tris, 4u);
    Image img;
    ASSERT_TRUE(backend_->ReadPixels(img));
    EXPECT_TRUE(Near(At(img, 310, 175), Color::White()));
    EXPECT_TRUE(Near(At(img, 95, 25), Color::White()));
    // Inside the rectangle but right of the clip's edge at 100: its triangles are handed on, and
    // the clip still cuts the pixels.
    EXPECT_TRUE(Near(At(img, 105, 25), Color::Black()));
}

}  // namespace
}  // namespace lb
