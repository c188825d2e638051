// Sound-effect recipes. Impacts are built the way foley is layered: a short
// bright transient (noise click), a pitched body that drops fast (the "weight"),
// and a filtered noise tail; saturation glues the layers and adds punch.
#include <algorithm>

#include "platform/audio/sound_design.h"

namespace lb::sound {
using namespace lb::synth;

namespace {
constexpr float kRate = static_cast<float>(kAudioRate);

// The order matters. DC goes first, since shifting the samples after the fade would lift the faded
// end off zero again, and Normalize goes last so that it measures the samples as they will be
// heard.
AudioBuffer Finish(AudioBuffer b, float fadeOut = 0.01f) {
    RemoveDc(b);
    Fade(b, 0.0f, fadeOut);
    Normalize(b, -1.0f);
    return b;
}

/// Dry signal plus a stereo room, extended by `tail` seconds.
AudioBuffer WithRoom(const AudioBuffer& dry, float wet, float room, float damp, double tail) {
    // The result is stereo whatever the input, and longer than it: a 0.32 s shot with a 0.25 s
    // tail gives 0.57 s. Past the dry frames the loop feeds the reverb zeros, which lets it ring
    // out.
    AudioBuffer out = AudioBuffer::Seconds(2, dry.Duration() + tail);
    Reverb rv(room, damp, 1.0f);
    const int n = dry.Frames();
    for (int i = 0; i < out.Frames(); ++i) {
        float l = 0, r = 0;
        if (i < n) {
            l = dry.channels == 2 ? dry.At(i, 0) : dry.samples[i];
            r = dry.channels == 2 ? dry.At(i, 1) : dry.samples[i];
        }
        float wl, wr;
        // The room hears the average of both sides, while the dry signal keeps its own left and
        // right at full level. The wet part comes on top, so callers run Finish afterwards to set
        // the peak.
        rv.Process(0.5f * (l + r), wl, wr);
        out.At(i, 0) = l + wet * wl;
        out.At(i, 1) = r + wet * wr;
    }
    return out;
}

/// Short mono echo (slap-back) mixed in.
void AddEcho(AudioBuffer& b, float seconds, float feedback, float mix) {
    // Each channel has its own delay line, the second one 4 ms longer. The buffer is not extended,
    // so a recipe must leave room at its end for the repeats it wants heard.
    for (int c = 0; c < b.channels; ++c) {
        Delay d(seconds + 0.004f * c, feedback, 0.5f);
        for (int i = 0; i < b.Frames(); ++i) b.At(i, c) += mix * d.Process(b.At(i, c));
    }
}

/// A gunshot core: crack, body thump and a mid "boom"; `size` scales weight.
AudioBuffer Gunshot(uint64_t seed, float size, float pitch) {
    // `size` stretches the decay times and not the levels: at 0.6 the crack takes 0.042 s instead
    // of 0.07 and the boom 0.12 s instead of 0.2. `pitch` moves both filters and the thump's sweep
    // together, so the layers stay in proportion.
    Noise n1(seed, NoiseColor::White), n2(seed + 1, NoiseColor::Pink);
    Biquad hp(Biquad::Type::Highpass, 1200.0f * pitch, 0.7f);
    Biquad bp(Biquad::Type::Bandpass, 650.0f * pitch, 0.9f);
    Osc body(Wave::Sine);
    return Mono(0.32, [&](float t) {
        // The last factor adds a much shorter decay, 6 ms against 70, so the very front of the
        // crack stands out before the saturation.
        float crack = hp.Process(n1.Next()) * Decay(t, 0.07f * size) * (1.0f + 2.5f * Decay(t, 0.006f));
        float boom = bp.Process(n2.Next()) * Decay(t, 0.2f * size) * 2.2f;
        float thump = body.Next(Drop(230.0 * pitch, 58.0 * pitch, t, 0.012)) * Decay(t, 0.16f * size);
        return Saturate(0.9f * crack + 0.7f * boom + 0.95f * thump, 4.0f);
    });
}

/// Metallic click-clack of a mechanism.
AudioBuffer MechClick(uint64_t seed, float hz) {
    Noise n(seed);
    // The knock sits at 0.18 of the click's centre, so one argument tunes both: 1700 Hz gives a
    // knock at 306 Hz.
    Biquad bp(Biquad::Type::Bandpass, hz, 3.0f);
    Osc knock(Wave::Sine);
    return Mono(0.06, [&](float t) {
        return bp.Process(n.Next()) * Decay(t, 0.025f) * 3.0f + 0.3f * knock.Next(hz * 0.18) * Decay(t, 0.02f);
    });
}

/// A bright brass-like chord voice: detuned saws through a swelling low-pass.
AudioBuffer BrassChord(const std::vector<int>& midi, double gate, float bright) {
    // The 0.4 s past the gate holds the 0.3 s release, so the chord dies away before the buffer
    // ends.
    const double len = gate + 0.4;
    struct Voice { Osc osc; double hz; float pan; };
    std::vector<Voice> voices;
    for (size_t k = 0; k < midi.size(); ++k) {
        double hz = MidiToHz(midi[k]);
        // Two saws per note, 7 cents below and above it, one on each side. For 440 Hz that is
        // about 438.2 and 441.8 Hz, which beat slowly and widen the chord.
        for (int d = -1; d <= 1; d += 2)
            voices.push_back({Osc(Wave::Saw, 0.5f, 0.13 * (k * 3 + d + 1)), hz * std::pow(2.0, d * 7.0 / 1200.0),
                              0.6f * static_cast<float>(d)});
    }
    Svf fl, fr;
    Adsr amp{0.012f, 0.35f, 0.7f, 0.3f};
    // Dividing by the voice count keeps a five-note chord about as loud as a single note; four
    // notes make eight voices, so each counts 1/8. It needs at least one note in `midi`.
    const float norm = 1.0f / static_cast<float>(voices.size());
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Stereo(len, [&](float t, float& l, float& r) {
        float sl = 0, sr = 0;
        for (auto& v : voices) {
            float s = v.osc.Next(v.hz);
            // The two weights add up to 1 for every voice: a pan of -0.6 sends 0.8 to the left and
            // 0.2 to the right.
            sl += s * (1.0f - v.pan) * 0.5f;
            sr += s * (1.0f + v.pan) * 0.5f;
        }
        float swell = std::min(1.0f, t / 0.04f) * (0.55f + 0.45f * Decay(t, 0.5f));
        // The swell starts at zero, so the filter opens from 500 Hz over the first 40 ms, then
        // closes part of the way again as the decay sinks. That movement, more than the volume,
        // gives the brassy attack.
        float cutoff = 500.0f + bright * 4500.0f * swell;
        // Same cutoff on both sides, but two filters, because each carries the history of its own
        // channel.
        fl.Set(cutoff, 0.25f);
        fr.Set(cutoff, 0.25f);
        // Advanced once per frame and shared by both sides; a second Next() in the same frame
        // would run the envelope at double speed.
        float a = ampGen.Next() * norm;
        l = fl.Low(sl) * a;
        r = fr.Low(sr) * a;
    });
}
}  // namespace

// ---------------------------------------------------------------- drums

AudioBuffer Kick(float punch) {
    Osc body(Wave::Sine);
    Noise n(11);
    Biquad hp(Biquad::Type::Highpass, 2500.0f, 0.7f);
    AudioBuffer b = Mono(0.42, [&](float t) {
        // The 0.8 ms ramp lets the sine start without a step. Later drums and hits use the same
        // trick with their own times.
        float env = std::min(1.0f, t / 0.0008f) * Decay(t, 0.38f);
        float s = body.Next(Drop(165.0, 47.0, t, 0.032)) * env;
        float click = hp.Process(n.Next()) * Decay(t, 0.006f) * 0.3f * punch;
        // `punch` raises the body before the saturation, so it adds grit as well as level: 1.2
        // gives a gain of 1.48 going in.
        return Saturate(s * (1.0f + 0.4f * punch) + click, 1.8f);
    });
    // Only faded, not passed through Finish: the drum keeps the level its recipe gives it, and the
    // stingers balance it through their MixInto gains.
    Fade(b, 0.0f, 0.02f);
    return b;
}

AudioBuffer Snare() {
    Osc tone1(Wave::Sine), tone2(Wave::Triangle);
    Noise n(23);
    Biquad hp(Biquad::Type::Highpass, 1400.0f, 0.7f);
    Biquad air(Biquad::Type::Peak, 6000.0f, 1.0f, 4.0f);
    AudioBuffer b = Mono(0.3, [&](float t) {
        float att = std::min(1.0f, t / 0.0006f);
        // Two tones whose pitches are not in a simple ratio, 185 and 330 Hz once settled, read as
        // a drum skin and not as a note. The higher one dies first.
        float body = 0.75f * tone1.Next(Drop(250.0, 185.0, t, 0.015)) * Decay(t, 0.09f) +
                     0.3f * tone2.Next(Drop(420.0, 330.0, t, 0.01)) * Decay(t, 0.05f);
        float rattle = air.Process(hp.Process(n.Next())) * Decay(t, 0.2f) * 0.85f;
        return Saturate(att * (body + rattle), 1.6f);
    });
    Fade(b, 0.0f, 0.02f);
    return b;
}

AudioBuffer Clap() {
    Noise n(31);
    Biquad bp(Biquad::Type::Bandpass, 1150.0f, 1.1f);
    Biquad hp(Biquad::Type::Highpass, 600.0f, 0.7f);
    AudioBuffer b = Mono(0.28, [&](float t) {
        // Several hands a few milliseconds apart, then the room.
        float env = 0;
        // Taking the largest envelope, not the sum, keeps overlapping claps from piling up. At 10
        // ms the second hand, 1 ms old, wins over the first, and its fresh start is what the ear
        // picks out.
        for (float at : {0.0f, 0.009f, 0.017f}) env = std::max(env, t >= at ? Decay(t - at, 0.018f) : 0.0f);
        env = std::max(env, t >= 0.024f ? 0.8f * Decay(t - 0.024f, 0.17f) : 0.0f);
        return Saturate(hp.Process(bp.Process(n.Next())) * env * 3.0f, 1.4f);
    });
    Fade(b, 0.0f, 0.02f);
    return b;
}

AudioBuffer HiHat(bool open) {
    // Six detuned square partials (the classic analogue metal) plus noise.
    static constexpr double kPartials[6] = {304.0, 456.6, 554.4, 784.0, 810.0, 1200.0};
    Osc osc[6];
    for (int i = 0; i < 6; ++i) osc[i] = Osc(Wave::Square, 0.5f, 0.17 * i);
    Noise n(open ? 41 : 43);
    // Two equal high-passes in series cut twice as steeply as one, which keeps the low partials
    // out of the hiss.
    Biquad hp1(Biquad::Type::Highpass, 7200.0f, 0.8f), hp2(Biquad::Type::Highpass, 7200.0f, 0.8f);
    Biquad shine(Biquad::Type::Peak, 10500.0f, 1.2f, 5.0f);
    const float decay = open ? 0.45f : 0.075f;
    AudioBuffer b = Mono(open ? 0.5 : 0.1, [&](float t) {
        float metal = 0;
        // Scaled by 1.6 the squares lie between 486 and 1920 Hz, all below the 7200 Hz high-pass,
        // so what is heard is mostly their dense upper harmonics.
        for (int i = 0; i < 6; ++i) metal += osc[i].Next(kPartials[i] * 1.6);
        float s = 0.12f * metal + 0.6f * n.Next();
        float env = std::min(1.0f, t / 0.0005f) * Decay(t, decay);
        return shine.Process(hp2.Process(hp1.Process(s))) * env;
    });
    Fade(b, 0.0f, 0.01f);
    return b;
}

AudioBuffer Crash() {
    static constexpr double kPartials[6] = {304.0, 456.6, 554.4, 784.0, 810.0, 1200.0};
    Osc osc[6];
    for (int i = 0; i < 6; ++i) osc[i] = Osc(Wave::Square, 0.5f, 0.11 * i);
    Noise n(47);
    Biquad hp(Biquad::Type::Highpass, 3800.0f, 0.7f);
    Biquad shine(Biquad::Type::Peak, 8000.0f, 0.8f, 4.0f);
    AudioBuffer b = Mono(1.6, [&](float t) {
        float metal = 0;
        for (int i = 0; i < 6; ++i) metal += osc[i].Next(kPartials[i] * 1.13);
        float s = 0.1f * metal + 0.7f * n.Next();
        // Two decays in one envelope: 65% falls away within about 0.3 s as the strike, and 35%
        // lasts 1.5 s as the wash. The weights add up to 1.
        float env = std::min(1.0f, t / 0.001f) * (0.35f * Decay(t, 1.5f) + 0.65f * Decay(t, 0.3f));
        return shine.Process(hp.Process(s)) * env;
    });
    Fade(b, 0.0f, 0.1f);
    return b;
}

// ------------------------------------------------------------- character

AudioBuffer Jump() {
    Osc sq(Wave::Square, 0.25f), tri(Wave::Triangle);
    Noise puff(101, NoiseColor::Pink);
    OnePole lp(4200.0f), puffLp(1500.0f);
    Adsr env{0.003f, 0.16f, 0.3f, 0.08f};
    // Gate and release end at 0.20 s, inside the 0.24 s buffer, so the tone closes by its own
    // envelope and not by the fade in Finish.
    auto envGen = env.Start(0.12f);
    return Finish(Mono(0.24, [&](float t) {
        double f = Glide(250.0, 700.0, t, 0.13);
        float tone = 0.45f * sq.Next(f) + 0.7f * tri.Next(f);
        float s = lp.Lowpass(tone) * envGen.Next() + puffLp.Lowpass(puff.Next()) * Decay(t, 0.05f) * 0.5f;
        return s;
    }));
}

AudioBuffer Pickup() {
    // A quick rising major arpeggio with a sparkle echo.
    static constexpr int kNotes[4] = {84, 88, 91, 96};  // C6 E6 G6 C7
    static constexpr float kStep = 0.05f;
    Osc tri[4], sq[4];
    double noteHz[4];
    for (int i = 0; i < 4; ++i) noteHz[i] = MidiToHz(kNotes[i]);
    for (int i = 0; i < 4; ++i) {
        tri[i] = Osc(Wave::Triangle);
        sq[i] = Osc(Wave::Square, 0.125f);
    }
    OnePole lp(6500.0f);
    AudioBuffer b = Mono(0.5, [&](float t) {
        float s = 0;
        for (int i = 0; i < 4; ++i) {
            // `u` is the note's own time; the four notes start 50 ms apart. Skipping a note before
            // its start also leaves its oscillators untouched, so each begins from its initial
            // state. The last one rings for 0.32 s from 0.15 s, which still fits in 0.5 s.
            float u = t - i * kStep;
            if (u < 0) continue;
            const double hz = noteHz[i];
            float env = std::min(1.0f, u / 0.002f) * Decay(u, i == 3 ? 0.32f : 0.12f);
            s += (0.7f * tri[i].Next(hz) + 0.3f * sq[i].Next(hz)) * env;
        }
        return lp.Lowpass(s);
    });
    AddEcho(b, 0.085f, 0.3f, 0.35f);
    return Finish(b, 0.05f);
}

AudioBuffer Swing() {
    // Band-passed noise whose centre rises and falls with the limb's speed,
    // panned across so it reads as motion.
    Noise n(131, NoiseColor::Pink);
    Svf bp;
    Biquad air(Biquad::Type::Highpass, 300.0f, 0.7f);
    constexpr float kLen = 0.22f;
    return Finish(Stereo(0.26, [&](float t, float& l, float& r) {
        // The motion lasts 0.22 s; after that `x` stays at 1, where the speed is practically zero,
        // and the rest of the buffer is quiet.
        float x = std::clamp(t / kLen, 0.0f, 1.0f);
        const float arc = FastSin(0.5f * x);
        // Raising the half-sine to the power 1.5 narrows the peak. A quarter of the way in, 0.71
        // becomes 0.59, putting the filter near 2000 Hz instead of 2290. The same value sets the
        // loudness, so the swing is brightest when loudest.
        const float speed = arc * std::sqrt(arc);
        bp.Set(450.0f + 2600.0f * speed, 0.55f);
        float s = air.Process(bp.Band(n.Next())) * speed;
        float pan = -0.7f + 1.4f * x;
        // The pan runs from -0.7 to 0.7, so the left gain falls from 1.35 to 0.65 while the right
        // one does the reverse.
        l = s * (1.0f - 0.5f * pan);
        r = s * (1.0f + 0.5f * pan);
    }), 0.02f);
}

AudioBuffer GetHit() {
    Osc body(Wave::Sine), knock(Wave::Triangle);
    Noise n1(151), n2(152);
    Svf crunch;
    // This cutoff is fixed, so it is set once here and not on each sample as in the sweeping
    // recipes.
    crunch.Set(1600.0f, 0.2f);
    Biquad slapHp(Biquad::Type::Highpass, 2200.0f, 0.7f);
    return Finish(Mono(0.32, [&](float t) {
        float att = std::min(1.0f, t / 0.0007f);
        float thump = body.Next(Drop(190.0, 52.0, t, 0.028)) * Decay(t, 0.26f);
        float k = knock.Next(Drop(520.0, 300.0, t, 0.01)) * Decay(t, 0.04f) * 0.35f;
        float c = crunch.Low(n1.Next()) * Decay(t, 0.07f) * 0.9f;
        float slap = slapHp.Process(n2.Next()) * Decay(t, 0.015f) * 0.6f;
        // The layers are summed before the saturation, so they distort as one blow. They leave in
        // turn: slap at 15 ms, knock at 40, crunch at 70, thump at 260.
        return Saturate(att * (thump + k + c + slap), 3.0f);
    }));
}

AudioBuffer PunchHit() {
    Osc body(Wave::Sine);
    Noise n(171), n2(172, NoiseColor::Pink);
    Biquad smack(Biquad::Type::Bandpass, 2400.0f, 0.8f);
    Biquad low(Biquad::Type::Lowpass, 900.0f, 0.7f);
    return Finish(Mono(0.24, [&](float t) {
        // A quicker attack than in GetHit, 0.4 ms against 0.7, and a louder, brighter smack set
        // giving a punch apart from taking one.
        float att = std::min(1.0f, t / 0.0004f);
        float s = smack.Process(n.Next()) * Decay(t, 0.045f) * 2.2f;
        float meat = low.Process(n2.Next()) * Decay(t, 0.08f) * 0.9f;
        float b = body.Next(Drop(280.0, 88.0, t, 0.014)) * Decay(t, 0.14f);
        return Saturate(att * (s + meat + b), 2.6f);
    }));
}

AudioBuffer Die() {
    // A deflating, wobbling fall in pitch over a body thud.
    Osc saw(Wave::Saw), sq(Wave::Square, 0.4f), thud(Wave::Sine);
    Svf lp;
    Adsr amp{0.006f, 0.5f, 0.55f, 0.22f};
    auto ampGen = amp.Start(0.68f);
    return Finish(Mono(0.95, [&](float t) {
        // The 3.5% vibrato grows over the first quarter second, so the cry starts on pitch and
        // only then begins to wobble.
        float vib = 1.0f + 0.035f * FastSin(7.0f * t) * std::min(1.0f, t / 0.25f);
        double f = Glide(480.0, 105.0, t, 0.7) * vib;
        // The cutoff follows the pitch, from about 1656 Hz at 480 Hz down to 831 Hz at 105 Hz,
        // plus an opening burst that dies away. The tone thus darkens as it falls. The square in
        // the next line runs an octave below the saw.
        lp.Set(static_cast<float>(600.0 + 2.2 * f) + 1200.0f * Decay(t, 0.3f), 0.35f);
        float tone = lp.Low(0.55f * saw.Next(f) + 0.45f * sq.Next(f * 0.5)) * ampGen.Next();
        float body = thud.Next(Drop(150.0, 45.0, t, 0.03)) * Decay(t, 0.3f);
        return Saturate(0.8f * tone + 0.7f * body, 1.5f);
    }), 0.05f);
}

// --------------------------------------------------------------- weapons

AudioBuffer ShotSingle() {
    return Finish(WithRoom(Gunshot(201, 1.0f, 1.0f), 0.35f, 0.55f, 0.5f, 0.25), 0.04f);
}

AudioBuffer ShotMultiple() {
    // Shotgun: a wide, heavy blast whose brightness closes fast, then the pump.
    Noise n1(211, NoiseColor::White), n2(212, NoiseColor::Brown);
    Svf lp;
    Osc body(Wave::Sine);
    Biquad crackHp(Biquad::Type::Highpass, 2000.0f, 0.7f);
    AudioBuffer blast = Mono(0.75, [&](float t) {
        lp.Set(static_cast<float>(Glide(7000.0, 700.0, t, 0.22)), 0.15f);
        // n1 is drawn from twice per sample, here and for the crack, so the two layers get
        // different values. Adding or removing a draw changes the sound of both.
        float roar = lp.Low(0.7f * n1.Next() + 0.6f * n2.Next()) * Decay(t, 0.38f) * 1.3f;
        float crack = crackHp.Process(n1.Next()) * Decay(t, 0.015f);
        float thump = body.Next(Drop(160.0, 40.0, t, 0.02)) * Decay(t, 0.3f) * 1.1f;
        return Saturate(roar + crack + thump, 5.0f);
    });
    // The pump is mixed in after the blast has been saturated, so it stays crisp. The second click
    // ends at 0.60 s, within the 0.75 s buffer.
    MixInto(blast, MechClick(213, 1700.0f), static_cast<int>(0.43f * kRate), 0.35f);
    MixInto(blast, MechClick(214, 2300.0f), static_cast<int>(0.54f * kRate), 0.4f);
    return Finish(WithRoom(blast, 0.3f, 0.6f, 0.5f, 0.15), 0.03f);
}

AudioBuffer ShotBurst() {
    // Three rounds, each a touch different so it does not sound like a loop.
    AudioBuffer b = AudioBuffer::Seconds(1, 0.5);
    // Times 1.15 the pitches become about 1.21, 1.13 and 1.17. The rounds start 72 ms apart at
    // gains 1, 0.92 and 0.84 and overlap; the last ends at 0.464 s, inside the half second.
    static constexpr float kPitch[3] = {1.05f, 0.98f, 1.02f};
    for (int i = 0; i < 3; ++i)
        MixInto(b, Gunshot(221 + i, 0.6f, kPitch[i] * 1.15f), static_cast<int>(i * 0.072f * kRate), 1.0f - 0.08f * i);
    return Finish(WithRoom(b, 0.3f, 0.5f, 0.5f, 0.2), 0.04f);
}

AudioBuffer ShotGrenade() {
    // Launcher "thoonk": a hollow tube resonance around a low pop.
    Osc pop(Wave::Sine);
    Noise n1(231, NoiseColor::Pink), n2(232);
    Biquad tube(Biquad::Type::Bandpass, 330.0f, 4.5f), tube2(Biquad::Type::Bandpass, 760.0f, 5.0f);
    OnePole air(900.0f);
    Biquad clickHp(Biquad::Type::Highpass, 3000.0f, 0.7f);
    AudioBuffer b = Mono(0.5, [&](float t) {
        float att = std::min(1.0f, t / 0.002f);
        float p = pop.Next(Drop(150.0, 58.0, t, 0.035)) * Decay(t, 0.28f);
        // One draw feeds both tube resonances and the air, so they sound like a single puff
        // through one barrel.
        float noise = n1.Next();
        float hollow = (tube.Process(noise) * 3.0f + tube2.Process(noise) * 1.2f) * Decay(t, 0.22f);
        float a = air.Lowpass(noise) * Decay(t, 0.12f) * 0.7f;
        float click = clickHp.Process(n2.Next()) * Decay(t, 0.006f) * 0.5f;
        // The click stays outside the 2 ms attack ramp, which would swallow much of its 6 ms.
        return Saturate(att * (p + hollow + a) + click, 2.0f);
    });
    MixInto(b, MechClick(233, 1400.0f), static_cast<int>(0.3f * kRate), 0.15f);
    return Finish(WithRoom(b, 0.2f, 0.45f, 0.6f, 0.15), 0.03f);
}

AudioBuffer ShotBounce() {
    // A springy zap: a falling sweep that wobbles like a spring, with slap-back.
    Osc sq(Wave::Square, 0.35f), saw(Wave::Saw);
    Svf lp;
    Adsr amp{0.002f, 0.22f, 0.25f, 0.1f};
    auto ampGen = amp.Start(0.24f);
    AudioBuffer b = Mono(0.48, [&](float t) {
        // The pitch swings by up to 14%, 26 times a second, and settles as the decay shrinks the
        // swing, like a spring coming to rest.
        double wobble = 1.0 + 0.14 * FastSin(26.0f * t) * Decay(t, 0.35f);
        double f = Glide(1900.0, 240.0, t, 0.28) * wobble;
        lp.Set(5200.0f, 0.3f);
        return lp.Low(0.6f * sq.Next(f) + 0.4f * saw.Next(f * 1.005)) * ampGen.Next();
    });
    // The note is over at 0.34 s, which leaves 0.14 s of the buffer for two more repeats at 65 ms.
    AddEcho(b, 0.065f, 0.35f, 0.4f);
    return Finish(b, 0.03f);
}

AudioBuffer Explosion() {
    Noise white(241), brown(242, NoiseColor::Brown);
    Svf lp;
    Osc sub(Wave::Sine);
    Biquad crackHp(Biquad::Type::Highpass, 1800.0f, 0.7f);
    Biquad crackleBp(Biquad::Type::Bandpass, 3200.0f, 1.5f);
    Rng rng(244);
    AudioBuffer b = Mono(1.5, [&](float t) {
        float att = std::min(1.0f, t / 0.003f);
        lp.Set(static_cast<float>(Glide(5000.0, 220.0, t, 0.9)), 0.2f);
        float rumble = lp.Low(0.6f * white.Next() + 0.9f * brown.Next()) * Decay(t, 1.4f) * 1.4f;
        float s = sub.Next(Drop(95.0, 32.0, t, 0.15)) * Decay(t, 1.0f) * 1.1f;
        float crack = crackHp.Process(white.Next()) * Decay(t, 0.05f);
        // Debris: sparse pops that thin out.
        float pop = rng.Unit() < 0.004f * Decay(t, 1.0f) ? rng.Bipolar() * 6.0f : 0.0f;
        // Each pop is a single-sample spike, at most about 4 in 1000 samples; the band-pass rings
        // on it and turns it into a short tick near 3200 Hz. Most samples feed it zero.
        float crackle = crackleBp.Process(pop) * 0.8f;
        return Saturate(att * (rumble + s + crack) + crackle, 3.0f);
    });
    return Finish(WithRoom(b, 0.4f, 0.8f, 0.55f, 0.5), 0.2f);
}

// ------------------------------------------------------------------- UI

AudioBuffer UiClick() {
    Osc tone(Wave::Sine), body(Wave::Triangle);
    Noise n(301);
    Biquad hp(Biquad::Type::Highpass, 4000.0f, 0.7f);
    return Finish(Mono(0.07, [&](float t) {
        float att = std::min(1.0f, t / 0.0005f);
        // The pitch falls from 2300 to 1500 Hz in 20 ms, too fast to hear as a slide; it reads as
        // a tap.
        float s = tone.Next(Glide(2300.0, 1500.0, t, 0.02)) * Decay(t, 0.04f) +
                  0.35f * body.Next(640.0) * Decay(t, 0.025f) + 0.35f * hp.Process(n.Next()) * Decay(t, 0.004f);
        return att * s;
    }), 0.005f);
}

AudioBuffer Coin() {
    // Two-note chime (B5 then E6) with a faint bell overtone.
    Osc sq(Wave::Square, 0.5f), sine(Wave::Sine), bell(Wave::Sine);
    OnePole lp(5500.0f);
    AudioBuffer b = Mono(0.6, [&](float t) {
        bool second = t >= 0.075f;
        // Static, so the two conversions run once and not for every sample.
        static const double kB5 = MidiToHz(83), kE6 = MidiToHz(88);
        double hz = second ? kE6 : kB5;
        float u = second ? t - 0.075f : t;
        // Both notes share the same oscillators. At 75 ms the frequency switches and the envelope
        // starts again from zero with a 2 ms ramp; `u` restarts too, so the bell overtone strikes
        // on each note.
        float env = std::min(1.0f, u / 0.002f) * (second ? Decay(u, 0.5f) : 1.0f);
        float s = 0.35f * sq.Next(hz) + 0.65f * sine.Next(hz) + 0.15f * bell.Next(hz * 2.76) * Decay(u, 0.12f);
        return lp.Lowpass(s) * env;
    });
    AddEcho(b, 0.11f, 0.2f, 0.2f);
    return Finish(b, 0.05f);
}

AudioBuffer Countdown() {
    Osc sine(Wave::Sine), sq(Wave::Square, 0.5f), oct(Wave::Sine);
    OnePole lp(3200.0f);
    Adsr env{0.004f, 0.05f, 0.85f, 0.08f};
    auto envGen = env.Start(0.15f);
    AudioBuffer b = Mono(0.34, [&](float t) {
        const double hz = 880.0;
        // The octave at 1760 Hz dies within 60 ms, marking the start of the beep and leaving the
        // plain tone to hold.
        float s = sine.Next(hz) + 0.22f * lp.Lowpass(sq.Next(hz)) + 0.18f * oct.Next(hz * 2) * Decay(t, 0.06f);
        return s * envGen.Next();
    });
    AddEcho(b, 0.12f, 0.15f, 0.18f);
    return Finish(b, 0.02f);
}

// ------------------------------------------------------------- stingers

AudioBuffer Fight() {
    // "Da-da-DAAH": two pickups on the flat seventh, then the big tonic hit
    // (the bVII-I rock cadence), each with kick and the last with a crash.
    AudioBuffer b = AudioBuffer::Seconds(2, 1.5);
    // Hit times in frames, shared by chords and drums so that the layers of a hit start on the
    // same sample.
    const int hits[3] = {0, static_cast<int>(0.14f * kRate), static_cast<int>(0.28f * kRate)};
    const std::vector<int> bflat = {58, 62, 65, 70};  // Bb3 D4 F4 Bb4
    const std::vector<int> tonic = {60, 64, 67, 72};  // C4 E4 G4 C5
    // Rendered once and used for both pickups. With its release it lasts 0.48 s, so the stabs run
    // into each other and into the final chord.
    AudioBuffer stabShort = BrassChord(bflat, 0.08, 0.8f);
    MixInto(b, stabShort, hits[0], 0.8f);
    MixInto(b, stabShort, hits[1], 0.85f);
    MixInto(b, BrassChord(tonic, 0.7, 1.0f), hits[2], 1.0f);
    AudioBuffer kick = Kick(1.2f), snare = Snare(), crash = Crash();
    for (int i = 0; i < 3; ++i) MixInto(b, kick, hits[i], i == 2 ? 0.45f : 0.3f);
    MixInto(b, snare, hits[1], 0.2f);
    MixInto(b, snare, hits[2], 0.25f);
    MixInto(b, crash, hits[2], 0.12f);
    // Faded before the room is added, so the reverb dies away from silence and not from a sudden
    // stop.
    Fade(b, 0.0f, 0.3f);
    return Finish(WithRoom(b, 0.3f, 0.7f, 0.4f, 0.4), 0.2f);
}

AudioBuffer Win() {
    // Rising arpeggio into a held major chord with a sparkle on top.
    AudioBuffer b = AudioBuffer::Seconds(2, 2.1);
    static constexpr int kRun[4] = {67, 72, 76, 79};  // G4 C5 E5 G5
    const float step = 0.11f;
    for (int i = 0; i < 4; ++i) MixInto(b, BrassChord({kRun[i]}, 0.09, 0.9f), static_cast<int>(i * step * kRate), 0.75f);
    // The chord lands one step after the last run note, at 0.44 s, and ends with its release at
    // 1.94 s, inside the 2.1 s buffer.
    const int chordAt = static_cast<int>(4 * step * kRate);
    MixInto(b, BrassChord({60, 64, 67, 72, 76}, 1.1, 1.0f), chordAt, 1.1f);
    MixInto(b, Kick(1.0f), chordAt, 0.35f);
    MixInto(b, Crash(), chordAt, 0.1f);
    // Bell sparkle: high chord tones falling in quick succession.
    static constexpr int kSparkle[6] = {96, 91, 88, 84, 91, 96};
    for (int i = 0; i < 6; ++i) {
        Osc car(Wave::Sine), mod(Wave::Sine);
        const double hz = MidiToHz(kSparkle[i]);
        AudioBuffer bell = Mono(0.5, [&](float t) {
            // Phase modulation at 3.5 times the note gives the clangorous bell partials. Its depth
            // decays faster than the volume, 0.25 s against 0.45, so each bell strikes bright and
            // ends almost pure.
            float m = mod.Next(hz * 3.5) * 1.5f * Decay(t, 0.25f);
            return car.NextPm(hz, m * 0.16) * Decay(t, 0.45f);
        });
        // The bells start 70 ms apart, from 0.08 s after the chord, and alternate between left and
        // right.
        MixInto(b, bell, chordAt + static_cast<int>((0.08f + i * 0.07f) * kRate), 0.18f, i % 2 ? 0.6f : -0.6f);
    }
    Fade(b, 0.0f, 0.4f);
    return Finish(WithRoom(b, 0.3f, 0.7f, 0.4f, 0.4), 0.25f);
}

AudioBuffer Lose() {
    // Four falling steps (G, F#, F, E), each note "wah"-ed by its filter,
    // the last one sagging with a wide vibrato.
    static constexpr int kNotes[4] = {67, 66, 65, 64};
    static constexpr float kStart[4] = {0.0f, 0.34f, 0.68f, 1.02f};
    static constexpr float kGate[4] = {0.26f, 0.26f, 0.26f, 0.8f};
    AudioBuffer b = AudioBuffer::Seconds(1, 2.2);
    for (int i = 0; i < 4; ++i) {
        Osc saw(Wave::Saw), sq(Wave::Square, 0.3f);
        Svf lp;
        Adsr amp{0.02f, 0.2f, 0.8f, 0.15f};
        const float gate = kGate[i];
        const bool last = i == 3;
        auto ampGen = amp.Start(gate);
        // Played an octave below the listed notes: 67 becomes 55, about 196 Hz.
        const double base = MidiToHz(kNotes[i] - 12);
        AudioBuffer note = Mono(gate + 0.2f, [&](float t) {
            double hz = base;
            // The last note sags to 0.94 of its pitch, about a semitone, from 165 to 155 Hz, under
            // a 3% vibrato that fades in over 0.2 s.
            if (last) hz *= (1.0 + 0.03 * FastSin(5.0f * t) * std::min(1.0f, t / 0.2f)) * Glide(1.0, 0.94, t, 0.8);
            // Half a sine turn opens and closes the filter once, from 350 Hz up to 2050 and back.
            // On the long last note that takes 0.35 s, after which the clamp holds it closed.
            float wah = FastSin(0.5f * std::clamp(t / (last ? 0.35f : gate), 0.0f, 1.0f));
            lp.Set(350.0f + 1700.0f * wah, 0.45f);
            return lp.Low(0.6f * saw.Next(hz) + 0.4f * sq.Next(hz)) * ampGen.Next();
        });
        MixInto(b, note, static_cast<int>(kStart[i] * kRate), 1.0f);
    }
    return Finish(WithRoom(b, 0.25f, 0.6f, 0.5f, 0.35), 0.2f);
}

AudioBuffer Laser() {
    // Hazard beam hum: a buzzing low drone with a flickering whine on top.
    Osc s1(Wave::Saw), s2(Wave::Saw), sq(Wave::Square, 0.3f), whine(Wave::Sine);
    Svf bp;
    Adsr env{0.03f, 0.1f, 0.9f, 0.12f};
    auto envGen = env.Start(0.46f);
    return Finish(Mono(0.6, [&](float t) {
        bp.Set(950.0f + 450.0f * FastSin(6.0f * t), 0.6f);
        // The two saws lie 1.4 Hz apart, so the drone beats 1.4 times a second; the square sits an
        // octave above the lower one.
        float drone = 0.5f * s1.Next(98.0) + 0.5f * s2.Next(99.4) + 0.4f * sq.Next(196.0);
        // Brings the level down to 0.7 and back up to 1, 24 times a second.
        float flutter = 1.0f - 0.3f * (0.5f + 0.5f * FastSin(24.0f * t));
        float w = whine.Next(1960.0 * (1.0 + 0.004 * FastSin(9.0f * t))) * 0.12f;
        // The envelope multiplies after the saturation, so fading in and out changes the loudness
        // and not the amount of distortion.
        return Saturate((bp.Band(drone) * 1.8f + 0.08f * drone + w) * flutter, 2.0f) * envGen.Next();
    }), 0.02f);
}

}  // namespace lb::sound
