/*
 * Checks which folder is chosen for pictures and that a new screenshot never takes the name of an
 * existing one. Each fixture test gets a throwaway home folder and a map that plays the
 * environment; the lookup handed to PicturesDir reads this map instead of the process's variables.
 * A test changes the map or the files and resolves again, so later checks build on the state left
 * by earlier ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "platform/device/user_dirs.h"

namespace lb {
namespace {

namespace fs = std::filesystem;

class PicturesDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the removal clears what a crashed run with
        // the same id left behind.
        home = fs::temp_directory_path() / ("lb_user_dirs_" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home / ".config");
        env["HOME"] = home.string();
    }
    void TearDown() override { fs::remove_all(home); }
    std::string Resolve() {
        return Device::PicturesDir("/data", [this](const std::string& k) {
            auto it = env.find(k);
            // An unset variable reads as an empty string, so the resolver cannot tell unset from
            // empty.
            return it == env.end() ? std::string() : it->second;
        });
    }
    void WriteUserDirs(const std::string& line) {
        std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << line << "\n";
    }
    fs::path home;
    std::map<std::string, std::string> env;
};

TEST_F(PicturesDirTest, FallsBackToTheDataFolderWhenNothingIsSetUp) { EXPECT_EQ(Resolve(), "/data"); }

TEST_F(PicturesDirTest, EnvironmentWinsOverTheUserDirsFile) {
    WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
    env["XDG_PICTURES_DIR"] = "/shots";
    EXPECT_EQ(Resolve(), "/shots");
}

TEST_F(PicturesDirTest, ReadsTheUserDirsFileWithHomeExpanded) {
    WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
    EXPECT_EQ(Resolve(), home.string() + "/Bilder");
    // An explicit config folder is read instead of ~/.config.
    fs::create_directories(home / "cfg");
    std::ofstream(home / "cfg" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/mnt/pics\"\n";
    env["XDG_CONFIG_HOME"] = (home / "cfg").string();
    EXPECT_EQ(Resolve(), "/mnt/pics");
}

TEST_F(PicturesDirTest, IgnoresRelativeOrHomeOnlyEntriesAndUsesPicturesWhenItExists) {
    WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/\"");
    EXPECT_EQ(Resolve(), "/data");
    // The file still holds its home-only entry, so both sources are refused here.
    env["XDG_PICTURES_DIR"] = "relative/dir";
    EXPECT_EQ(Resolve(), "/data");
    // Only this folder is new: the refused entries stay in place.
    fs::create_directories(home / "Pictures");
    EXPECT_EQ(Resolve(), home.string() + "/Pictures");
}

TEST(ScreenshotPath, NeverOverwritesAnEarlierShot) {
    fs::path dir = fs::temp_directory_path() / ("lb_shots_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string first = Device::NewScreenshotPath(dir.string());
    EXPECT_EQ(fs::path(first).parent_path(), dir);
    EXPECT_EQ(fs::path(first).extension(), ".png");
    // Occupies the first name, so the second call, made moments later, has to return another.
    std::ofstream(first) << "x";
    std::string second = Device::NewScreenshotPath(dir.string());
    EXPECT_NE(first, second);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lb
