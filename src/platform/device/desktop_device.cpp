/*
 * Serves the game's device requests on a Linux desktop through environment variables, spawned
 * processes, SDL and a UI panel. Spawned helpers are not waited for: their process ids go into a
 * list that is swept at each spawn, in the frame loop and on destruction. Requests that return a
 * value report failure as false or an empty string. One share sheet is tracked at a time, and its
 * buttons call back into this object.
 */
#include "platform/device/desktop_device.h"

#include <SDL.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/art/image.h"
#include "platform/ui/widgets.h"

extern char** environ;

namespace lb {

namespace {
constexpr const char* kShareSheetTemplate = "ui/share_sheet";

// An unset variable reads as empty; building a std::string from the null pointer would be
// undefined.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

DesktopDevice::DesktopDevice(Scene& scene) : scene_(scene) {}

// Reap does not block, so a helper still running may outlive this object.
DesktopDevice::~DesktopDevice() { Reap(); }

std::string DesktopDevice::XdgDir(const char* envName, const char* homeFallback) {
    // Relative XDG paths are invalid and must be ignored.
    if (std::string xdg = Env(envName); !xdg.empty() && xdg.front() == '/') return xdg + "/linebrawl";
    std::string home = Env("HOME");
    // Without HOME the password database supplies the directory; if that fails too, the result is
    // empty.
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    if (home.empty()) return "";
    return home + "/" + homeFallback + "/linebrawl";
}

std::string DesktopDevice::CacheDir() {
    std::string dir = XdgDir("XDG_CACHE_HOME", ".cache");
    if (dir.empty()) return "";
    // With an error_code the call reports failure instead of throwing; a folder that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::Error(Log::Cat("device: cannot create ", dir, ": ", ec.message()));
        return "";
    }
    return dir;
}

std::string DesktopDevice::ConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }

bool DesktopDevice::SaveScreenPng(const std::string& path) {
    if (!reader_) return false;
    Image img;
    if (!reader_(img) || img.Empty()) return false;
    return WritePngRgb(img, path);
}

bool WritePngRgb(const Image& img, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!EncodePngRgb(img, bytes)) return false;
    // Written beside and renamed, so a reader never sees half a picture.
    const std::string tmp = path + ".part";
    {
        // The inner block closes the stream, which flushes its buffer before the rename.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return false;
    }
    std::error_code ec;
    // The temporary file lies in the same folder as the target, and the rename replaces an
    // existing picture.
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

bool DesktopDevice::Spawn(const std::vector<std::string>& args) {
    Reap();
    std::vector<char*> argv;
    // argv borrows the strings of args, which outlive the call. args must not be empty, since
    // argv[0] names the program, looked up on PATH.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so strerror takes rc and not errno.
    if (rc != 0) {
        Log::Error(Log::Cat("device: cannot start ", args[0], ": ", std::strerror(rc)));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DesktopDevice::Reap() {
    // waitpid gives 0 while the child runs, its id once collected and -1 on error; both nonzero
    // cases leave the list. Collecting finished children keeps them from staying as zombies.
    std::erase_if(children_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool DesktopDevice::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Error(Log::Cat("device: not an http(s) link, not opened: ", url));
        return false;
    }
    return Spawn({"xdg-open", url});
}

bool DesktopDevice::OpenFolder(const std::string& path) {
    // An absolute path cannot be mistaken for an option of xdg-open.
    if (path.empty() || path.front() != '/') return false;
    return Spawn({"xdg-open", path});
}

bool DesktopDevice::SetClipboard(const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

void DesktopDevice::ShowShareSheet(const std::string& file, const std::string& subject, const std::string& text) {
    if (GameObject* old = sheet_.Get()) scene_.Destroy(old);
    GameObject* sheet = scene_.Instantiate(Content::GetTemplate(kShareSheetTemplate));
    sheet->DontDestroyOnLoad();
    sheet_ = sheet;
    const std::string folder = std::filesystem::path(file).parent_path().string();
    const std::string link = subject.empty() ? text : subject + " " + text;
    // Without a file it is a sheet for the link alone.
    for (const char* path : {"Panel/Title", "Panel/File", "Panel/OpenFolder"})
        if (GameObject* g = sheet->Find(path)) g->SetActive(!file.empty());
    if (GameObject* g = sheet->Find("Panel/LinkTitle")) g->SetActive(file.empty());
    // With no file the folder button is hidden, so the copy button moves to x 0 and keeps its
    // height.
    if (GameObject* g = sheet->Find("Panel/CopyLink"); g && file.empty()) {
        Vec3 p = g->transform().LocalPosition();
        g->transform().SetLocalPosition({0, p.y, p.z});
    }
    if (GameObject* g = sheet->Find("Panel/File"))
        if (auto* l = g->GetComponent<UILabel>()) l->SetText(file);
    // The handlers run after this function has returned, so they capture folder and link by value.
    // A missing child or component is skipped.
    auto button = [&](const char* path, std::function<void()> fn) {
        if (GameObject* g = sheet->Find(path))
            if (auto* b = g->GetComponent<UIButton>()) b->onClick.Subscribe(this, std::move(fn));
    };
    button("Panel/OpenFolder", [this, folder] { OpenFolder(folder); });
    button("Panel/CopyLink", [this, link] { SetClipboard(link); });
    button("Panel/Close", [this] {
        if (GameObject* g = sheet_.Get()) scene_.Destroy(g);
    });
}

void DesktopDevice::LateFrame(Scene&) {
    if (!children_.empty()) Reap();
}

}  // namespace lb
