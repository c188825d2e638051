// The SDL backend against SDL's dummy driver (no sound card needed); skipped
// cleanly where even that cannot open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/log.h"

using namespace lb;

namespace {
// Overrides an environment variable for one scope, which lets the tests choose the driver SDL
// opens. One test runs the device backend under load from the main thread; the other names a
// driver that doesn't exist and checks the silent fallback. The variable must be set before
// CreateSdlAudio is called.
class EnvVar {
public:
    EnvVar(const char* name, const char* value, bool overwrite) : name_(name) {
        // The value is copied because setenv may invalidate the pointer from getenv. had_ tells an
        // unset variable from an empty one, so the destructor knows whether to restore or remove
        // it.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        // Without overwrite, a driver already chosen in the environment wins over the dummy one.
        setenv(name, value, overwrite ? 1 : 0);
    }
    ~EnvVar() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};
}  // namespace

TEST(SdlAudio, PlaysThroughADeviceWhileTheGameHammersIt) {
    EnvVar driver("SDL_AUDIODRIVER", "dummy", false);
    auto audio = CreateSdlAudio();
    if (audio->IsSilent()) GTEST_SKIP() << "no audio device, not even the dummy driver";

    audio->PlayMusic("music_menu");
    EXPECT_TRUE(audio->IsMusicPlaying()) << "music counts as playing from the request on";
    EXPECT_EQ(audio->CurrentMusic(), "music_menu");

    // Main-thread calls race the audio thread's callback for a while.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    const std::vector<std::string> clips = audio->ClipNames();
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
        audio->PlayOneShot(clips[i % clips.size()], 0.5f);
        audio->SetSfxVolume((i % 10) / 10.0f);
        // Swaps tracks while effects are playing: i = 0 asks for music_fight_2, 50 for
        // music_fight_1, 100 for music_fight_2 again.
        if (i % 50 == 0) audio->PlayMusic(i % 100 ? "music_fight_1" : "music_fight_2");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    audio->StopMusic();
    EXPECT_FALSE(audio->IsMusicPlaying());
    audio->PlayOneShot("no_such_clip");  // warns once, plays nothing
    EXPECT_FALSE(audio->HasClip("no_such_clip"));
}

TEST(SdlAudio, WithoutADeviceWarnsAtMostOnceAndActsAsTheNullSystem) {
    std::vector<std::string> warnings;
    Log::SetSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
    {
        EnvVar driver("SDL_AUDIODRIVER", "no_such_driver", true);
        for (int i = 0; i < 3; ++i) {
            auto audio = CreateSdlAudio();
            ASSERT_TRUE(audio->IsSilent());
            audio->PlayMusic("music_menu");
            EXPECT_TRUE(audio->IsMusicPlaying());
            audio->PlayOneShot("jump");
        }
    }
    Log::SetSink({});
    ASSERT_LE(warnings.size(), 1u);
    if (!warnings.empty()) {
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(warnings[0].rfind("no audio device: ", 0), 0u) << warnings[0];
    }
}
