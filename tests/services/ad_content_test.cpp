/*
 * Checks that the shipped ad settings load without an error and that broken values are refused.
 * For the second part it copies the shipped JSON, changes one value, writes the copy to a
 * temporary directory and loads it through a content overlay. The error must name both the file
 * and the changed key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ads/house_ads.h"
#include "platform/core/content.h"
#include "services/ad_settings.h"

namespace lb::test {
namespace {

TEST(AdContent, ShippedContentPassesTheCheck) { EXPECT_NO_THROW(CheckAdContent()); }

// A bad setting stops with one error naming the file and the field.
TEST(AdContent, BadSettingsNameTheirFileAndField) {
    const auto dir = std::filesystem::temp_directory_path() / ("lb_ad_content_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "services");
    struct Case {
        const char* patch;  // replaces the value of one key of the shipped file
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"storeUrl", "storeUrl", "\"file:///etc/passwd\""},
        {"storeUrl", "storeUrl", "\"--help\""},
        {"gameId", "gameId", "\"12ab\""},
        {"remoteConfigFile", "remoteConfigFile", "\"../elsewhere.json\""},
        {"videoId", "videoId", "\"\""},
    };
    const nlohmann::json shipped = Content::Json("services/ads");
    for (const Case& k : cases) {
        nlohmann::json j = shipped;
        nlohmann::json v = nlohmann::json::parse(k.value);
        // The key is looked up at the top level, then under primary, and otherwise set under
        // secondary.
        if (j.contains(k.key)) j[k.key] = v;
        else if (j["primary"].contains(k.key)) j["primary"][k.key] = v;
        else j["secondary"][k.key] = v;
        std::ofstream(dir / "services" / "ads_case.json") << j.dump();
        Content::PushOverlay(dir.string());
        // The cases share one content name, so without clearing the cache a load could return the
        // previous case's settings.
        Content::ClearCache();
        try {
            AdSettings::Load("services/ads_case");
            // ADD_FAILURE doesn't leave the test, so the overlay is still popped afterwards.
            ADD_FAILURE() << k.patch << " was accepted";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("ads_case.json"), std::string::npos) << what;
            EXPECT_NE(what.find(k.key), std::string::npos) << what;
        }
        Content::PopOverlay();
        Content::ClearCache();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lb::test
