/*
 * Keeps one table of keys and a pad button per action, built from content defaults and the
 * player's stored entries, and answers input queries from it. Defaults() builds and checks the
 * whole table; Load() starts from it and Save() compares against it, so both depend on the same
 * content. BindKey() and BindPad() change only the table in memory, so a caller that wants a
 * change stored must call Save() afterwards. Refusing a key or button that is taken rests on
 * ActionOfKey() and ActionOfPad(), which scan the table and return Count when nobody holds it.
 */
#include "control/control_bindings.h"

#include <algorithm>
#include <sstream>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/input/key_names.h"
#include "platform/store/prefs.h"

namespace lb {

namespace {
// Indexed by the value of ControlAction, so the order must match the enum; the assertion below
// compares only the counts. The names also form the store keys, so renaming one leaves a player's
// saved entry unread.
constexpr std::string_view kActionNames[] = {"RunLeft", "RunRight", "Jump",   "Attack",
                                             "Heal",    "Immortal", "Freeze", "Pause"};
static_assert(std::size(kActionNames) == kControlActions);

constexpr const char* kContent = "control/bindings";
// An action's name is appended to these, giving store keys such as "BindKeysJump" and
// "BindPadJump".
const std::string kKeysPrefix = "BindKeys";
const std::string kPadPrefix = "BindPad";
// Between the keys of one stored entry; "," and " " are parts of key names.
constexpr char kSeparator = '|';

// Key::None is refused too, because it is what KeyFromName() yields for an unknown name.
bool Reserved(Key k) { return k == Key::None || k == Key::F11 || k == Key::F12; }

std::string JoinKeys(const std::vector<Key>& keys) {
    std::string s;
    for (Key k : keys) {
        if (!s.empty()) s += kSeparator;
        s += KeyName(k);
    }
    return s;
}

// The reverse of JoinKeys(): "Up|W" becomes two keys. Names that are not recognised are skipped
// instead of failing, so one bad name does not cost the rest of the entry.
std::vector<Key> SplitKeys(const std::string& s) {
    std::vector<Key> keys;
    std::stringstream in(s);
    std::string name;
    while (std::getline(in, name, kSeparator))
        if (Key k = KeyFromName(name); k != Key::None) keys.push_back(k);
    return keys;
}

ControlAction ActionFromName(std::string_view name) {
    for (size_t i = 0; i < kControlActions; ++i)
        if (kActionNames[i] == name) return static_cast<ControlAction>(i);
    return ControlAction::Count;
}
}  // namespace

std::string_view ControlActionName(ControlAction a) {
    size_t i = static_cast<size_t>(a);
    return i < kControlActions ? kActionNames[i] : std::string_view("?");
}

ControlBindings ControlBindings::Defaults() {
    ControlBindings b;
    std::array<bool, kControlActions> seen{};
    const auto& json = Content::Json(kContent);
    ContentReader root(json, std::string(kContent) + ".json", "");
    std::vector<ContentReader> list = root.Objects("actions");
    for (size_t i = 0; i < list.size(); ++i) {
        const ContentReader& r = list[i];
        ControlAction a = ActionFromName(r.RequireString("action"));
        if (a == ControlAction::Count) r.Fail("action", "unknown action: " + r.RequireString("action"));
        ActionBinding& ab = b.actions_[static_cast<size_t>(a)];
        for (const std::string& name : r.Strings("keys")) {
            Key k = KeyFromName(name);
            if (k == Key::None) r.Fail("keys", "unknown key: " + name);
            // The key is looked up before it is added, so a repeat within the same action fails
            // just like one shared by two actions.
            if (b.ActionOfKey(k) != ControlAction::Count) r.Fail("keys", "key used twice: " + name);
            ab.keys.push_back(k);
        }
        if (!PadButtonFromName(r.RequireString("pad"), ab.pad)) r.Fail("pad", "unknown button: " + r.RequireString("pad"));
        seen[static_cast<size_t>(a)] = true;
    }
    // Each action needs its own entry, since one left out would silently keep the empty key list
    // and the initial pad button of ActionBinding.
    for (size_t i = 0; i < kControlActions; ++i)
        if (!seen[i]) root.Fail("actions", "no entry for " + std::string(kActionNames[i]));
    return b;
}

ControlBindings ControlBindings::Load(const KeyValueStore& store) {
    ControlBindings b = Defaults();
    for (size_t i = 0; i < kControlActions; ++i) {
        const auto a = static_cast<ControlAction>(i);
        const std::string name(kActionNames[i]);
        if (store.HasKey(kKeysPrefix + name)) {
            std::vector<Key> keys = SplitKeys(store.GetString(kKeysPrefix + name, ""));
            // A stored key another action already has (an edited store) is left out.
            std::erase_if(keys, [&](Key k) {
                ControlAction h = b.ActionOfKey(k);
                return Reserved(k) || (h != ControlAction::Count && h != a);
            });
            // When no stored key survives the filter, the default keys stay, so a damaged entry
            // cannot leave the action without a key.
            if (!keys.empty()) b.actions_[i].keys = keys;
        }
        if (store.HasKey(kPadPrefix + name)) {
            PadButton p;
            if (PadButtonFromName(store.GetString(kPadPrefix + name, ""), p)) {
                ControlAction h = b.ActionOfPad(p);
                if (h == ControlAction::Count || h == a) b.actions_[i].pad = p;
            }
        }
    }
    return b;
}

// Only the store changes here; a ControlBindings already in memory keeps its table until it is
// replaced.
void ControlBindings::ResetStored(KeyValueStore& store) {
    for (std::string_view n : kActionNames) {
        store.DeleteKey(kKeysPrefix + std::string(n));
        store.DeleteKey(kPadPrefix + std::string(n));
    }
}

void ControlBindings::Save(KeyValueStore& store) const {
    const ControlBindings d = Defaults();
    for (size_t i = 0; i < kControlActions; ++i) {
        const std::string name(kActionNames[i]);
        // The comparison includes the order of the keys. Deleting an entry equal to the default,
        // instead of storing it, lets the action follow later changes to the content.
        if (actions_[i].keys != d.actions_[i].keys) store.SetString(kKeysPrefix + name, JoinKeys(actions_[i].keys));
        else store.DeleteKey(kKeysPrefix + name);
        if (actions_[i].pad != d.actions_[i].pad) store.SetString(kPadPrefix + name, PadButtonName(actions_[i].pad));
        else store.DeleteKey(kPadPrefix + name);
    }
}

ControlAction ControlBindings::ActionOfKey(Key k) const {
    for (size_t i = 0; i < kControlActions; ++i)
        if (std::find(actions_[i].keys.begin(), actions_[i].keys.end(), k) != actions_[i].keys.end())
            return static_cast<ControlAction>(i);
    return ControlAction::Count;
}

ControlAction ControlBindings::ActionOfPad(PadButton b) const {
    for (size_t i = 0; i < kControlActions; ++i)
        if (actions_[i].pad == b) return static_cast<ControlAction>(i);
    return ControlAction::Count;
}

BindResult ControlBindings::BindKey(ControlAction a, Key key) {
    BindResult r;
    // Count must be turned away first, because it would index one past the end of actions_.
    if (a == ControlAction::Count || Reserved(key)) {
        r.status = BindResult::Status::Reserved;
        return r;
    }
    ControlAction holder = ActionOfKey(key);
    if (holder != ControlAction::Count && holder != a) {
        r.status = BindResult::Status::InUse;
        r.holder = holder;
        return r;
    }
    // Replaces the whole list: if Jump has Up, W and Space, binding W to Jump again succeeds and
    // leaves W alone.
    actions_[static_cast<size_t>(a)].keys = {key};
    return r;
}

BindResult ControlBindings::BindPad(ControlAction a, PadButton button) {
    BindResult r;
    if (a == ControlAction::Count) {
        // Reserved is reported here only for an invalid action; unlike keys, no pad button is held
        // back.
        r.status = BindResult::Status::Reserved;
        return r;
    }
    ControlAction holder = ActionOfPad(button);
    if (holder != ControlAction::Count && holder != a) {
        r.status = BindResult::Status::InUse;
        r.holder = holder;
        return r;
    }
    actions_[static_cast<size_t>(a)].pad = button;
    return r;
}

bool ControlBindings::Held(const InputSystem& in, ControlAction a) const {
    // Of() does not check its index, so the action must be a real one, not Count.
    const ActionBinding& b = Of(a);
    for (Key k : b.keys)
        if (in.GetKey(k)) return true;
    return in.GetPadButton(b.pad);
}

bool ControlBindings::Pressed(const InputSystem& in, ControlAction a) const {
    const ActionBinding& b = Of(a);
    // Each key is asked for its own press, so a second key of the action counts even while the
    // first is still held.
    for (Key k : b.keys)
        if (in.GetKeyDown(k)) return true;
    return in.GetPadButtonDown(b.pad);
}

std::string ControlBindings::Describe() const {
    std::string out;
    for (size_t i = 0; i < kControlActions; ++i) {
        std::string keys;
        for (Key k : actions_[i].keys) {
            if (!keys.empty()) keys += ", ";
            keys += KeyName(k);
        }
        std::string line = "  " + std::string(kActionNames[i]);
        // Pads the name to column 14, or by a single space if it is longer: "  RunLeft" has 9
        // characters and gets 5 spaces. The keys are padded to column 36 the same way, so long
        // text shifts the columns but never runs together.
        line.resize(std::max<size_t>(line.size() + 1, 14), ' ');
        line += keys;
        line.resize(std::max<size_t>(line.size() + 1, 36), ' ');
        out += line + std::string(PadButtonName(actions_[i].pad)) + "\n";
    }
    return out;
}

std::string DescribeBindResult(const BindResult& r, std::string_view what) {
    switch (r.status) {
        case BindResult::Status::Bound: return std::string(what) + " bound";
        case BindResult::Status::InUse:
            return std::string(what) + " is already used for " + std::string(ControlActionName(r.holder));
        case BindResult::Status::Reserved: return std::string(what) + " cannot be bound";
    }
    // Reached only by a status outside the enum, as the three listed ones return above.
    return {};
}

}  // namespace lb
