// The device layer of the Linux desktop build. Folders follow the XDG base
// directories ($XDG_CACHE_HOME or ~/.cache, $XDG_CONFIG_HOME or ~/.config, each
// with "linebrawl" below). Links and folders go to a spawned `xdg-open` with an
// argument vector (never a shell), the clipboard is SDL's, and the share sheet is
// a small panel of the game's own UI toolkit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/device/device_layer.h"

namespace lb {

class GameObject;
struct Image;

class DesktopDevice : public DeviceLayer {
public:
    /// Draws the current frame again and reads it back; unset headless.
    using ScreenReader = std::function<bool(Image&)>;

    explicit DesktopDevice(Scene& scene);
    ~DesktopDevice() override;

    void SetScreenReader(ScreenReader reader) { reader_ = std::move(reader); }

    std::string CacheDir() override;
    std::string ConfigDir() override;
    bool HasDisplay() const override { return static_cast<bool>(reader_); }
    bool SaveScreenPng(const std::string& path) override;
    bool OpenUrl(const std::string& url) override;
    bool OpenFolder(const std::string& path) override;
    bool SetClipboard(const std::string& text) override;
    void ShowShareSheet(const std::string& file, const std::string& subject, const std::string& text) override;

    void LateFrame(Scene& scene) override;

    /// $XDG_<kind>_HOME when absolute, else $HOME/<fallback>; "linebrawl" below it. "" without a home.
    static std::string XdgDir(const char* envName, const char* homeFallback);

private:
    bool Spawn(const std::vector<std::string>& argv);
    void Reap();

    Scene& scene_;
    ScreenReader reader_;
    std::vector<int> children_;
    Ref<GameObject> sheet_;
};

/// Writes an image as an 8-bit RGB PNG (alpha dropped); false when the file cannot be written.
bool WritePngRgb(const Image& img, const std::string& path);

}  // namespace lb
