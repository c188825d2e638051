/*
 * Converts keys and pad buttons to and from text. Letters, digits and F keys are computed from
 * their place in the Key enum, and the other keys come from one table that serves both directions.
 * KeyLabel builds on KeyName but is for display only: KeyFromName does not read "Esc" or the
 * arrows back.
 */
#include "platform/input/key_names.h"

#include <cctype>
#include <iterator>
#include <string>

namespace lb {

namespace {
struct Named {
    const char* name;
    Key key;
};
// Names must be lower case here, because KeyFromName lowers its input before comparing; KeyName
// restores the capitals.
constexpr Named kNames[] = {
    {"left", Key::Left},          {"right", Key::Right},          {"up", Key::Up},
    {"down", Key::Down},          {"space", Key::Space},          {"return", Key::Return},
    {"escape", Key::Escape},      {"tab", Key::Tab},              {"backspace", Key::Backspace},
    {"delete", Key::Delete},      {"left shift", Key::LeftShift}, {"right shift", Key::RightShift},
    {"left ctrl", Key::LeftCtrl}, {"right ctrl", Key::RightCtrl}, {"left alt", Key::LeftAlt},
    {"right alt", Key::RightAlt}, {"-", Key::Minus},              {"=", Key::Equals},
    {",", Key::Comma},            {".", Key::Period},             {"/", Key::Slash},
};

constexpr std::string_view kPadNames[] = {"A",         "B",          "X",           "Y",           "Back",
                                          "Guide",     "Start",      "LeftStick",   "RightStick",  "LeftShoulder",
                                          "RightShoulder", "DpadUp", "DpadDown",    "DpadLeft",    "DpadRight"};
// Names are looked up by enum value. This checks only the count, so the order must be kept in step
// with PadButton by hand.
static_assert(std::size(kPadNames) == static_cast<size_t>(PadButton::Count));
}  // namespace

Key KeyFromName(std::string_view name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Relies on A to Z being consecutive in Key: "c" gives Key::A + 2. The digits and F keys below
    // need the same.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
        return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Num0) + (n[0] - '0'));
    // "f12" builds 1, then 1 * 10 + 2 = 12, and gives Key::F1 + 11. A plain "f" was already taken
    // as a letter.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {  // F1 to F12: a longer number would overflow
        int f = 0;
        for (size_t i = 1; i < n.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(n[i]))) {
                // A non-digit makes the range check fail, and the name goes on to the table.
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

std::string KeyName(Key k) {
    const int v = static_cast<int>(k);
    if (k >= Key::A && k <= Key::Z) return std::string(1, static_cast<char>('A' + (v - static_cast<int>(Key::A))));
    if (k >= Key::Num0 && k <= Key::Num9)
        return std::string(1, static_cast<char>('0' + (v - static_cast<int>(Key::Num0))));
    if (k >= Key::F1 && k <= Key::F12) return "F" + std::to_string(v - static_cast<int>(Key::F1) + 1);
    for (const Named& n : kNames) {
        if (n.key != k) continue;
        // Title case, as SDL shows them: "Left Shift".
        std::string s = n.name;
        for (size_t i = 0; i < s.size(); ++i)
            if (i == 0 || s[i - 1] == ' ') s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        return s;
    }
    return "";
}

std::string KeyLabel(Key k) {
    switch (k) {
        case Key::Escape: return "Esc";
        case Key::Left: return "\u2190";
        case Key::Right: return "\u2192";
        case Key::Up: return "\u2191";
        case Key::Down: return "\u2193";
        default: return KeyName(k);
    }
}

std::string_view PadButtonName(PadButton b) {
    size_t i = static_cast<size_t>(b);
    return i < std::size(kPadNames) ? kPadNames[i] : std::string_view();
}

// The match is exact, including case, and out is left untouched when nothing matches.
bool PadButtonFromName(std::string_view name, PadButton& out) {
    for (size_t i = 0; i < std::size(kPadNames); ++i)
        if (kPadNames[i] == name) {
            out = static_cast<PadButton>(i);
            return true;
        }
    return false;
}

}  // namespace lb
