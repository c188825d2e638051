// How a stickman looks: colour and hit flash, limb lines, the plane pin, the
// mirrored head, outfits, and the immortality glow.
#include <gtest/gtest.h>

#include "body/character_information.h"
#include "body/character_particles.h"
#include "body/character_renderer.h"
#include "body/character_rotation.h"
#include "body/character_stay_in_dimension.h"
#include "body/part_renderer.h"
#include "combat/character_health.h"
#include "platform/core/scene.h"
#include "platform/render/components.h"

using namespace lb;

namespace {

// Checks what a stickman shows on screen by setting state through direct calls, letting the scene
// run and reading the line, sprite and transform values that result. The colour tests share a
// fixture with one renderer wired to two lines and a head; the other tests build small scenes of
// their own. Most effects appear only once frames have run, so nearly every check follows
// RunFrames or RunSeconds. Colours are compared channel by channel with a tolerance, because a
// fade may end slightly off its target.
void ExpectColor(const Color& a, const Color& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.g, b.g, eps);
    EXPECT_NEAR(a.b, b.b, eps);
    EXPECT_NEAR(a.a, b.a, eps);
}

struct Look : ::testing::Test {
    Scene scene;
    GameObject* root = scene.CreateObject("Stickman");
    CharacterRenderer* renderer = root->AddComponent<CharacterRenderer>();
    LineRenderer* arm = scene.CreateObject("Arm", root)->AddComponent<LineRenderer>();
    LineRenderer* leg = scene.CreateObject("Leg", root)->AddComponent<LineRenderer>();
    SpriteRenderer* head = scene.CreateObject("Head", root)->AddComponent<SpriteRenderer>();
    // Its red is low (72 of 255, about 0.28) while white has 1, so the red channel alone can tell
    // how far a fade has come.
    const Color base = Color::Bytes(72, 190, 255);

    void SetUp() override {
        // The renderer paints what is listed here, so the lines and the head must be wired before
        // a test sets a colour.
        renderer->lines = {arm, leg};
        renderer->headRend = head;
    }
    /// Frames of exactly `dt`, each with one physics step's worth of game time.
    void Advance(float seconds) { scene.RunSeconds(seconds); }
};

TEST_F(Look, SetColorPaintsLinesAndHeadButOnlyInitSetsTheBase) {
    renderer->SetColor(base, true);
    for (LineRenderer* l : {arm, leg}) {
        ExpectColor(l->startColor, base);
        ExpectColor(l->endColor, base);
        EXPECT_EQ(l->sortingLayer, "Default");
        EXPECT_EQ(l->sortingOrder, 1);
    }
    ExpectColor(head->color, base);
    EXPECT_EQ(head->sortingOrder, 1);

    const Color red{1, 0, 0, 1};
    // With false the new colour is only painted on. The stored base stays, and later flashes
    // return to that.
    renderer->SetColor(red, false);
    ExpectColor(arm->startColor, red);
    ExpectColor(renderer->baseColor, base);
    // The flash fades back to the old base colour, not to red.
    renderer->FlashColorOnHit();
    Advance(0.6f);
    ExpectColor(arm->startColor, base);
}

TEST_F(Look, HitFlashFadesFromWhiteToTheBase) {
    renderer->SetColor(base, true);
    renderer->FlashColorOnHit();
    ExpectColor(arm->startColor, Color::White());
    // Half of the 0.5 s fade, so the colour should be midway: red at about 0.64, between 0.28 and
    // 1.
    Advance(0.25f);
    ExpectColor(arm->startColor, Color::Lerp(base, Color::White(), 0.5f), 0.02f);
    ExpectColor(head->color, arm->startColor);
    Advance(0.25f);
    ExpectColor(arm->startColor, base);
    // lerping is how much white is left, and it has to reach zero along with the colour.
    EXPECT_LT(renderer->lerping, 1e-4f);
}

TEST_F(Look, SecondHitRestartsTheFade) {
    renderer->SetColor(base, true);
    renderer->FlashColorOnHit();
    Advance(0.2f);
    renderer->FlashColorOnHit();
    ExpectColor(arm->startColor, Color::White());
    Advance(0.45f);  // 0.65 s after the first hit: still fading from the second
    // A single fade would be over after 0.5 s. Here 0.05 s of the second one remains, a tenth of
    // it, which keeps red about 0.07 above the base and so over the 0.05 asked for.
    EXPECT_GT(arm->startColor.r, base.r + 0.05f);
    Advance(0.1f);
    ExpectColor(arm->startColor, base);
}

TEST_F(Look, LongFlashHoldsWhiteBeforeFading) {
    // These values stretch the flash to 1 s, with the fade in its second half: still white at 0.45
    // s, fading at 0.75 s, back at the base by 1.05 s.
    renderer->hitTime = 1.0f;
    renderer->hitColorReduce = 0.5f;
    renderer->SetColor(base, true);
    renderer->FlashColorOnHit();
    Advance(0.45f);
    ExpectColor(arm->startColor, Color::White());
    Advance(0.3f);
    EXPECT_LT(arm->startColor.r, 0.99f);
    Advance(0.3f);
    ExpectColor(arm->startColor, base);
}

TEST(PartRenderer, LinePointsAreTheJointsProjectedOnThePlane) {
    Scene scene;
    GameObject* limb = scene.CreateObject("Limb");
    auto* line = limb->AddComponent<LineRenderer>();
    auto* part = limb->AddComponent<PartRenderer>();
    GameObject* a = scene.CreateObject("Shoulder");
    GameObject* b = scene.CreateObject("Elbow");
    a->transform().SetPosition({0.4f, 2, -3});
    b->transform().SetPosition({-1, 1.5f, -2.5f});
    part->transforms = {a, b};
    // Hidden on purpose: the first frame has to fill in the points and switch the line on.
    line->visible = false;
    scene.RunFrames(1);
    // An assertion, because the checks below index into the points and would read past the end of
    // a shorter list.
    ASSERT_EQ(line->points.size(), 2u);
    EXPECT_EQ(line->points[0], (Vec3{0, 2, -3}));
    EXPECT_EQ(line->points[1], (Vec3{0, 1.5f, -2.5f}));
    EXPECT_TRUE(line->visible);
    b->transform().SetPosition({0.2f, 0.5f, 1});
    scene.RunFrames(1);
    // Only the joint was moved, so the line must fetch the positions again on a later frame
    // instead of keeping those from the first.
    EXPECT_EQ(line->points[1], (Vec3{0, 0.5f, 1}));
}

TEST(StayInDimension, PinsPositionRotationOrBoth) {
    Scene scene;
    GameObject* parent = scene.CreateObject("Parent");
    // The parent looks along (0.6, 0, 0.8): flattened onto the plane that is +z.
    parent->transform().SetRotation(Quat::LookRotation({0.6f, 0, 0.8f}));
    struct Case {
        CharacterStayInDimension::Type type;
        bool pinsPosition, pinsRotation;
    } cases[] = {{CharacterStayInDimension::Type::position, true, false},
                 {CharacterStayInDimension::Type::rotation, false, true},
                 {CharacterStayInDimension::Type::positionAndRotation, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.type));
        GameObject* g = scene.CreateObject("Pinned", parent);
        g->AddComponent<CharacterStayInDimension>()->type = k.type;
        // Lies 0.3 off the x = 0 plane; pinning may change only x, so y and z have to survive in
        // every case.
        g->transform().SetPosition({0.3f, 1.5f, -2});
        Quat turned = Quat::Euler(0, 30, 10);
        g->transform().SetRotation(turned);
        scene.RunFrames(1);
        Vec3 p = g->transform().Position();
        EXPECT_NEAR(p.x, k.pinsPosition ? 0.0f : 0.3f, 1e-5f);
        EXPECT_NEAR(p.y, 1.5f, 1e-5f);
        EXPECT_NEAR(p.z, -2.0f, 1e-5f);
        // The pinned direction comes from the parent, not from the object's own turn, which is
        // lost. Without rotation pinning that turn must stay as it was.
        Quat expected = k.pinsRotation ? Quat::LookRotation({0, 0, 1}) : turned;
        EXPECT_LT(Quat::Angle(g->transform().Rotation(), expected), 0.05f);
    }
}

TEST(CharacterRotation, HeadSlotIsMirroredWhenFacingLeft) {
    Scene scene;
    auto* rot = scene.CreateObject("Stickman")->AddComponent<CharacterRotation>();
    rot->headSlot = scene.CreateObject("HeadSlot");
    rot->lookingRight = true;
    scene.RunFrames(1);
    EXPECT_EQ(rot->headSlot->transform().LocalScale(), (Vec3{1, 1, 1}));
    rot->lookingRight = false;
    scene.RunFrames(1);
    // A negative x scale flips the head sideways; y and z keep their size.
    EXPECT_EQ(rot->headSlot->transform().LocalScale(), (Vec3{-1, 1, 1}));
}

TEST(CharacterInformation, SetOutFitShowsOnlyTheOutfitWithThatId) {
    Scene scene;
    GameObject* root = scene.CreateObject("Stickman");
    auto* info = root->AddComponent<CharacterInformation>();
    // The position in this list serves as the outfit id, so id 3 shows the fourth object.
    for (int i = 0; i < 5; ++i) info->OutfitSet.push_back(scene.CreateObject("Outfit", root));
    struct Case {
        int id;
        int shown;  // -1: none
    } cases[] = {{3, 3}, {0, 0}, {7, -1}, {-1, -1}};
    // The cases run on the same character, so going from 3 to 0 also proves that the old outfit is
    // hidden. The ids 7 and -1 lie outside the list and must hide everything without failing.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        OutfitData od;
        od.id = k.id;
        od.speedModifier = 20;
        info->SetOutFit(od);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(info->OutfitSet[i]->activeSelf(), i == k.shown) << i;
        // The outfit data is kept even when no object matches the id, so its modifiers don't
        // depend on something being shown.
        ASSERT_TRUE(info->activeOutfit);
        EXPECT_EQ(info->activeOutfit->id, k.id);
    }
}

TEST(CharacterInformation, ImmortalityLastsUntilTheLatestCallRunsOut) {
    Scene scene;
    GameObject* root = scene.CreateObject("Stickman");
    auto* info = root->AddComponent<CharacterInformation>();
    auto* health = root->AddComponent<CharacterHealth>();
    auto* particles = root->AddComponent<CharacterParticles>();
    particles->immoEffect = scene.CreateObject("Glow", root)->AddComponent<ParticleEmitter>();
    particles->immoEffect->rate = 10;
    // Immortal works on both parts, blocking damage through the health component and switching on
    // the glow through the particles, so both links must be set first.
    info->characterHealth = health;
    info->characterParticles = particles;
    health->info = info;

    info->Immortal(5);
    scene.RunSeconds(2);
    EXPECT_FALSE(health->CanTakeDamage);
    info->Immortal(5);  // restarts: the first routine never ends the immortality
    // The first call would run out at 5 s, the second, made at 2 s, at 7 s. The checks fall at 6.9
    // s and 7.1 s, on either side of the later end.
    scene.RunSeconds(4.9f);
    EXPECT_FALSE(health->CanTakeDamage);
    EXPECT_TRUE(particles->immoEffect->IsEmitting());
    scene.RunSeconds(0.2f);
    EXPECT_TRUE(health->CanTakeDamage);
    EXPECT_FALSE(particles->immoEffect->IsEmitting());
}

}  // namespace
