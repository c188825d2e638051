/*
 * Stands in for the desktop by appending accepted requests to public lists that a test can read
 * back. Screen captures and the cache folder still touch the disk.
 */
#include "platform/device/recording_device.h"

#include <filesystem>

#include "platform/render/art/image.h"

namespace lb {

std::string RecordingDevice::CacheDir() {
    if (cacheDir_.empty()) return "";
    std::error_code ec;
    std::filesystem::create_directories(cacheDir_, ec);
    return cacheDir_;
}

bool RecordingDevice::SaveScreenPng(const std::string& path) {
    if (!display_) return false;
    // Counted before the write, so a failed save still uses up a number.
    ++captures;
    Image img(8, 4);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            uint8_t* p = img.At(x, y);
            // Red is 40 for the first capture and 80 for the second; the cast wraps at 256, so the
            // seventh gives 280 - 256 = 24.
            p[0] = static_cast<uint8_t>(captures * 40);
            p[1] = 90;
            p[2] = 200;
            p[3] = 255;
        }
    if (!WritePng(img, path)) return false;
    savedScreens.push_back(path);
    return true;
}

bool RecordingDevice::OpenUrl(const std::string& url) {
    // A refused link is not recorded.
    if (!IsOpenableUrl(url)) return false;
    openedUrls.push_back(url);
    return true;
}

bool RecordingDevice::OpenFolder(const std::string& path) {
    openedFolders.push_back(path);
    return true;
}

bool RecordingDevice::SetClipboard(const std::string& text) {
    clipboard.push_back(text);
    return true;
}

void RecordingDevice::ShowShareSheet(const std::string& file, const std::string& subject, const std::string& text) {
    shares.push_back({file, subject, text});
}

}  // namespace lb
