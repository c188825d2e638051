// AudioSource: a scene object's sounds reach the scene's audio system.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"

using namespace lb;

namespace {
struct Rig {
    Scene scene;
    // Must stay below scene, because members are initialised in declaration order and this
    // initialiser calls into scene. The unique_ptr hands the system over to the scene; the plain
    // pointer kept here is for reading back what was played.
    NullAudio* audio = scene.AddSystem(std::make_unique<NullAudio>());
    // Every call makes a new object, so two sources in one test compete as separate components.
    AudioSource* Source(const std::string& clip, float volume = 1.0f) {
        auto* s = scene.CreateObject("speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        s->volume = volume;
        return s;
    }
};
}  // namespace

TEST(AudioSource, PlaysItsClipAndOneShotsThroughTheSceneSystem) {
    Rig rig;
    EXPECT_EQ(AudioSystem::Of(rig.scene), rig.audio);
    AudioSource* s = rig.Source("jump", 0.8f);
    s->Play();
    s->PlayOneShot("coin", 0.5f);
    s->Play();
    EXPECT_EQ(rig.audio->PlayedClips(), (std::vector<std::string>{"jump", "coin", "jump"}));
    EXPECT_FLOAT_EQ(rig.audio->PlayedVolumes()[0], 0.8f);
    // A one-shot is scaled by the volume of its source: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(rig.audio->PlayedVolumes()[1], 0.4f);
    EXPECT_FALSE(s->IsPlaying()) << "effects are fire-and-forget";

    rig.Source("")->Play();  // no clip: nothing
    EXPECT_EQ(rig.audio->PlayedClips().size(), 3u);
}

TEST(AudioSource, MusicClipsGoToTheMusicChannel) {
    Rig rig;
    AudioSource* box = rig.Source("music_menu", 0.75f);
    box->Play();
    EXPECT_TRUE(box->IsPlaying());
    EXPECT_EQ(rig.audio->CurrentMusic(), "music_menu");
    EXPECT_TRUE(rig.audio->PlayedClips().empty());

    // Not looping: the music ends after its length as the scene runs.
    rig.scene.RunSeconds(17.0f);
    // clips_test.cpp holds music to at most 16 seconds, so 17 seconds outlasts the track, and only
    // looping can survive the 20 seconds below.
    EXPECT_FALSE(box->IsPlaying());

    box->loop = true;
    box->Play();
    rig.scene.RunSeconds(20.0f);
    EXPECT_TRUE(box->IsPlaying());
    AudioSource* other = rig.Source("music_fight_2");
    other->Play();
    EXPECT_FALSE(box->IsPlaying()) << "another source took the music over";
    // The channel belongs to the source that started music last, so box, though still set to loop,
    // no longer has anything to stop.
    box->Stop();
    EXPECT_TRUE(other->IsPlaying()) << "stopping must not cut someone else's music";
    other->Stop();
    EXPECT_FALSE(rig.audio->IsMusicPlaying());
}

TEST(AudioSource, IsSilentInASceneWithoutAudio) {
    Scene scene;
    auto* s = scene.CreateObject("speaker")->AddComponent<AudioSource>();
    s->clip = "explosion";
    s->Play();
    s->PlayOneShot("hit");
    EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioSource, LoadsFromTemplatesAndPlaysOnAwake) {
    Rig rig;
    Template t("t/speaker", nlohmann::json::parse(R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "countdown", "volume": 0.6, "playOnAwake": true}]})"));
    GameObject* g = rig.scene.Instantiate(t);
    auto* s = g->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, "countdown");
    EXPECT_FALSE(s->loop);
    // No RunSeconds comes before this check, so playOnAwake has to act within Instantiate itself.
    ASSERT_EQ(rig.audio->PlayedClips(), (std::vector<std::string>{"countdown"}));
    EXPECT_FLOAT_EQ(rig.audio->PlayedVolumes()[0], 0.6f);

    Template bad("t/bad", nlohmann::json::parse(R"({"name": "Bad", "components": [
        {"type": "AudioSource", "clip": "jump", "volume": 3}]})"));
    try {
        rig.scene.Instantiate(bad);
        FAIL() << "a volume above 1 must be rejected";
    } catch (const ContentError& e) {
        // The message has to name the offending field; an exception of another type is not caught
        // here and fails the test.
        EXPECT_NE(std::string(e.what()).find("volume"), std::string::npos) << e.what();
    }
}
