// The silent backend: it must still behave like the real one towards the game.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/clips.h"

using namespace lb;

// Drives the silent audio backend with the calls a game makes and checks what it records and
// reports back. One-shot requests land in parallel lists of clip names and volumes, with a play
// count per clip beside them. Music state changes by request, and a piece played once also ends as
// Update moves time on. Every test builds its own instance, so no request or volume carries over.
TEST(NullAudio, RecordsEveryOneShotRequest) {
    NullAudio audio;
    audio.PlayOneShot("jump");
    audio.PlayOneShot("hit", 0.5f);
    audio.PlayOneShot("jump", 2.0f);
    audio.PlayOneShot("no_such_clip");
    EXPECT_EQ(audio.PlayedClips(), (std::vector<std::string>{"jump", "hit", "jump", "no_such_clip"}));
    // The 2.0 request is stored as 1.0, so volumes are limited before they are recorded; a call
    // without a volume counts as 1.0.
    EXPECT_EQ(audio.PlayedVolumes(), (std::vector<float>{1.0f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(audio.PlayCount("jump"), 2);
    EXPECT_EQ(audio.PlayCount("coin"), 0);
    EXPECT_TRUE(audio.HasClip("jump"));
    EXPECT_FALSE(audio.HasClip("no_such_clip"));
    audio.ClearPlayed();
    EXPECT_TRUE(audio.PlayedClips().empty());
    EXPECT_EQ(audio.PlayCount("jump"), 0);
}

TEST(NullAudio, KeepsOnlyRecentRequestsInALongRun) {
    NullAudio audio;
    for (size_t i = 0; i < NullAudio::kMaxRecorded * 3; ++i) audio.PlayOneShot("swing");
    EXPECT_LE(audio.PlayedClips().size(), NullAudio::kMaxRecorded);
    EXPECT_EQ(audio.PlayedClips().size(), audio.PlayedVolumes().size());
    // The count includes requests the lists have already dropped, so it can't be taken from their
    // length.
    EXPECT_EQ(audio.PlayCount("swing"), static_cast<int>(NullAudio::kMaxRecorded * 3));
}

TEST(NullAudio, TracksTheMusicLikeTheDeviceBackend) {
    NullAudio audio;
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.PlayMusic("no_such_loop");
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.PlayMusic("jump");  // an effect is not music
    EXPECT_FALSE(audio.IsMusicPlaying());

    audio.PlayMusic("music_menu");
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "music_menu");
    for (int i = 0; i < 60 * 40; ++i) audio.Update(1.0f / 60);
    EXPECT_TRUE(audio.IsMusicPlaying()) << "a loop never ends by itself";
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "");

    // Played once, the music ends after its own length.
    const double seconds = FindClip("music_fight_1")->seconds;
    audio.PlayMusic("music_fight_1", 0.75f, false);
    // Stops half a second short of the end; the next full second then carries the music to half a
    // second past it.
    audio.Update(static_cast<float>(seconds) - 0.5f);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.Update(1.0f);
    EXPECT_FALSE(audio.IsMusicPlaying());
}

TEST(NullAudio, ClampsVolumesAndListsTheCatalogue) {
    auto audio = CreateNullAudio();
    audio->SetSfxVolume(1.5f);
    audio->SetMusicVolume(-1.0f);
    audio->SetMasterVolume(0.3f);
    // Exact comparison works here: 1.5 is cut to 1, -1 is raised to 0, and 0.3 comes back
    // unchanged.
    EXPECT_EQ(audio->SfxVolume(), 1.0f);
    EXPECT_EQ(audio->MusicVolume(), 0.0f);
    EXPECT_EQ(audio->MasterVolume(), 0.3f);
    EXPECT_TRUE(audio->IsSilent());
    const auto names = audio->ClipNames();
    ASSERT_EQ(names.size(), ClipCatalog().size());
    for (const auto& n : names) EXPECT_TRUE(audio->HasClip(n)) << n;
}
