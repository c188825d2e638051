/*
 * Works out where screenshots should go on an XDG desktop and builds a free, timestamped file name
 * there. PicturesDir tries the sources in order and takes the first usable one, reading variables
 * only through the EnvLookup it is given. NewScreenshotPath then takes a folder and only picks a
 * name; neither function creates anything on disk.
 */
#include "platform/device/user_dirs.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace lb::Device {

namespace fs = std::filesystem;

EnvLookup ProcessEnv() {
    return [](const std::string& name) {
        // getenv gives null for an unset variable, and a std::string cannot be built from null.
        const char* v = std::getenv(name.c_str());
        return std::string(v ? v : "");
    };
}

namespace {
bool Absolute(const std::string& p) { return !p.empty() && p[0] == '/'; }
std::string NoTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// user-dirs.dirs holds shell assignments such as XDG_PICTURES_DIR="$HOME/Pictures".
std::string FromUserDirsFile(const fs::path& file, const std::string& home) {
    // A missing file needs no check: the first getline fails and the result is empty.
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        size_t b = line.find_first_not_of(" \t");
        // The key must be the first text on the line, so commented-out lines are skipped.
        if (b == std::string::npos || line.compare(b, key.size(), key) != 0) continue;
        std::string v = line.substr(b + key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With home "/home/u", "$HOME/Pictures" becomes "/home/u" plus "/Pictures"; 5 is the
        // length of "$HOME".
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) return "";
            v = home + v.substr(5);
        }
        // A folder that is just $HOME means "not set up" to the desktop too.
        if (!Absolute(v) || NoTrailingSlash(v) == NoTrailingSlash(home)) return "";
        return v;
    }
    return "";
}
}  // namespace

std::string PicturesDir(const std::string& fallback, const EnvLookup& env) {
    if (std::string v = env("XDG_PICTURES_DIR"); Absolute(v)) return v;
    const std::string home = env("HOME");
    std::string config = env("XDG_CONFIG_HOME");
    if (!Absolute(config) && Absolute(home)) config = home + "/.config";
    if (Absolute(config)) {
        if (std::string v = FromUserDirsFile(fs::path(config) / "user-dirs.dirs", home); !v.empty()) return v;
    }
    // The error_code overload reports an unreadable folder as false instead of throwing.
    std::error_code ec;
    if (Absolute(home) && fs::is_directory(fs::path(home) / "Pictures", ec)) return home + "/Pictures";
    return fallback;
}

std::string NewScreenshotPath(const std::string& dir) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = std::string("linebrawl-") + stamp;
    fs::path p = fs::path(dir) / (base + ".png");
    std::error_code ec;
    // Nothing is reserved, so a second call within the same second returns the same path until the
    // first file is written.
    for (int n = 2; fs::exists(p, ec); ++n) p = fs::path(dir) / (base + "-" + std::to_string(n) + ".png");
    return p.string();
}

}  // namespace lb::Device
