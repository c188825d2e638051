// Key and button bindings: defaults from content, rebinding with conflicts refused,
// stored changes, reset, and a match that obeys a rebound key.
#include <gtest/gtest.h>

#include "platform/core/scene.h"

#include "control/control_bindings.h"
#include "control_world.h"

namespace lb::test {
namespace {

// A ControlBindings is a plain value here: binding changes it in memory, and only Save carries the
// change into the preference store. Load starts from the defaults and applies the stored entries
// that pass the same conflict rules, so an empty store gives the defaults back. The fixture gives
// each of its tests an empty in-memory store. The last test uses a full Match instead and sees the
// effect of a stored key through the time scale.
class Bindings : public ::testing::Test {
protected:
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();  // a fresh world: its own store and day
    void SetUp() override { Prefs::Use(*scene, KeyValueStore::OpenInMemory()); }
};

TEST_F(Bindings, DefaultsAreTheDocumentedControls) {
    ControlBindings b = ControlBindings::Defaults();
    EXPECT_EQ(b.Of(ControlAction::Jump).keys, (std::vector<Key>{Key::Up, Key::W, Key::Space}));
    EXPECT_EQ(b.Of(ControlAction::Jump).pad, PadButton::A);
    EXPECT_EQ(b.Of(ControlAction::Pause).keys, (std::vector<Key>{Key::Escape}));
    EXPECT_EQ(b.Of(ControlAction::Freeze).pad, PadButton::Y);
    EXPECT_EQ(b.ActionOfKey(Key::D), ControlAction::RunRight);
    // Count stands for no action: it is the answer for an unbound key, and also the holder
    // reported for a reserved key.
    EXPECT_EQ(b.ActionOfKey(Key::Q), ControlAction::Count);
    EXPECT_EQ(ControlBindings::Load(Prefs::Of(*scene)), b) << "nothing stored: the defaults";
}

TEST_F(Bindings, AKeyOrButtonUsedTwiceIsRefusedAndNamesItsAction) {
    ControlBindings b = ControlBindings::Defaults();
    const ControlBindings before = b;
    struct Case {
        ControlAction action;
        Key key;
        BindResult::Status status;
        ControlAction holder;
    };
    const Case cases[] = {
        {ControlAction::Attack, Key::W, BindResult::Status::InUse, ControlAction::Jump},
        {ControlAction::Heal, Key::Escape, BindResult::Status::InUse, ControlAction::Pause},
        {ControlAction::Jump, Key::F12, BindResult::Status::Reserved, ControlAction::Count},
        {ControlAction::Jump, Key::F11, BindResult::Status::Reserved, ControlAction::Count},
    };
    // All the attempts run on the same object, so one comparison with the earlier copy afterwards
    // covers every refusal in the table.
    for (const Case& c : cases) {
        BindResult r = b.BindKey(c.action, c.key);
        EXPECT_EQ(r.status, c.status) << ControlActionName(c.action) << " " << static_cast<int>(c.key);
        EXPECT_EQ(r.holder, c.holder);
    }
    EXPECT_EQ(b, before) << "a refused binding changes nothing";
    EXPECT_EQ(DescribeBindResult(b.BindKey(ControlAction::Attack, Key::W), "W"), "W is already used for Jump");

    BindResult pad = b.BindPad(ControlAction::Attack, PadButton::A);
    EXPECT_EQ(pad.status, BindResult::Status::InUse);
    EXPECT_EQ(pad.holder, ControlAction::Jump);

    // A free key, or one of the action's own keys, is taken and replaces the old ones.
    EXPECT_TRUE(b.BindKey(ControlAction::Attack, Key::K).Ok());
    EXPECT_EQ(b.Of(ControlAction::Attack).keys, (std::vector<Key>{Key::K}));
    EXPECT_EQ(b.ActionOfKey(Key::J), ControlAction::Count) << "J is free again";
    // Space already belongs to Jump, so this is no conflict. The new key replaces the whole list
    // of Up, W and Space, which frees W; the Heal binding below works only after this step.
    EXPECT_TRUE(b.BindKey(ControlAction::Jump, Key::Space).Ok());
    EXPECT_EQ(b.Of(ControlAction::Jump).keys, (std::vector<Key>{Key::Space}));
    EXPECT_TRUE(b.BindKey(ControlAction::Heal, Key::W).Ok()) << "W was freed by the jump change";
}

TEST_F(Bindings, ChangesAreStoredAndResetToDefaultsForgetsThem) {
    ControlBindings b = ControlBindings::Defaults();
    ASSERT_TRUE(b.BindKey(ControlAction::Pause, Key::P).Ok());
    ASSERT_TRUE(b.BindPad(ControlAction::Attack, PadButton::B).Ok());
    b.Save(Prefs::Of(*scene));
    // Entries are stored by name, one for the keys and one for the pad button of an action. Load
    // must put these two back over the defaults to equal b again.
    EXPECT_EQ(Prefs::Of(*scene).GetString("BindKeysPause", ""), "P");
    EXPECT_EQ(Prefs::Of(*scene).GetString("BindPadAttack", ""), "B");
    EXPECT_FALSE(Prefs::Of(*scene).HasKey("BindKeysJump")) << "unchanged actions are not stored";
    EXPECT_EQ(ControlBindings::Load(Prefs::Of(*scene)), b);

    ControlBindings::ResetStored(Prefs::Of(*scene));
    EXPECT_EQ(ControlBindings::Load(Prefs::Of(*scene)), ControlBindings::Defaults());
    EXPECT_FALSE(Prefs::Of(*scene).HasKey("BindKeysPause"));
}

TEST_F(Bindings, AStoreEditedByHandCannotBindOneKeyTwice) {
    // The list is split at the bars and checked entry by entry: W belongs to Jump, Nonsense is no
    // key and F12 is reserved, so only K is left. Button A is also Jump's, so Heal keeps its
    // default button.
    Prefs::Of(*scene).SetString("BindKeysAttack", "W|K|Nonsense|F12");
    Prefs::Of(*scene).SetString("BindPadHeal", "A");
    ControlBindings b = ControlBindings::Load(Prefs::Of(*scene));
    EXPECT_EQ(b.Of(ControlAction::Attack).keys, (std::vector<Key>{Key::K}));
    EXPECT_EQ(b.ActionOfKey(Key::W), ControlAction::Jump);
    EXPECT_EQ(b.Of(ControlAction::Heal).pad, PadButton::LeftShoulder);
}

TEST(BoundMatch, AReboundPauseKeyPausesAndTheOldOneNoLonger) {
    Match m;
    ControlBindings b = ControlBindings::Defaults();
    ASSERT_TRUE(b.BindKey(ControlAction::Pause, Key::P).Ok());
    // The change reaches the match only through the match's own store, since b is a local value,
    // so it is saved before play starts.
    b.Save(Prefs::Of(*m.scene));
    ASSERT_TRUE(m.Play());
    m.input->InjectKey(Key::Escape, true);
    m.Frames(2);
    m.input->InjectKey(Key::Escape, false);
    EXPECT_FLOAT_EQ(m.scene->time.timeScale, 1) << "Escape is no pause key any more";
    m.input->InjectKey(Key::P, true);
    m.Frames(2);
    EXPECT_FLOAT_EQ(m.scene->time.timeScale, 0);
}

}  // namespace
}  // namespace lb::test
