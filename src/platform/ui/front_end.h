// The application's window and loop: opens the SDL window (or none), feeds SDL's
// events to the input system, runs one scene frame per window frame and draws
// backdrop, background UI, world and overlay UI. Headless runs use the same scene
// and systems with no window; an offscreen renderer can still take screenshots.
//
//   FrontEndOptions opt;
//   FrontEndOptions::Parse(argc, argv, opt, &rest, &error);
//   auto fe = FrontEnd::Create(opt);
//   fe->Init(scene);                  // input + UI systems, display size
//   ... build the scene ...
//   return fe->Run(scene);            // until the window closes or the screenshot is written
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/art/image.h"
#include "platform/render/backend.h"

namespace lb {

class Scene;
class RenderBackend;
class InputSystem;
class UISystem;
class SdlInput;
class DrawList;

struct FrontEndOptions {
    bool headless = false;  ///< no window, no drawing (unless a screenshot is asked for: offscreen)
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;    ///< open the window hidden (benchmarks)
    RendererChoice renderer = RendererChoice::Auto;  ///< who draws the window
    /// Each frame advances exactly one 1/targetFrameRate step: reproducible runs and screenshots.
    bool fixedStep = false;
    /// Headless but drawing into an offscreen renderer (screenshots on request).
    bool offscreen = false;
    std::string screenshotPath;  ///< write a PNG of the screen and stop ...
    float screenshotAt = 0;      ///< ... once this much game time has passed
    bool screenshotRealTime = false;  ///< count screenshotAt in real seconds (game time may be held)
    std::string title = "Line Brawl";
    /// Where F12 screenshots go when the desktop has no pictures folder.
    std::string dataDir = ".";

    /// Reads --headless, --fullscreen, --window WxH, --no-vsync, --fixed-step,
    /// --screenshot FILE and --at SECONDS; other arguments go to `rest` in order.
    /// False with a message for a malformed value.
    static bool Parse(int argc, char** argv, FrontEndOptions& out, std::vector<std::string>* rest,
                      std::string* error);
};

struct FrameStats {
    int drawCalls = 0;
    size_t triangles = 0;
    double buildMs = 0;   ///< scene frame plus draw list
    double renderMs = 0;  ///< backend drawing and present
};

class FrontEnd {
public:
    /// Null (logged) when a window was wanted and none could be opened.
    static std::unique_ptr<FrontEnd> Create(const FrontEndOptions& options);
    ~FrontEnd();

    /// Adds the input and UI systems to the scene and gives it the screen size.
    bool Init(Scene& scene);
    /// One frame: events, scene.Frame(dt, draw), present. False once the window was closed
    /// or the screenshot has been written.
    bool RunFrame(Scene& scene);
    /// Frames until RunFrame says stop. Returns 0, or 1 when the screenshot could not be written.
    int Run(Scene& scene);
    /// Draws the scene as it stands into the backend without advancing it.
    void Draw(Scene& scene);
    /// PNG of what was drawn last.
    bool SaveScreenshot(const std::string& path);
    /// Writes a PNG of the next frame drawn, before it is presented; the run goes on.
    void RequestScreenshot(const std::string& path) { requestedShot_ = path; }
    bool ReadScreen(Image& out);

    bool HasWindow() const;
    bool Draws() const { return backend_ != nullptr; }
    const FrontEndOptions& Options() const { return options_; }
    const FrameStats& LastFrame() const { return stats_; }
    RenderBackend* Backend() { return backend_.get(); }
    bool ScreenshotFailed() const { return screenshotFailed_; }

private:
    FrontEnd() = default;
    void SyncScreen(Scene& scene);
    /// F12: the frame just drawn into the pictures folder, with a toast naming the file.
    void SaveUserScreenshot(Scene& scene);

    FrontEndOptions options_;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<SdlInput> sdlInput_;
    std::unique_ptr<DrawList> list_;
    std::unique_ptr<DrawList> overlay_;  ///< toasts: drawn after screenshots are read
    FrameStats stats_;
    double lastTime_ = -1;
    bool screenshotDone_ = false;
    bool firstFrameShown_ = false;
    bool screenshotFailed_ = false;
    std::string requestedShot_;
    bool fullscreen_ = false;
};

}  // namespace lb
