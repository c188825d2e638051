// Start-up content check: a bad field in any template or catalogue entry stops the
// game with one line naming the file and field, before anything runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "platform/core/content.h"

using namespace lb;
namespace fs = std::filesystem;

namespace {
// The shipped content with single files replaced through an overlay folder.
class ContentCheck : public ::testing::Test {
protected:
    fs::path overlay;
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/lbcheckXXXXXX";
        overlay = mkdtemp(tmpl);
        Content::PushOverlay(overlay.string());
    }
    void TearDown() override {
        Content::PopOverlay();
        fs::remove_all(overlay);
    }
    // Reads below the content root and not through the overlay, so each patch starts from the
    // shipped text and earlier patches do not pile up.
    static std::string Shipped(const std::string& rel) {
        std::ifstream in(fs::path(Content::Root()) / rel);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Writes the shipped file with `from` replaced by `to` into the overlay.
    void Patch(const std::string& rel, const std::string& from, const std::string& to) {
        std::string text = Shipped(rel);
        auto at = text.find(from);
        // A pattern that is no longer in the shipped file stops here and prints the pattern,
        // instead of checking unpatched content. The assertion returns from Patch only, so the
        // calling test carries on.
        ASSERT_NE(at, std::string::npos) << from;
        // Only the first match is replaced, so a pattern that occurs several times changes its
        // earliest place in the file.
        text.replace(at, from.size(), to);
        fs::create_directories((overlay / rel).parent_path());
        std::ofstream(overlay / rel) << text;
        // Without this, the next check could work from content loaded before the patch.
        Content::ClearCache();
    }
    // Turns the outcome into text: empty when the check passes, else the message of the
    // ContentError. An exception of another type is not caught and fails the test.
    std::string CheckError() {
        try {
            CheckTemplates("scenes/game");
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};
}  // namespace

TEST_F(ContentCheck, ShippedContentPasses) { EXPECT_EQ(CheckError(), ""); }

TEST_F(ContentCheck, EveryBadWeaponFieldIsNamedAtStartUp) {
    struct Case {
        const char* from;
        const char* to;
        const char* expect;
    };
    // The number cases separate three limits: 1e300 fits a double but not a float, so it is out of
    // range; 1e400 does not even fit a double, so the file is refused as JSON; 99999999999 is
    // above the 32-bit integer maximum of 2147483647. The "missing" case removes the trailing
    // comma with the field so that the JSON stays valid. The last case makes the pistol its own
    // base.
    const Case cases[] = {
        {R"("damage": 14)", R"("damage": "14")", "(Weapon).damage: expected a number"},
        {R"("damage": 14,)", "", "(Weapon).damage: missing"},
        {R"("damage": 14)", R"("damage": -1e30)", "(Weapon).damage: must be greater than 0"},
        {R"("damage": 14)", R"("damage": 1e300)", "(Weapon).damage: number out of range"},
        {R"("damage": 14)", R"("damage": 1e400)", "pistol.json: not valid JSON"},
        {R"("baseAmmo": 12)", R"("baseAmmo": 99999999999)", "(Weapon).baseAmmo: integer out of range"},
        {R"("Single")", R"("Sideways")", "(Weapon).attackType: expected Single, Multiple"},
        {R"("mass": 0.5)", R"("mass": 0)", "(Rigidbody).mass: must be greater than 0"},
        {R"("Muzzle/Flash")", R"("Muzzle/Smoke")", "(Weapon).muzzleFlash: no object at path 'Muzzle/Smoke'"},
        {R"("ParticleEmitter")", R"("Sparkler")", "unknown component 'Sparkler'"},
        {R"("projectiles/bullet")", R"("projectiles/nothing")", "bulletPrefab: template 'projectiles/nothing'"},
        {R"("name": "Weapon_Pistol",)", R"("base": "weapons/pistol", "name": "Weapon_Pistol",)", "inheritance cycle"},
    };
    // Each case overwrites the same overlay file, so nothing has to be removed between rounds.
    for (const auto& c : cases) {
        Patch("weapons/pistol.json", c.from, c.to);
        const std::string error = CheckError();
        EXPECT_NE(error.find("content/weapons/pistol.json"), std::string::npos) << c.to << ": " << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.to << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(ContentCheck, CataloguesThatWouldBreakTheGameAreNamed) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* expect;
    };
    // -100 is one below the lowest allowed hpModifier. Dropping the pistol moves the next weapon
    // into the first place, where id 0 is required. The price pattern ends before the digits, so
    // the inserted minus sign negates the first price.
    const Case cases[] = {
        {"catalogue/outfits.json", R"("hpModifier": 0)", R"("hpModifier": -100)", "items[0].hpModifier: must be from -99"},
        {"catalogue/weapons.json", R"("weapons/pistol", )", "", "Weapon.id: must be 0"},
        {"catalogue/powerups.json", R"("price": )", R"("price": -)", "price: must be from 0"},
    };
    for (const auto& c : cases) {
        Patch(c.file, c.from, c.to);
        const std::string error = CheckError();
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.file << ": " << error;
        // The cases patch different files, so a bad file left behind would still be there when the
        // next one is checked.
        fs::remove(overlay / c.file);
    }
    // The catalogue folder still exists, since only the files in it were removed. This write
    // bypasses Patch, so the cache has to be cleared by hand.
    std::ofstream(overlay / "catalogue/weapons.json") << R"({"weapons": []})";
    Content::ClearCache();
    EXPECT_NE(CheckError().find("weaponsFile: the weapon catalogue is empty"), std::string::npos) << CheckError();
}

TEST_F(ContentCheck, TheGameExitsWithOneLineBeforeRunning) {
    Patch("weapons/pistol.json", R"("damage": 14)", R"("damage": "lots")");
    const fs::path data = overlay / "data";
    std::vector<std::string> words = {"linebrawl", "--headless", "--seconds", "1", "--data-dir", data.string()};
    std::vector<char*> argv;
    // The pointers refer to the strings in words, which must outlive the call and stay unchanged.
    for (auto& w : words) argv.push_back(w.data());
    testing::internal::CaptureStderr();
    const int rc = RunApp(static_cast<int>(argv.size()), argv.data());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 1);
    // Comparing the whole output, newline included, also catches extra lines before or after the
    // message.
    EXPECT_EQ(err, "linebrawl: content/weapons/pistol.json: Weapon_Pistol.components[0] (Weapon).damage: expected a number\n");
    EXPECT_FALSE(fs::exists(data / "store.db"));  // stopped before the game opened anything
}
