// What the game asks of the desktop around it: its cache and configuration folders,
// a picture of the screen, the URL handler, the clipboard and a share sheet. One per
// scene (a SceneSystem); the game finds it with DeviceLayer::Of. The desktop build
// uses DesktopDevice; tests use RecordingDevice, so no test opens a browser or
// reads the real home folder. A scene without one has no device to talk to.
#pragma once

#include <string>

#include "platform/core/scene_system.h"

namespace lb {

class Scene;

class DeviceLayer : public SceneSystem {
public:
    static DeviceLayer* Of(Scene& scene);

    /// Where files may be dropped for others to pick up ("" when there is none); made if missing.
    virtual std::string CacheDir() = 0;
    /// Where the user's configuration files live ("" when unknown); never created here.
    virtual std::string ConfigDir() = 0;
    /// Whether anything is drawn (false headless).
    virtual bool HasDisplay() const = 0;
    /// Writes the frame just drawn as an RGB PNG; false when there is none or the file fails.
    virtual bool SaveScreenPng(const std::string& path) = 0;
    /// Hands an http(s) link to the desktop's URL handler.
    virtual bool OpenUrl(const std::string& url) = 0;
    /// Opens a folder in the desktop's file manager.
    virtual bool OpenFolder(const std::string& path) = 0;
    virtual bool SetClipboard(const std::string& text) = 0;
    /// The desktop's share sheet for a saved file: a small panel that offers to open its
    /// folder or copy "subject text" to the clipboard. An empty file shares the text alone.
    virtual void ShowShareSheet(const std::string& file, const std::string& subject, const std::string& text) = 0;
};

/// Whether a link may be handed to the URL handler: http or https, no spaces or control
/// characters, nothing that could read as a command-line option.
bool IsOpenableUrl(const std::string& url);

}  // namespace lb
