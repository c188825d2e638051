// F12 in a real window: SDL's own queue carries the key, the front end writes the frame into
// the pictures folder and a toast names the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/input/sdl_input.h"
#include "platform/ui/front_end.h"
#include "platform/ui/toast.h"

namespace lb {
namespace {

namespace fs = std::filesystem;

TEST(DesktopKeys, F12WritesAScreenshotIntoThePicturesFolderAndNamesIt) {
    fs::path dir = fs::temp_directory_path() / ("lb_pictures_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ::setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
    FrontEndOptions o;
    o.width = 320;
    o.height = 180;
    o.hidden = true;
    o.vsync = false;
    o.fixedStep = true;
    auto fe = FrontEnd::Create(o);
    if (!fe) GTEST_SKIP() << "no window";
    Scene scene(1);
    fe->Init(scene);
    SdlInput::DiscardPending();
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = Key::F12;
    ASSERT_TRUE(SdlInput::PushToSdl(e, o.width, o.height));
    ASSERT_TRUE(fe->RunFrame(scene));

    std::vector<fs::path> shots;
    for (auto& f : fs::directory_iterator(dir)) shots.push_back(f.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_GT(fs::file_size(shots[0]), 0u);
    const Toast* toast = scene.GetSystem<Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->Visible());
    EXPECT_NE(toast->Text().find(shots[0].filename().string()), std::string::npos) << toast->Text();
    ::unsetenv("XDG_PICTURES_DIR");
    fs::remove_all(dir);
}

TEST(DesktopKeys, APluggedInPadGetsAToastWithItsNameAndAnswersOnItsOwn) {
    Scene scene(1);
    UISystem::Install(scene);
    InputSystem* in = InputSystem::Of(scene);
    in->InjectPadAdded(1, "Arcade Stick");
    scene.Frame(1.0f / 60);
    const Toast* toast = scene.GetSystem<Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Text(), "Gamepad connected: Arcade Stick");
    EXPECT_TRUE(in->PadConnected(1));
    EXPECT_FALSE(in->PadConnected(0));
    // Each pad's buttons are its own (one pad per player), and all pads together still drive the overlay.
    in->InjectPadButton(PadButton::A, true, 1);
    scene.Frame(1.0f / 60);
    EXPECT_TRUE(in->GetPadButtonDown(PadButton::A, 1));
    EXPECT_FALSE(in->GetPadButton(PadButton::A, 0));
    EXPECT_TRUE(in->GetPadButton(PadButton::A));
    // The toast fades in real time, paused game or not.
    scene.time.timeScale = 0;
    for (int i = 0; i < 200; ++i) scene.Frame(1.0f / 60);
    EXPECT_FALSE(toast->Visible());
}

}  // namespace
}  // namespace lb
