// The rules of a local versus match, apart from any scene: who sits in the four slots
// (a keyboard half, a gamepad, the computer or nobody), joining and leaving in the
// lobby, and the score: the last stickman standing takes the round, the first to
// `roundsToWin` rounds takes the match. A round in which nobody is left standing is
// a draw and scores for nobody.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

enum class VersusSeat : int { None = 0, Keyboard1, Keyboard2, Pad, Computer };

struct VersusSlot {
    VersusSeat seat = VersusSeat::None;
    int pad = -1;  ///< which gamepad (0..3) for VersusSeat::Pad
    bool operator==(const VersusSlot&) const = default;
};

class VersusSlots {
public:
    static constexpr int kSlots = 4;
    static constexpr int kMinPlayers = 2;

    /// "kb1,kb2,cpu,none": four entries of kb1, kb2, pad1..pad4, cpu, none. False with a
    /// message naming the entry when it is malformed, a device sits twice, or fewer than
    /// two slots are taken.
    static bool Parse(std::string_view text, VersusSlots& out, std::string* error);
    /// The entry of a slot as Parse reads it.
    static std::string Name(const VersusSlot& s);

    const VersusSlot& At(int i) const { return slots_[static_cast<size_t>(i)]; }
    int Taken() const;
    bool Playable() const { return Taken() >= kMinPlayers; }
    /// The slot a person's device sits in, or -1.
    int SlotOf(VersusSeat seat, int pad = -1) const;

    /// A person presses their attack key: they take the first empty slot, or leave the one they
    /// hold. Returns the slot joined or left, -1 when every slot is taken.
    int Press(VersusSeat seat, int pad = -1);
    /// Sets a slot directly (the lobby's computer / empty toggle); a device already seated
    /// elsewhere is refused.
    bool Set(int slot, VersusSlot s);
    void Clear(int slot) { Set(slot, {}); }

private:
    std::array<VersusSlot, kSlots> slots_{};
};

/// What a slot's stickman wears: a colour of the lobby's palette and an outfit id.
struct VersusLook {
    int color = -1;  ///< -1 while the slot is empty
    int outfit = 0;
};

/// The lobby's picks. Two taken slots never wear the same colour; people wear only
/// outfits they own.
class VersusLooks {
public:
    /// Follows the seats: a newly taken slot gets the first colour nobody wears (from its
    /// own slot's colour on) and the first owned outfit; a slot left empty gives its colour up.
    void Sync(const VersusSlots& slots, int colors, const std::vector<int>& owned);
    /// The next colour in `step`'s direction that no other taken slot wears.
    void CycleColor(const VersusSlots& slots, int slot, int step, int colors);
    /// The next owned outfit in `step`'s direction.
    void CycleOutfit(int slot, int step, const std::vector<int>& owned);
    const VersusLook& At(int i) const { return looks_[static_cast<size_t>(i)]; }

private:
    bool Worn(const VersusSlots& slots, int slot, int color) const;
    std::array<VersusLook, VersusSlots::kSlots> looks_{};
};

class VersusScore {
public:
    explicit VersusScore(int roundsToWin = 5) : roundsToWin_(roundsToWin) {}

    /// Ends a round with the slots still standing (true per slot): one left wins it, none is a
    /// draw. Returns the round's winner or -1. Nothing changes once the match is decided.
    int EndRound(const std::array<bool, VersusSlots::kSlots>& standing);
    /// Whether a round is decided: at most one stickman stands.
    static bool RoundOver(const std::array<bool, VersusSlots::kSlots>& standing);

    int Wins(int slot) const { return wins_[static_cast<size_t>(slot)]; }
    const std::array<int, VersusSlots::kSlots>& Scores() const { return wins_; }
    int Rounds() const { return rounds_; }
    bool MatchOver() const { return winner_ >= 0; }
    /// The match winner, -1 while undecided.
    int Winner() const { return winner_; }
    int RoundsToWin() const { return roundsToWin_; }
    /// Rematch: every score back to 0.
    void Reset();

private:
    int roundsToWin_;
    std::array<int, VersusSlots::kSlots> wins_{};
    int rounds_ = 0;
    int winner_ = -1;
};

}  // namespace lb
