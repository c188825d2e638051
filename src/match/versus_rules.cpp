/*
 * Keeps the seats, looks and score of a versus match as plain data. Parse and Press fill the
 * seats, and both rely on SameDevice to keep one person's device out of two slots. Looks follow
 * the seats through Sync, which has to run after the seats change so that new slots get a colour
 * and empty ones give theirs up. EndRound feeds the score until a winner is set, after which only
 * Reset lets it count again.
 */
#include "match/versus_rules.h"

namespace lb {

namespace {
// Computer and empty seats never match, not even each other, so they may fill several slots. Pads
// match by number: pad 0 and pad 1 are two devices.
bool SameDevice(const VersusSlot& a, const VersusSlot& b) {
    if (a.seat != b.seat) return false;
    if (a.seat == VersusSeat::Keyboard1 || a.seat == VersusSeat::Keyboard2) return true;
    return a.seat == VersusSeat::Pad && a.pad == b.pad;
}
}  // namespace

// Reads into a local copy, so `out` is unchanged on failure. Entries must match exactly, without
// spaces.
bool VersusSlots::Parse(std::string_view text, VersusSlots& out, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    VersusSlots s;
    size_t start = 0;
    for (int i = 0; i < kSlots; ++i) {
        // A comma must follow each entry but the last. Three entries fail at the third, which
        // lacks one, and five fail at the fourth, which has one too many.
        size_t end = text.find(',', start);
        if ((end == std::string_view::npos) != (i == kSlots - 1))
            return fail("expected four comma-separated slots such as kb1,kb2,cpu,none");
        std::string_view e = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end + 1;
        VersusSlot slot;
        if (e == "kb1") slot.seat = VersusSeat::Keyboard1;
        else if (e == "kb2") slot.seat = VersusSeat::Keyboard2;
        else if (e == "cpu") slot.seat = VersusSeat::Computer;
        else if (e == "none") slot.seat = VersusSeat::None;
        else if (e.size() == 4 && e.substr(0, 3) == "pad" && e[3] >= '1' && e[3] <= '4') {
            slot.seat = VersusSeat::Pad;
            slot.pad = e[3] - '1';
        } else {
            return fail("slot " + std::to_string(i + 1) + ": expected kb1, kb2, pad1..pad4, cpu or none: " +
                        std::string(e));
        }
        // Slot and pad number are already in range here, so a refusal can only mean a repeated
        // device: "kb1,kb1,cpu,none" fails at slot 2.
        if (!s.Set(i, slot)) return fail("slot " + std::to_string(i + 1) + ": " + std::string(e) + " is already seated");
    }
    if (!s.Playable()) return fail("at least two slots must be taken");
    out = s;
    return true;
}

std::string VersusSlots::Name(const VersusSlot& s) {
    switch (s.seat) {
        case VersusSeat::Keyboard1: return "kb1";
        case VersusSeat::Keyboard2: return "kb2";
        case VersusSeat::Pad: return "pad" + std::to_string(s.pad + 1);
        case VersusSeat::Computer: return "cpu";
        case VersusSeat::None: break;
    }
    return "none";
}

int VersusSlots::Taken() const {
    int n = 0;
    for (const VersusSlot& s : slots_) n += s.seat != VersusSeat::None;
    return n;
}

int VersusSlots::SlotOf(VersusSeat seat, int pad) const {
    const VersusSlot want{seat, seat == VersusSeat::Pad ? pad : -1};
    for (int i = 0; i < kSlots; ++i)
        if (SameDevice(slots_[static_cast<size_t>(i)], want)) return i;
    return -1;
}

// Joining and leaving return the same kind of number, so the caller has to look at the slot to
// tell them apart. With kb1,cpu,none,none a new pad gets slot 2, and its next press returns 2
// again and frees it. A computer's slot is not taken over.
int VersusSlots::Press(VersusSeat seat, int pad) {
    if (seat == VersusSeat::None || seat == VersusSeat::Computer) return -1;
    if (int held = SlotOf(seat, pad); held >= 0) {
        slots_[static_cast<size_t>(held)] = {};
        return held;
    }
    for (int i = 0; i < kSlots; ++i) {
        if (slots_[static_cast<size_t>(i)].seat != VersusSeat::None) continue;
        slots_[static_cast<size_t>(i)] = {seat, seat == VersusSeat::Pad ? pad : -1};
        return i;
    }
    return -1;
}

bool VersusSlots::Set(int slot, VersusSlot s) {
    if (slot < 0 || slot >= kSlots) return false;
    // Other seats carry pad -1, so equal seats also compare equal as whole slots.
    if (s.seat != VersusSeat::Pad) s.pad = -1;
    if (s.seat == VersusSeat::Pad && (s.pad < 0 || s.pad > 3)) return false;
    // The slot itself is skipped, so setting the device it already holds succeeds.
    for (int i = 0; i < kSlots; ++i)
        if (i != slot && s.seat != VersusSeat::Computer && s.seat != VersusSeat::None &&
            SameDevice(slots_[static_cast<size_t>(i)], s))
            return false;
    slots_[static_cast<size_t>(slot)] = s;
    return true;
}

bool VersusLooks::Worn(const VersusSlots& slots, int slot, int color) const {
    for (int i = 0; i < VersusSlots::kSlots; ++i)
        if (i != slot && slots.At(i).seat != VersusSeat::None && At(i).color == color) return true;
    return false;
}

void VersusLooks::Sync(const VersusSlots& slots, int colors, const std::vector<int>& owned) {
    for (int i = 0; i < VersusSlots::kSlots; ++i) {
        VersusLook& l = looks_[static_cast<size_t>(i)];
        if (slots.At(i).seat == VersusSeat::None) {
            l = {};
            continue;
        }
        // A negative colour marks a newly taken slot; others keep their picks. With 4 colours,
        // slot 2 tries 2, 3, 0, 1. If all are worn it stays at -1 and the next Sync tries again.
        if (l.color < 0 && colors > 0) {
            for (int k = 0; k < colors; ++k) {
                const int c = (i + k) % colors;
                if (!Worn(slots, i, c)) {
                    l.color = c;
                    break;
                }
            }
            l.outfit = owned.empty() ? 0 : owned.front();
        }
    }
}

void VersusLooks::CycleColor(const VersusSlots& slots, int slot, int step, int colors) {
    VersusLook& l = looks_[static_cast<size_t>(slot)];
    if (slots.At(slot).seat == VersusSeat::None || colors <= 0) return;
    for (int k = 1; k < colors; ++k) {
        // C++ remainders keep the sign, hence the second wrap: from colour 0 of 4, step -1 gives
        // -1, then 3. If every other colour is worn, the slot keeps its own.
        const int c = (((l.color + step * k) % colors) + colors) % colors;
        if (!Worn(slots, slot, c)) {
            l.color = c;
            return;
        }
    }
}

void VersusLooks::CycleOutfit(int slot, int step, const std::vector<int>& owned) {
    VersusLook& l = looks_[static_cast<size_t>(slot)];
    if (owned.empty() || l.color < 0) return;
    const int n = static_cast<int>(owned.size());
    // An outfit that is not in the owned list counts as the first, so stepping starts from there.
    int at = 0;
    for (int k = 0; k < n; ++k)
        if (owned[static_cast<size_t>(k)] == l.outfit) at = k;
    l.outfit = owned[static_cast<size_t>(((at + step) % n + n) % n)];
}

bool VersusScore::RoundOver(const std::array<bool, VersusSlots::kSlots>& standing) {
    int n = 0;
    for (bool b : standing) n += b;
    return n <= 1;
}

int VersusScore::EndRound(const std::array<bool, VersusSlots::kSlots>& standing) {
    if (MatchOver()) return -1;
    ++rounds_;
    int last = -1, n = 0;
    for (int i = 0; i < VersusSlots::kSlots; ++i)
        if (standing[static_cast<size_t>(i)]) {
            last = i;
            ++n;
        }
    // Nobody standing and several standing are both draws; the round is counted but no win is
    // given.
    if (n != 1) return -1;
    // With the default of 5, the win that takes a slot from 4 to 5 also decides the match.
    if (++wins_[static_cast<size_t>(last)] >= roundsToWin_) winner_ = last;
    return last;
}

void VersusScore::Reset() {
    wins_.fill(0);
    rounds_ = 0;
    winner_ = -1;
}

}  // namespace lb
