// The content reader: JSON files with "base" inheritance, read field by field and
// built into objects. Anything malformed must be a ContentError; any other
// exception, a crash or a hang is a finding.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace lb {
namespace {
// Reads a little of everything, as the game's components do.
class Probe : public Component {
public:
    LB_COMPONENT(Probe)
    void Load(const ContentReader& r) override {
        r.Float("f", 0);
        r.FloatIn("range", 0, -1, 1);
        r.Int("i", 0);
        r.Bool("b", false);
        r.String("s");
        r.Vector2("v2");
        r.Vector3("v3");
        r.Rotation("rot");
        r.ColorValue("color");
        r.Colors("colors");
        r.Curve("curve");
        r.Floats("floats");
        r.Ints("ints");
        r.Strings("strings");
        r.ObjectAt("target");
        r.ObjectsAt("targets");
        r.TemplateRef("next");
        for (const auto& c : r.Objects("items")) c.Int("id", 0);
        if (r.Has("child") && r.At("child").is_object()) r.Child("child").Float("f", 0);
    }
};
LB_REGISTER_COMPONENT(Probe);

const std::string& Root() {
    static const std::string dir = [] {
        // A RAM disk when there is one: every run writes files.
        std::string tmpl = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/lb-fuzz-content-XXXXXX"
                                                                     : "/tmp/lb-fuzz-content-XXXXXX";
        std::string d = mkdtemp(tmpl.data());
        std::filesystem::create_directories(d + "/t");
        return d;
    }();
    return dir;
}
}  // namespace
}  // namespace lb

// The input is up to four files t/0 .. t/3, separated by "\n--\n"; they may name
// each other as "base", "template" or "next".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lb;
    Log::SetLevel(LogLevel::Off);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < 4; ++i) {
        const size_t cut = rest.find("\n--\n");
        const std::string file = Root() + "/t/" + std::to_string(i) + ".json";
        if (rest.empty() && i > 0) {
            std::filesystem::remove(file);
            continue;
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 4);
    }
    Content::SetRoot(Root());
    try {
        CheckTemplates("t/0");
        Scene scene;
        scene.Instantiate(Content::GetTemplate("t/0"));
        scene.RunFrames(1);
    } catch (const ContentError&) {
    }
    return 0;
}
