// Arena hazards on the real templates: the turret beam stops at the first thing it
// meets and burns only a body part it reaches; an open beam is 50 long from the pivot;
// touch hazards hurt on a new contact and, per physics step, only when strong enough.
#include <gtest/gtest.h>

#include "combat/hazards.h"
#include "combat_fixture.h"
#include "platform/render/components.h"

using namespace lb;
using namespace lb::test;

namespace {

// The victim has one part, the chest at z = 0, and 100 health. The tests move or shield that part
// and read the health to learn whether the beam arrived.
struct TurretTest : ::testing::Test {
    World world;
    Hub victim = MakeHub(*world.scene, "Victim");
    CharacterPart* chest = nullptr;

    void SetUp() override {
        chest = victim.AddPart("Chest", {0, 1, 0});
        victim.Ready(100);
    }
    /// A fixed turret at z = 6 whose beam points along -z through the victim's chest.
    LaserTurret* Turret(float reach = 30) {
        // The half turn about y points the turret's forward from +z to -z, so the beam leaves z =
        // 6 towards the chest at z = 0.
        GameObject* g = world.scene->Instantiate(Content::GetTemplate("hazards/laser_turret"), {0, 1, 6},
                                                 Quat::Euler(0, 180, 0));
        auto* t = g->GetComponent<LaserTurret>();
        t->maxLaserDistance = reach;
        return t;
    }
    // The timer is set before the frame, not after it, so the beam can land in that same frame.
    // Burn(n) thus offers n chances to hurt, and a test can expect n times kBeamDamage.
    void Burn(int frames) {
        for (int i = 0; i < frames; ++i) {
            victim.health->sinceDamage = 1;  // each frame is a fresh hit for the 0.1 s rule
            world.Frames(1);
        }
    }
};

TEST_F(TurretTest, BeamBurnsAPartItReachesAndDrawsToIt) {
    LaserTurret* t = Turret();
    Burn(1);
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 100 - LaserTurret::kBeamDamage);
    ASSERT_NE(t->hit.collider, nullptr);
    EXPECT_EQ(t->hit.collider->gameObject(), chest->gameObject());
    // The beam comes from the +z side, so it meets the near face of the part, about 0.15 from its
    // centre at z = 0.
    EXPECT_NEAR(t->endLaser->transform().Position().z, 0.15f, 0.05f) << "the end sits on the part's surface";
    const auto& beam = t->laserbeam->points;
    ASSERT_EQ(beam.size(), 2u);
    EXPECT_NEAR(Vec3::Distance(beam[0], t->startRaycastPoint->transform().Position()), 0, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(beam[1], t->endLaser->transform().Position()), 0, 1e-4f);
    // Together with the first Burn this makes four accepted hits.
    Burn(3);
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 100 - 4 * LaserTurret::kBeamDamage) << "3 per accepted hit";
    EXPECT_EQ(victim.health->lastEnemyAttack.Get(), nullptr) << "a hazard credits nobody";
}

TEST_F(TurretTest, AWallBetweenShieldsThePartBehindIt) {
    // The wall is 0.4 deep and centred on z = 3, so its face towards the turret is at 3 + 0.2 =
    // 3.2, where the beam has to end.
    GameObject* wall = world.Wall({0, 1, 3}, {2, 3, 0.4f}, "Ground");
    LaserTurret* t = Turret();
    // The damage interval is open in all five frames, so unchanged health means the beam was
    // blocked.
    Burn(5);
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 100);
    ASSERT_NE(t->hit.collider, nullptr);
    EXPECT_EQ(t->hit.collider->gameObject(), wall);
    EXPECT_NEAR(t->endLaser->transform().Position().z, 3.2f, 0.02f);
}

TEST_F(TurretTest, AnOpenBeamIs50FromThePivotWhateverItsReach) {
    chest->gameObject()->transform().SetPosition({0, 5, 0});  // out of the beam
    // The two reaches lie on either side of 50, yet both beams must end at z = 6 - 50 = -44.
    for (float reach : {10.0f, 80.0f}) {
        SCOPED_TRACE(reach);
        LaserTurret* t = Turret(reach);
        world.Frames(1);
        EXPECT_EQ(t->hit.collider, nullptr);
        Vec3 end = t->endLaser->transform().Position();
        EXPECT_NEAR(Vec3::Distance(end, t->transform().Position()), LaserTurret::kOpenBeamLength, 1e-3f);
        EXPECT_NEAR(end.z, 6 - LaserTurret::kOpenBeamLength, 1e-3f) << "along the pivot-to-muzzle line";
        // Both turrets are placed at the same spot, so this one is switched off before the next is
        // made.
        t->gameObject()->SetActive(false);
    }
    EXPECT_FLOAT_EQ(victim.health->currentHealth, 100);
}

// Most checks here call the contact handlers directly through Touch, so the number of contacts is
// exact. The last test leaves the contacts to the physics.
struct TouchTest : ::testing::Test {
    World world;
    Hub victim = MakeHub(*world.scene, "Victim");
    CharacterPart* foot = nullptr;
    CharacterPart* head = nullptr;

    void SetUp() override {
        foot = victim.AddPart("Foot", {0, 0.2f, 0});
        head = victim.AddPart("Head", {0, 1.8f, 0}, true);
        victim.Ready(100);
    }
    TouchMeAndTakeDamage* Hazard(const char* path) {
        return world.scene->Instantiate(Content::GetTemplate(path), {0, -1, 0})->GetComponent<TouchMeAndTakeDamage>();
    }
    // This holds while the victim starts from 100; a test that readies it again must use the same
    // value.
    float Lost() const { return 100 - victim.health->currentHealth; }
};

TEST_F(TouchTest, DamagePerContactAndPerStep) {
    const float step = world.scene->time.fixedDeltaTime;
    struct Case {
        float damage;
        float onTouch, perStep;
    };
    // The stay costs damage x 2 x step: under the minimum of 1 it does nothing.
    ASSERT_LT(10 * 2 * step, 1.0f);
    // The two assertions keep the table meaningful: the step must lie between 0.0125 and 0.05 for
    // the cases to fall on either side of the minimum. With a step of 0.02 the stays would cost
    // 0.4 and 1.6.
    ASSERT_GT(40 * 2 * step, 1.0f);
    for (Case c : {Case{10, 10, 0}, Case{40, 40, 40 * 2 * step}}) {
        SCOPED_TRACE(c.damage);
        victim.Ready(100);
        TouchMeAndTakeDamage* h = Hazard("hazards/spikes");
        h->damage = c.damage;
        h->OnCollisionEnter(Touch(foot->gameObject()));
        EXPECT_FLOAT_EQ(Lost(), c.onTouch);
        // The interval is opened before each stay, so when the weak hazard takes nothing, the
        // cause is its small amount and not the timer.
        for (int i = 0; i < 3; ++i) {
            victim.health->sinceDamage = 1;
            h->OnCollisionStay(Touch(foot->gameObject()));
        }
        EXPECT_NEAR(Lost(), c.onTouch + 3 * c.perStep, 1e-4f);
        // An accepted stay restarts the interval, which would swallow this contact. With a step of
        // 0.02 the strong case ends at 2 x 40 + 3 x 1.6 = 84.8 lost, so the victim survives it.
        victim.health->sinceDamage = 1;
        h->OnCollisionEnter(Touch(foot->gameObject()));
        EXPECT_NEAR(Lost(), 2 * c.onTouch + 3 * c.perStep, 1e-4f) << "every new contact hurts again";
        h->gameObject()->SetActive(false);
    }
}

TEST_F(TouchTest, SceneryAndHeadsAndTheInterval) {
    TouchMeAndTakeDamage* h = Hazard("hazards/spikes");
    GameObject* crate = world.Wall({0, 3, 0}, {1, 1, 1});
    h->OnCollisionEnter(Touch(crate));
    EXPECT_FLOAT_EQ(Lost(), 0) << "only body parts are hurt";
    h->OnCollisionEnter(Touch(head->gameObject()));
    EXPECT_FLOAT_EQ(Lost(), 10 * victim.health->headshotMultiplier) << "a head on spikes is a headshot";
    EXPECT_EQ(victim.info->headShots, 0) << "credited to nobody";
    // No frame has run since the head was hit. The interval belongs to the stickman's health, so a
    // hit on one part also shields the others.
    h->OnCollisionEnter(Touch(foot->gameObject()));
    EXPECT_FLOAT_EQ(Lost(), 10 * victim.health->headshotMultiplier) << "within 0.1 s of the last hit";
}

TEST_F(TouchTest, APartRestingOnSpikesPaysOnce) {
    Hazard("hazards/spikes");  // the strip's top is at y = -0.7
    GameObject* g = foot->gameObject();
    // The part reaches 0.15 below its centre, so it starts with its underside at -0.55 and falls
    // 0.15 onto the strip.
    g->transform().SetPosition({0, -0.4f, 0});
    foot->rig->SetUseGravity(true);
    // The head is moved well away so that it cannot touch the strip and add a headshot.
    head->gameObject()->transform().SetPosition({0, 5, 5});
    world.Frames(120);
    EXPECT_NEAR(g->transform().Position().y, -0.7f + 0.15f, 0.05f) << "it came to rest on the strip";
    // The landing costs 10 once. The stays that follow are each below the minimum of 1, so resting
    // adds nothing.
    EXPECT_FLOAT_EQ(Lost(), 10);
}

}  // namespace
