// Internal to the audio library: the recipes behind each named clip.
#pragma once

#include "platform/audio/synth.h"

namespace lb::sound {

/// Renders `seconds` of mono sound from f(t), t in seconds.
template <class F>
AudioBuffer Mono(double seconds, F&& f) {
    AudioBuffer b = AudioBuffer::Seconds(1, seconds);
    for (int i = 0; i < b.Frames(); ++i) b.samples[i] = f(static_cast<float>(i) / kAudioRate);
    return b;
}

/// Renders `seconds` of stereo sound; f(t, left, right) writes both sides.
template <class F>
AudioBuffer Stereo(double seconds, F&& f) {
    AudioBuffer b = AudioBuffer::Seconds(2, seconds);
    for (int i = 0; i < b.Frames(); ++i) f(static_cast<float>(i) / kAudioRate, b.At(i, 0), b.At(i, 1));
    return b;
}

// Shared drum voices, also used by the stingers.
AudioBuffer Kick(float punch = 1.0f);
AudioBuffer Snare();
AudioBuffer Clap();
AudioBuffer HiHat(bool open);
AudioBuffer Crash();

// Effects; each returns a finished clip peaking at -1 dBFS.
AudioBuffer Jump();
AudioBuffer Pickup();
AudioBuffer Swing();
AudioBuffer GetHit();
AudioBuffer Die();
AudioBuffer ShotSingle();
AudioBuffer ShotMultiple();
AudioBuffer ShotBurst();
AudioBuffer ShotGrenade();
AudioBuffer ShotBounce();
AudioBuffer Explosion();
AudioBuffer UiClick();
AudioBuffer Coin();
AudioBuffer PunchHit();
AudioBuffer Countdown();
AudioBuffer Fight();
AudioBuffer Win();
AudioBuffer Lose();
AudioBuffer Laser();

// Music loops: stereo, exactly one loop long, seamless when repeated.
// `straight` renders the pattern twice from silence and returns the second
// pass, for checking the loop against a real repeat.
struct SongInfo {
    double bpm;
    int bars;
    double Seconds() const { return bars * 4 * 60.0 / bpm; }
};
constexpr SongInfo kMenuSong{120.0, 8};
constexpr SongInfo kFight1Song{128.0, 8};
constexpr SongInfo kFight2Song{140.0, 8};
AudioBuffer MusicMenu(bool straight = false);
AudioBuffer MusicFight1(bool straight = false);
AudioBuffer MusicFight2(bool straight = false);

}  // namespace lb::sound
