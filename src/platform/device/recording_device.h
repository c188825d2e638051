// A device layer for tests: folders are given, nothing leaves the process, and every
// request is recorded. The screen "capture" writes a small picture whose colour
// changes with each capture, so tests can tell one saved file from the next.
#pragma once

#include <string>
#include <vector>

#include "platform/device/device_layer.h"

namespace lb {

class RecordingDevice : public DeviceLayer {
public:
    RecordingDevice(std::string cacheDir, std::string configDir, bool display = true)
        : cacheDir_(std::move(cacheDir)), configDir_(std::move(configDir)), display_(display) {}

    std::string CacheDir() override;
    std::string ConfigDir() override { return configDir_; }
    bool HasDisplay() const override { return display_; }
    bool SaveScreenPng(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;
    bool OpenFolder(const std::string& path) override;
    bool SetClipboard(const std::string& text) override;
    void ShowShareSheet(const std::string& file, const std::string& subject, const std::string& text) override;

    struct Share {
        std::string file, subject, text;
    };
    std::vector<std::string> openedUrls, openedFolders, clipboard, savedScreens;
    std::vector<Share> shares;
    int captures = 0;

private:
    std::string cacheDir_, configDir_;
    bool display_;
};

}  // namespace lb
