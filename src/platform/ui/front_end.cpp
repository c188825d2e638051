/*
 * Runs the game's main loop around a rendering backend: each RunFrame reads input, advances the
 * scene once, draws it and presents the result. Create chooses a window, an offscreen renderer or
 * no backend at all, Init prepares a scene, and Run repeats RunFrame until it returns false.
 * Drawing takes place in the callback given to scene.Frame, where screenshots are read back after
 * the scene is drawn and before toasts are added. With no backend the scene still advances and the
 * callback returns at once. The frame timings in stats_ are gathered partly in Draw and partly in
 * RunFrame.
 */
#include "platform/ui/front_end.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/device/user_dirs.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/render/assets.h"
#include "platform/render/backend.h"
#include "platform/render/components.h"
#include "platform/render/draw_list.h"
#include "platform/render/world_drawer.h"
#include "platform/ui/toast.h"
#include "platform/ui/ui_system.h"

namespace lb {

namespace {
// The steady clock never jumps when the system time is changed. Its starting point is arbitrary,
// so only differences between two readings mean anything.
double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// Longest step taken from real time: after a two-second stall the game moves on by 0.1 s, not by 2
// s.
constexpr double kMaxFrameSeconds = 0.1;
/// Set while the program loads, so the first frame's log line tells the start-up time.
const double kProgramStart = NowSeconds();
}  // namespace

bool FrontEndOptions::Parse(int argc, char** argv, FrontEndOptions& o, std::vector<std::string>* rest,
                            std::string* error) {
    // Options read before the bad one keep their new values in `o`.
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves `i` past it, so the loop does not see it again;
        // null when there is none.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--window") {
            const char* v = value();
            int w = 0, h = 0;
            char x = 0;
            // "1280x720" has to yield all three parts, and both sides must lie between 64 and
            // 16384 inclusive.
            if (!v || std::sscanf(v, "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
                w > 16384 || h > 16384)
                return fail("--window: expected WIDTHxHEIGHT, e.g. 1280x720");
            o.width = w;
            o.height = h;
        } else if (a == "--screenshot") {
            const char* v = value();
            if (!v || !*v) return fail("--screenshot: expected a file name");
            o.screenshotPath = v;
        } else if (a == "--at") {
            const char* v = value();
            char* end = nullptr;
            double s = v ? std::strtod(v, &end) : -1;
            // `end == v` means no number was found, and a nonzero `*end` means text was left over,
            // as in "5s".
            if (!v || end == v || *end || s < 0) return fail("--at: expected seconds of game time (>= 0)");
            o.screenshotAt = static_cast<float>(s);
        } else if (rest) {
            // An unknown argument is not an error here; it is passed on, or dropped if the caller
            // gave no list.
            rest->push_back(a);
        }
    }
    return true;
}

std::unique_ptr<FrontEnd> FrontEnd::Create(const FrontEndOptions& options) {
    // The constructor is private, so make_unique cannot be used.
    std::unique_ptr<FrontEnd> fe(new FrontEnd());
    fe->options_ = options;
    fe->fullscreen_ = options.fullscreen;
    // Screenshots taken the same way every time: one fixed step per frame.
    if (!options.screenshotPath.empty()) fe->options_.fixedStep = true;
    // A headless run that needs no pictures keeps a null backend, which the other methods check
    // for before drawing.
    if (options.headless) {
        if (!options.screenshotPath.empty() || options.offscreen) {
            fe->backend_ = CreateCpuOffscreenBackend(options.width, options.height, Assets::Atlas());
            if (!fe->backend_) return nullptr;
        }
    } else {
        WindowOptions w;
        w.title = options.title;
        w.width = options.width;
        w.height = options.height;
        w.fullscreen = options.fullscreen;
        w.vsync = options.vsync;
        w.hidden = options.hidden;
        w.renderer = options.renderer;
        fe->sdlInput_ = SdlInput::Create();
        fe->backend_ = CreateWindowBackend(w, Assets::Atlas());
        if (!fe->backend_) return nullptr;
    }
    fe->list_ = std::make_unique<DrawList>();
    fe->overlay_ = std::make_unique<DrawList>();
    return fe;
}

// The explicit resets are needed because sdlInput_ is declared after backend_ and would otherwise
// be destroyed first.
FrontEnd::~FrontEnd() {
    // The renderer goes before SDL's event subsystem shuts down.
    backend_.reset();
    sdlInput_.reset();
}

bool FrontEnd::HasWindow() const { return backend_ && backend_->WindowId() != 0; }

void FrontEnd::SyncScreen(Scene& scene) {
    // The requested size stands in for the screen size when there is no backend to ask.
    int w = options_.width, h = options_.height;
    if (backend_) backend_->OutputSize(w, h);
    Display& d = Display::Of(scene);
    d.width = w;
    d.height = h;
    if (InputSystem* in = InputSystem::Of(scene)) in->SetScreenSize(w, h);
}

bool FrontEnd::Init(Scene& scene) {
    UISystem::Install(scene);
    SyncScreen(scene);
    // Makes the next frame use the nominal step, so time spent loading or in an earlier scene is
    // not played as game time.
    lastTime_ = -1;
    return true;
}

void FrontEnd::Draw(Scene& scene) {
    if (!backend_) return;
    auto t0 = NowSeconds();
    int w = 0, h = 0;
    backend_->OutputSize(w, h);
    Camera* cam = Camera::Main(scene);
    DrawList& list = *list_;
    list.Clear();
    list.premultiplied = backend_->Premultiplied();
    WorldDrawer::DrawBackdrop(scene, w, h, list);
    UISystem* ui = UISystem::Of(scene);
    if (ui) ui->Draw(list, true);
    WorldDrawer::DrawWorld(scene, cam, w, h, list);
    if (ui) ui->Draw(list, false);
    auto t1 = NowSeconds();
    // The list is complete before the backend is touched, which keeps building time and rendering
    // time apart. Without a camera a fixed colour fills the screen.
    backend_->Clear(cam ? cam->backgroundColor : Color::Bytes(30, 34, 48));
    backend_->Draw(list);
    stats_.drawCalls = backend_->DrawCalls();
    stats_.triangles = list.TriangleCount();
    // RunFrame later replaces buildMs with its own figure and adds the present time to renderMs,
    // so the value set here is final only when Draw is called directly.
    stats_.buildMs += (t1 - t0) * 1000.0;
    stats_.renderMs = (NowSeconds() - t1) * 1000.0;
}

bool FrontEnd::RunFrame(Scene& scene) {
    const double frameStart = NowSeconds();
    // The lower bound of 1 prevents a division by zero; a target of 60 gives a step of about 16.7
    // ms.
    const float step = 1.0f / static_cast<float>(std::max(1, scene.time.targetFrameRate));
    float dt = step;
    // Real elapsed time counts only with a backend and an earlier frame to measure from. A run
    // without a backend always takes the nominal step, however fast the loop turns.
    if (!options_.fixedStep && backend_ && lastTime_ >= 0)
        dt = static_cast<float>(std::min(kMaxFrameSeconds, frameStart - lastTime_));
    lastTime_ = frameStart;

    SyncScreen(scene);
    InputSystem* in = InputSystem::Of(scene);
    if (sdlInput_ && in) {
        const Display& d = Display::Of(scene);
        sdlInput_->Pump(*in, d.width, d.height);
    }

    stats_ = {};
    bool stop = false;
    scene.Frame(dt, [&] {
        if (!backend_) return;
        Draw(scene);
        if (!requestedShot_.empty()) {
            if (!SaveScreenshot(requestedShot_)) screenshotFailed_ = true;
            // Cleared even if saving failed, so each request is tried once.
            requestedShot_.clear();
        }
        const double clock = options_.screenshotRealTime ? scene.time.unscaledTime : scene.time.time;
        // The small allowance covers rounding in the summed steps: a clock at 0.9999995 already
        // counts as 1 second. screenshotDone_ prevents a second shot if the caller keeps running
        // frames.
        if (!options_.screenshotPath.empty() && !screenshotDone_ && clock + 1e-6 >= options_.screenshotAt) {
            screenshotDone_ = true;
            screenshotFailed_ = !SaveScreenshot(options_.screenshotPath);
            stop = true;
        }
        if (in && in->GetKeyDown(Key::F12)) SaveUserScreenshot(scene);
        // Drawn in a second pass after the screenshots, so notices never appear in the saved
        // pictures.
        if (const Toast* toast = scene.GetSystem<Toast>(); toast && toast->Visible()) {
            overlay_->Clear();
            overlay_->premultiplied = backend_->Premultiplied();
            int w = 0, h = 0;
            backend_->OutputSize(w, h);
            toast->Draw(*overlay_, w, h);
            backend_->Draw(*overlay_);
        }
        double t = NowSeconds();
        backend_->Present();
        stats_.renderMs += (NowSeconds() - t) * 1000.0;
        if (!firstFrameShown_) {
            firstFrameShown_ = true;
            // Processor time too: on a busy machine the wall time mostly measures the others.
            const double cpu = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
            Log::Info(Log::Cat("front end: first frame after ", static_cast<int>((NowSeconds() - kProgramStart) * 1000),
                               " ms (", static_cast<int>(cpu * 1000), " ms of processor time)"));
        }
    });
    // Whatever was not rendering counts as building: a 16 ms frame with 4 ms of rendering gives 12
    // ms, including input and any screenshot writing.
    stats_.buildMs = (NowSeconds() - frameStart) * 1000.0 - stats_.renderMs;

    if (in) {
        if (in->QuitRequested()) return false;
        if (in->GetKeyDown(Key::F11) || (in->GetKeyDown(Key::Return) && (in->GetKey(Key::LeftAlt) || in->GetKey(Key::RightAlt)))) {
            // The current mode is tracked here; options_.fullscreen keeps the mode the program
            // started in.
            fullscreen_ = !fullscreen_;
            if (backend_) backend_->SetFullscreen(fullscreen_);
        }
    }
    if (stop) return false;
    // Without vsync (software renderers) keep to the target frame rate.
    if (HasWindow() && !options_.fixedStep) {
        // Sleeps for what is left of the step, less half a millisecond because sleeps tend to
        // overrun. With a 16.7 ms step and 6 ms used, that is about 10.2 ms; if presenting already
        // waited for the display, little or nothing remains.
        double left = step - (NowSeconds() - frameStart) - 0.0005;
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
    return true;
}

int FrontEnd::Run(Scene& scene) {
    while (RunFrame(scene)) {
    }
    return screenshotFailed_ ? 1 : 0;
}

// A failure here is shown to the player but leaves screenshotFailed_ alone, so it does not change
// the exit code of Run.
void FrontEnd::SaveUserScreenshot(Scene& scene) {
    std::string dir = Device::PicturesDir(options_.dataDir);
    std::error_code ec;
    // The error code overload does not throw on a file system error; a directory that could not be
    // made shows up when the PNG cannot be written.
    std::filesystem::create_directories(dir, ec);
    std::string path = Device::NewScreenshotPath(dir);
    if (SaveScreenshot(path)) Toast::Of(scene).Show("Screenshot saved: " + path);
    else Toast::Of(scene).Show("Screenshot failed: cannot write " + path);
}

bool FrontEnd::ReadScreen(Image& out) { return backend_ && backend_->ReadPixels(out); }

bool FrontEnd::SaveScreenshot(const std::string& path) {
    Image img;
    if (!ReadScreen(img)) {
        Log::Error("front end: nothing to take a screenshot of (no renderer)");
        return false;
    }
    if (!WritePng(img, path)) {
        Log::Error(Log::Cat("front end: cannot write ", path));
        return false;
    }
    Log::Info(Log::Cat("front end: screenshot ", img.w, "x", img.h, " written to ", path));
    return true;
}

}  // namespace lb
