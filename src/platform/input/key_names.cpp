#include "platform/input/key_names.h"

#include <cctype>
#include <string>

namespace lb {

namespace {
struct Named {
    const char* name;
    Key key;
};
constexpr Named kNames[] = {
    {"left", Key::Left},          {"right", Key::Right},          {"up", Key::Up},
    {"down", Key::Down},          {"space", Key::Space},          {"return", Key::Return},
    {"escape", Key::Escape},      {"tab", Key::Tab},              {"backspace", Key::Backspace},
    {"delete", Key::Delete},      {"left shift", Key::LeftShift}, {"right shift", Key::RightShift},
    {"left ctrl", Key::LeftCtrl}, {"right ctrl", Key::RightCtrl}, {"left alt", Key::LeftAlt},
    {"right alt", Key::RightAlt}, {"-", Key::Minus},              {"=", Key::Equals},
    {",", Key::Comma},            {".", Key::Period},             {"/", Key::Slash},
};
}  // namespace

Key KeyFromName(std::string_view name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
        return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Num0) + (n[0] - '0'));
    if (n.size() >= 2 && n[0] == 'f') {
        int f = 0;
        for (size_t i = 1; i < n.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(n[i]))) {
                f = -1;
                break;
            }
            f = f * 10 + (n[i] - '0');
        }
        if (f >= 1 && f <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + f - 1);
    }
    for (const Named& k : kNames)
        if (n == k.name) return k.key;
    return Key::None;
}

}  // namespace lb
