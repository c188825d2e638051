/*
 * Checks which ad unit ids the service uses once it has read remote-config.json from the device's
 * config folder. Each case with a file writes it before Start, then flags, ids and logged errors
 * are compared, including the id that the first rewarded load carried. A bad value costs only its
 * own key: with a number for video_id and a string for inter_id, the built-in video id stays and
 * the remote interstitial id is taken.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "services/ad_settings.h"
#include "services/ads_world.h"

namespace lb::test {
namespace {

// Collects error lines for as long as it lives. The sink captures this, so the destructor has to
// clear it before the list goes.
struct LogLines {
    std::vector<std::string> errors;
    LogLines() {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Error) errors.emplace_back(line);
        });
    }
    ~LogLines() { Log::SetSink({}); }
};

// The remote file as the user left it (nullptr: no file), and what the service then uses.
TEST(RemoteConfig, FilePresentAbsentOrMalformed) {
    struct Case {
        const char* name;
        const char* file;
        bool videoRemote, interRemote;
        int errors;
        const char* errorNames;  // a word the error line must contain
    };
    const Case cases[] = {
        {"absent", nullptr, false, false, 0, ""},
        {"both", R"({"video_id": "remote-video", "inter_id": "remote-inter", "other": 3})", true, true, 0, ""},
        {"one", R"({"video_id": "remote-video"})", true, false, 0, ""},
        {"not json", "{video_id: ", false, false, 1, "remote-config.json"},
        {"not an object", R"(["video_id"])", false, false, 1, "remote-config.json"},
        {"number", R"({"video_id": 12, "inter_id": "remote-inter"})", false, true, 1, "video_id"},
        {"empty", R"({"video_id": ""})", false, false, 1, "video_id"},
    };
    const AdSettings& built = AdSettings::Get();
    for (const Case& k : cases) {
        AdsWorld w;
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before Start.
        if (k.file) std::ofstream(w.dir / "config" / "remote-config.json") << k.file;
        LogLines log;
        w.Start();
        // True for broken files too: ready means the services came up, not that remote values were
        // found.
        EXPECT_TRUE(w.ads->firebaseIsReady) << k.name;
        EXPECT_EQ(w.ads->videoRemote, k.videoRemote) << k.name;
        EXPECT_EQ(w.ads->interRemote, k.interRemote) << k.name;
        EXPECT_EQ(w.ads->videoId, k.videoRemote ? "remote-video" : built.videoId) << k.name;
        EXPECT_EQ(w.ads->interId, k.interRemote ? "remote-inter" : built.interId) << k.name;
        EXPECT_EQ(w.ads->bannerId, built.bannerId) << k.name;
        ASSERT_EQ(static_cast<int>(log.errors.size()), k.errors) << k.name;
        if (k.errors) {
            EXPECT_NE(log.errors[0].find(k.errorNames), std::string::npos) << log.errors[0];
            EXPECT_NE(log.errors[0].find((w.dir / "config").string()), std::string::npos) << log.errors[0];
        }
        // The first loads already use the ids in force.
        EXPECT_EQ(w.primary->Last(AdFormat::Rewarded)->unitId, w.ads->videoId) << k.name;
    }
}

TEST(RemoteConfig, NoConfigFolderKeepsTheBuiltInIds) {
    AdsWorld w;
    // A device that cannot say where configuration lives: the services are not usable.
    w.scene = std::make_unique<Scene>(1);
    // Replacing the scene destroyed the old one with its systems, so w's report, device and
    // network pointers are no longer valid; the test stays with w.scene and its own ads pointer.
    w.scene->AddSystem(std::make_unique<RecordingDevice>("", ""));
    LogLines log;
    GameUntils* ads = GameUntils::Instance(*w.scene);
    ads->Init();
    w.scene->RunFrames(3);
    EXPECT_FALSE(ads->firebaseIsReady);
    EXPECT_EQ(ads->videoId, AdSettings::Get().videoId);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "Could not resolve all Firebase dependencies: UnavailableOther");
}

}  // namespace
}  // namespace lb::test
