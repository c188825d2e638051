// Music loops: a step sequencer (16 steps per bar) that places pre-rendered
// notes and drum hits into stereo tracks, then mixes them with sends into a
// shared delay and reverb, kick-driven ducking and a gentle master limiter.
//
// Seamless loops: whatever rings past the loop end is wrapped onto its start
// (as if the previous pass were still sounding), and the stateful effects are
// warmed up on the end of the loop before they run over it, so their state at
// the loop point is the steady state. A "straight" render plays the pattern
// twice from silence instead and keeps the second pass: it is what a real
// repeat sounds like, and tests hold the folded loop against it.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/audio/sound_design.h"

namespace lb::sound {
using namespace lb::synth;

namespace {
constexpr float kRate = static_cast<float>(kAudioRate);
constexpr int kStepsPerBar = 16;

using Instrument = AudioBuffer (*)(double hz, double gate);

float Cents(float c) { return FastExp(c * (0.693147f / 1200.0f)); }

/// Vibrato that fades in after `delay`, like a player leaning into a note.
float Vibrato(float t, float delay, float hz, float cents) {
    float depth = std::clamp((t - delay) / 0.2f, 0.0f, 1.0f);
    if (depth <= 0.0f) return 1.0f;
    return Cents(cents * depth * FastSin(hz * t));
}

// ------------------------------------------------------------ instruments

/// Electric piano: 1:1 FM whose brightness fades, plus a short tine, autopanned.
AudioBuffer EPiano(double hz, double gate) {
    Osc car(Wave::Sine), mod(Wave::Sine), tine(Wave::Sine);
    Adsr amp{0.002f, 1.6f, 0.3f, 0.35f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Stereo(gate + 0.4, [&](float t, float& l, float& r) {
        float index = 1.4f * Decay(t, 0.9f) + 0.25f;
        float m = mod.Next(hz) * index;
        float s = car.NextPm(hz, m * 0.159);
        if (t < 0.06f) s += 0.12f * tine.Next(hz * 7.0) * Decay(t, 0.05f);  // gone below -60 dB after
        s *= ampGen.Next();
        float pan = 0.25f * FastSin(4.0f * t);
        l = s * (1.0f - pan);
        r = s * (1.0f + pan);
    });
}

/// Soft square pluck for the menu melody.
AudioBuffer Pluck(double hz, double gate) {
    Osc sq(Wave::Square, 0.25f), tri(Wave::Triangle);
    Svf lp;
    Adsr amp{0.003f, 0.5f, 0.35f, 0.12f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Mono(gate + 0.15, [&](float t) {
        double f = hz * Vibrato(t, 0.18f, 5.5f, 12.0);
        lp.Set(600.0f + 3200.0f * Decay(t, 0.35f), 0.2f);
        return lp.Low(0.5f * sq.Next(f) + 0.6f * tri.Next(f)) * ampGen.Next();
    });
}

/// Glassy FM bell for quiet arpeggios.
AudioBuffer Bell(double hz, double) {
    Osc car(Wave::Sine), mod(Wave::Sine);
    return Mono(0.9, [&](float t) {
        float m = mod.Next(hz * 3.5) * 1.2f * Decay(t, 0.35f);
        return car.NextPm(hz, m * 0.159) * std::min(1.0f, t / 0.002f) * Decay(t, 0.85f);
    });
}

/// Round bass: sine and triangle with a little filtered saw for definition.
AudioBuffer SoftBass(double hz, double gate) {
    Osc sine(Wave::Sine), tri(Wave::Triangle), saw(Wave::Saw);
    Svf lp;
    Adsr amp{0.004f, 0.35f, 0.75f, 0.07f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Mono(gate + 0.1, [&](float t) {
        lp.Set(300.0f + 900.0f * Decay(t, 0.2f), 0.2f);
        float s = 0.7f * sine.Next(hz) + 0.3f * tri.Next(hz) + 0.35f * lp.Low(saw.Next(hz));
        return Saturate(s * ampGen.Next(), 1.3f);
    });
}

/// Warm, slow pad that glues the menu chords.
AudioBuffer WarmPad(double hz, double gate) {
    Osc a(Wave::Saw, 0.5f, 0.0), b(Wave::Saw, 0.5f, 0.37), c(Wave::Triangle);
    OnePole lpl(900.0f), lpr(900.0f);
    Adsr amp{0.35f, 1.0f, 0.8f, 0.6f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Stereo(gate + 0.7, [&](float, float& l, float& r) {
        float sa = a.Next(hz * Cents(-7)), sb = b.Next(hz * Cents(7)), sc = c.Next(hz * 0.5);
        float e = ampGen.Next();
        l = lpl.Lowpass(0.6f * sa + 0.25f * sb + 0.4f * sc) * e;
        r = lpr.Lowpass(0.25f * sa + 0.6f * sb + 0.4f * sc) * e;
    });
}

/// Punchy saw/square bass with a snappy filter envelope.
AudioBuffer PunchBass(double hz, double gate) {
    Osc saw(Wave::Saw), sq(Wave::Square, 0.5f), sub(Wave::Sine);
    Svf lp;
    Adsr amp{0.002f, 0.25f, 0.8f, 0.04f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Mono(gate + 0.06, [&](float t) {
        lp.Set(170.0f + 2300.0f * Decay(t, 0.12f), 0.45f);
        float s = lp.Low(0.6f * saw.Next(hz) + 0.4f * sq.Next(hz * Cents(5))) + 0.5f * sub.Next(hz);
        return Saturate(s * ampGen.Next(), 1.8f);
    });
}

/// Two detuned saws plus a sub: the growly bass of the second fight loop.
AudioBuffer ReeseBass(double hz, double gate) {
    Osc a(Wave::Saw), b(Wave::Saw, 0.5f, 0.5), sub(Wave::Sine);
    Svf lp;
    Adsr amp{0.003f, 0.3f, 0.85f, 0.05f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Mono(gate + 0.08, [&](float t) {
        lp.Set(450.0f + 1700.0f * Decay(t, 0.18f), 0.3f);
        float s = lp.Low(0.5f * a.Next(hz * Cents(-12)) + 0.5f * b.Next(hz * Cents(12))) + 0.55f * sub.Next(hz);
        return Saturate(s * ampGen.Next() * 1.2f, 2.4f);
    });
}

/// Wide detuned saw stack for chords; stereo from voice placement.
AudioBuffer SuperSaw(double hz, double gate) {
    static constexpr double kDetune[3] = {-12, 0, 12};
    static constexpr float kPan[3] = {-0.9f, 0.0f, 0.9f};
    Osc osc[3];
    double voiceHz[3];
    for (int i = 0; i < 3; ++i) {
        osc[i] = Osc(Wave::Saw, 0.5f, 0.21 * i);
        voiceHz[i] = hz * Cents(static_cast<float>(kDetune[i]));
    }
    Svf fl, fr;
    fl.Set(2200.0f, 0.15f);
    fr.Set(2200.0f, 0.15f);
    Adsr amp{0.03f, 0.6f, 0.7f, 0.25f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Stereo(gate + 0.3, [&](float, float& l, float& r) {
        float sl = 0, sr = 0;
        for (int i = 0; i < 3; ++i) {
            float s = osc[i].Next(voiceHz[i]);
            sl += s * (1.0f - kPan[i]);
            sr += s * (1.0f + kPan[i]);
        }
        float e = ampGen.Next() * 0.3f;
        l = fl.Low(sl) * e;
        r = fr.Low(sr) * e;
    });
}

/// Short bright chord stab.
AudioBuffer Stab(double hz, double gate) {
    Osc a(Wave::Saw), b(Wave::Saw, 0.5f, 0.3), c(Wave::Square, 0.4f);
    Svf fl, fr;
    Adsr amp{0.002f, 0.16f, 0.35f, 0.08f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Stereo(gate + 0.1, [&](float t, float& l, float& r) {
        float cutoff = 700.0f + 4200.0f * Decay(t, 0.12f);
        fl.Set(cutoff, 0.3f);
        fr.Set(cutoff, 0.3f);
        float sa = a.Next(hz * Cents(-8)), sb = b.Next(hz * Cents(8)), sc = c.Next(hz);
        float e = ampGen.Next();
        l = fl.Low(0.7f * sa + 0.2f * sb + 0.35f * sc) * e;
        r = fr.Low(0.2f * sa + 0.7f * sb + 0.35f * sc) * e;
    });
}

/// Singing saw lead with delayed vibrato.
AudioBuffer SawLead(double hz, double gate) {
    Osc a(Wave::Saw), b(Wave::Saw, 0.5f, 0.4), sub(Wave::Square, 0.5f);
    Svf lp;
    Adsr amp{0.005f, 0.3f, 0.75f, 0.09f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Mono(gate + 0.12, [&](float t) {
        double f = hz * Vibrato(t, 0.15f, 5.5f, 16.0);
        lp.Set(1800.0f + 2600.0f * Decay(t, 0.25f), 0.25f);
        float s = lp.Low(0.45f * a.Next(f * Cents(-7)) + 0.45f * b.Next(f * Cents(7)) + 0.25f * sub.Next(f * 0.5));
        return s * ampGen.Next();
    });
}

/// Pulse-width-modulated square lead, a little retro.
AudioBuffer ChipLead(double hz, double gate) {
    Osc sq(Wave::Square, 0.5f), oct(Wave::Square, 0.25f);
    OnePole lp(5000.0f);
    Adsr amp{0.002f, 0.2f, 0.7f, 0.06f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Mono(gate + 0.08, [&](float t) {
        double f = hz * Vibrato(t, 0.12f, 6.0f, 20.0);
        sq.SetDuty(0.5f - 0.2f * (0.5f + 0.5f * FastSin(3.0f * t)));
        float s = 0.7f * sq.Next(f) + 0.2f * oct.Next(f * 2.0) * Decay(t, 0.1f);
        return lp.Lowpass(s) * ampGen.Next();
    });
}

/// Short plucked arpeggio voice.
AudioBuffer ArpPluck(double hz, double gate) {
    Osc sq(Wave::Square, 0.3f), saw(Wave::Saw);
    Svf lp;
    Adsr amp{0.001f, 0.16f, 0.0f, 0.05f};
    auto ampGen = amp.Start(static_cast<float>(gate));
    return Mono(gate + 0.2, [&](float t) {
        lp.Set(800.0f + 3500.0f * Decay(t, 0.07f), 0.3f);
        return lp.Low(0.6f * sq.Next(hz) + 0.4f * saw.Next(hz * Cents(4))) * ampGen.Next();
    });
}

// --------------------------------------------------------------- notation

/// One token per 16th step; '|' and whitespace separate. Returns the tokens.
std::vector<std::string_view> Tokens(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '|' || s[i] == '\n')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '|' && s[j] != '\n') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

/// "C4" = 60, "F#3", "Bb2"; -1 for anything else.
int NoteNumber(std::string_view tok) {
    static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (tok.size() < 2 || tok[0] < 'A' || tok[0] > 'G') return -1;
    int n = kSemis[tok[0] - 'A'];
    size_t i = 1;
    if (tok[i] == '#') ++n, ++i;
    else if (tok[i] == 'b') --n, ++i;
    if (i >= tok.size() || tok[i] < '0' || tok[i] > '9') return -1;
    return n + 12 * (tok[i] - '0' + 1);
}

float Velocity(char c) {
    switch (c) {
        case 'X': return 1.0f;
        case 'x': return 0.7f;
        case 'o': return 0.4f;
        default: return 0.0f;
    }
}

using Chord = std::vector<int>;

/// How a part sits in the mix: sends to the shared effects and how much the
/// kick ducks it.
struct Track {
    float reverb = 0;
    float delay = 0;
    float duck = 0;
};

class Arranger {
public:
    Arranger(SongInfo info, float swing, bool straight)
        : bars_(info.bars),
          steps_(info.bars * kStepsPerBar),
          stepFrames_(kRate * 60.0 / info.bpm / 4.0),
          loop_(static_cast<int>(std::lround(steps_ * stepFrames_))),
          straight_(straight),
          len_(straight ? 2 * loop_ : loop_),
          swing_(swing),
          dry_(2, len_),
          revIn_(len_, 0.0f),
          delIn_(len_, 0.0f) {}

    Track NewTrack(float reverb, float delay, float duck) const { return Track{reverb, delay, duck}; }

    /// Frame of a step, with swing pushing the off-16ths late.
    int Frame(int step) const {
        double s = step + ((step & 1) ? swing_ : 0.0);
        return static_cast<int>(std::lround(s * stepFrames_));
    }

    /// A drum pattern of 'X' 'x' 'o' '.', cycled over [firstBar, lastBar).
    /// Kicks must be placed before any ducked part: they shape the ducking.
    void Drums(const Track& t, const AudioBuffer& hit, std::string_view pattern, float gain, float pan = 0.0f,
               bool isKick = false, int firstBar = 0, int lastBar = -1) {
        std::string p;
        for (char c : pattern)
            if (c != ' ' && c != '|') p.push_back(c);
        if (p.empty()) return;
        if (lastBar < 0) lastBar = bars_;
        for (int s = firstBar * kStepsPerBar; s < lastBar * kStepsPerBar; ++s) {
            float v = Velocity(p[s % p.size()]);
            if (v <= 0) continue;
            v *= 1.0f + 0.06f * rng_.Bipolar();  // a drummer never hits twice the same
            Add(t, hit, Frame(s), gain * v, pan);
            if (isKick) kicks_.push_back(Frame(s));
        }
    }

    /// Notes by name with '-' to hold and '.' to rest; cycled over the song.
    void Melody(const Track& t, Instrument inst, std::string_view notes, float gain, float pan = 0.0f) {
        auto tok = Tokens(notes);
        ForNotes(tok, [&](int step, int len, std::string_view name) {
            int midi = NoteNumber(name);
            if (midi >= 0) Place(t, inst, midi, len, step, gain, pan);
        });
        ForgetNotes();
    }

    /// One chord per bar (cycled), struck on the rhythm's 'X'/'x' tokens.
    /// Each distinct chord and length is rendered once, voices spread slightly.
    void Chords(const Track& t, Instrument inst, const std::vector<Chord>& chords, std::string_view rhythm,
                float gain) {
        auto tok = Tokens(rhythm);
        ForNotes(tok, [&](int step, int len, std::string_view v) {
            const Chord& c = chords[(step / kStepsPerBar) % chords.size()];
            const int gate = GateFrames(len);
            auto key = std::make_pair(c, std::make_pair(inst, gate));
            auto it = chordCache_.find(key);
            if (it == chordCache_.end()) {
                AudioBuffer sum(2, 0);
                for (size_t k = 0; k < c.size(); ++k) {
                    const AudioBuffer& note = Note(inst, c[k], gate);
                    if (note.Frames() > sum.Frames()) sum.samples.resize(note.samples.size() * (note.channels == 1 ? 2 : 1), 0.0f);
                    MixInto(sum, note, 0, 1.0f, -0.3f + 0.6f * k / std::max<size_t>(1, c.size() - 1));
                }
                it = chordCache_.emplace(key, std::move(sum)).first;
            }
            Add(t, it->second, Frame(step), gain * Velocity(v[0]), 0.0f);
        });
        ForgetNotes();
    }

    /// Bass from one root per bar: 'R' root, 'O' octave up, '5' fifth, '-' hold.
    void Bass(const Track& t, Instrument inst, const std::vector<int>& roots, std::string_view pattern, float gain) {
        auto tok = Tokens(pattern);
        ForNotes(tok, [&](int step, int len, std::string_view v) {
            int root = roots[(step / kStepsPerBar) % roots.size()];
            int midi = v[0] == 'O' ? root + 12 : v[0] == '5' ? root + 7 : root;
            Place(t, inst, midi, len, step, gain, 0.0f);
        });
        ForgetNotes();
    }

    /// Arpeggio over each bar's chord: token k plays chord tone k, counting up
    /// through octaves (k = size is the root an octave up).
    void Arp(const Track& t, Instrument inst, const std::vector<Chord>& chords, std::string_view order, float gain,
             int transpose, float pan = 0.0f, int firstBar = 0) {
        auto tok = Tokens(order);
        ForNotes(tok, [&](int step, int len, std::string_view v) {
            if (step < firstBar * kStepsPerBar) return;
            const Chord& c = chords[(step / kStepsPerBar) % chords.size()];
            int k = v[0] - '0';
            if (k < 0 || k > 9) return;
            int n = static_cast<int>(c.size());
            int midi = c[k % n] + 12 * (k / n) + transpose;
            Place(t, inst, midi, len, step, gain * (step % 4 == 0 ? 1.0f : 0.8f), pan);
        });
        ForgetNotes();
    }

    /// Runs the shared delay and reverb and masters the finished loop.
    AudioBuffer Mixdown(float delaySteps, float delayFeedback, float room) {
        AudioBuffer& master = dry_;
        // Every part is placed, so the ducking envelope can go, and each send bus goes
        // as soon as its effect has run.
        std::vector<float>().swap(duck_);

        // Ping-pong delay; its echoes also feed the reverb a little.
        const size_t dlen = static_cast<size_t>(std::lround(delaySteps * stepFrames_));
        std::vector<float> dl(dlen, 0.0f), dr(dlen, 0.0f);
        size_t dp = 0;
        OnePole dampL(4500.0f), dampR(4500.0f);
        Periodic([&](int i, bool write) {
            float yl = dl[dp], yr = dr[dp];
            dl[dp] = delIn_[i] + dampR.Lowpass(yr) * delayFeedback;
            dr[dp] = dampL.Lowpass(yl);
            if (++dp == dlen) dp = 0;
            if (write) {
                master.At(i, 0) += yl;
                master.At(i, 1) += yr;
                revIn_[i] += 0.15f * (yl + yr);
            }
        });
        std::vector<float>().swap(delIn_);

        Reverb rv(room, 0.45f, 1.0f);
        Biquad revHp(Biquad::Type::Highpass, 250.0f, 0.7f);  // keep the low end dry and tight
        Periodic([&](int i, bool write) {
            float l, r;
            rv.Process(revHp.Process(revIn_[i]), l, r);
            if (write) {
                master.At(i, 0) += l;
                master.At(i, 1) += r;
            }
        });
        std::vector<float>().swap(revIn_);

        if (straight_) {
            AudioBuffer second(2, loop_);
            std::copy(master.samples.begin() + 2 * static_cast<size_t>(loop_), master.samples.end(),
                      second.samples.begin());
            master = std::move(second);
        }
        // Remove DC by subtracting the loop's mean: exact, and cannot disturb the loop point.
        for (int c = 0; c < 2; ++c) {
            double sum = 0;
            for (int i = 0; i < loop_; ++i) sum += master.At(i, c);
            const float mean = static_cast<float>(sum / loop_);
            for (int i = 0; i < loop_; ++i) master.At(i, c) -= mean;
        }
        // Glue: push peaks gently into a soft knee, then sit at -1 dBFS.
        Normalize(master, 3.0f);
        for (float& s : master.samples) s = SoftLimit(s, 0.7f);
        Normalize(master, -1.0f);
        return std::move(master);
    }

private:
    template <class F>
    void ForNotes(const std::vector<std::string_view>& tok, F&& f) {
        if (tok.empty()) return;
        const int n = static_cast<int>(tok.size());
        for (int s = 0; s < steps_; ++s) {
            std::string_view v = tok[s % n];
            if (v == "-" || v == ".") continue;
            int len = 1;
            while (len < n && tok[(s + len) % n] == "-") ++len;
            f(s, len, v);
        }
    }

    /// A part's notes are placed once it is written: keeping them for the rest of the
    /// song would only add to the render's peak memory (instruments hold no state, so
    /// a later part that wants the same note renders it alike).
    void ForgetNotes() {
        cache_.clear();
        chordCache_.clear();
    }

    int GateFrames(int lenSteps) const { return static_cast<int>(std::lround(lenSteps * stepFrames_ * 0.92)); }

    /// The rendered note, from the cache when this pitch and length came before.
    /// Trailing near-silence is trimmed so placing it costs only what is heard.
    const AudioBuffer& Note(Instrument inst, int midi, int gateFrames) {
        auto key = std::make_tuple(inst, midi, gateFrames);
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            AudioBuffer b = inst(MidiToHz(midi), static_cast<double>(gateFrames) / kRate);
            int last = b.Frames();
            while (last > 0) {
                float m = 0;
                for (int c = 0; c < b.channels; ++c) m = std::max(m, std::fabs(b.At(last - 1, c)));
                if (m > 2e-4f) break;
                --last;
            }
            b.samples.resize(static_cast<size_t>(last) * b.channels);
            it = cache_.emplace(key, std::move(b)).first;
        }
        return it->second;
    }

    void Place(const Track& t, Instrument inst, int midi, int lenSteps, int step, float gain, float pan) {
        Add(t, Note(inst, midi, GateFrames(lenSteps)), Frame(step), gain, pan);
    }

    /// Adds a sound at `at` into the buses, wrapping past the loop end (the
    /// ring-out of the last bar lands on the first, as when looping).
    void Add(const Track& t, const AudioBuffer& src, int at, float gain, float pan) {
        if (t.duck > 0 && !duckReady_) BuildDuck();
        const int n = src.Frames();
        if (straight_) {
            for (int pass = 0; pass < 2; ++pass) {
                const int to = at + pass * loop_;
                const int count = std::min(n, len_ - to);
                if (count > 0) AddSpan(t, src, 0, count, to, gain, pan);
            }
            return;
        }
        int done = 0, f = at % loop_;
        while (done < n) {
            const int count = std::min(n - done, loop_ - f);
            AddSpan(t, src, done, count, f, gain, pan);
            done += count;
            f = 0;
        }
    }

    void AddSpan(const Track& t, const AudioBuffer& src, int from, int count, int to, float gain, float pan) {
        // The innermost loop of the whole render: pick a branch-free version.
        const bool stereo = src.channels == 2, ducked = t.duck > 0, sends = t.reverb > 0 || t.delay > 0;
        auto pick = [&](auto st, auto du, auto se) {
            AddSpanT<decltype(st)::value, decltype(du)::value, decltype(se)::value>(t, src, from, count, to, gain, pan);
        };
        using T = std::true_type;
        using F = std::false_type;
        if (stereo) {
            if (ducked) sends ? pick(T{}, T{}, T{}) : pick(T{}, T{}, F{});
            else sends ? pick(T{}, F{}, T{}) : pick(T{}, F{}, F{});
        } else {
            if (ducked) sends ? pick(F{}, T{}, T{}) : pick(F{}, T{}, F{});
            else sends ? pick(F{}, F{}, T{}) : pick(F{}, F{}, F{});
        }
    }

    template <bool Stereo, bool Ducked, bool Sends>
    void AddSpanT(const Track& t, const AudioBuffer& src, int from, int count, int to, float gain, float pan) {
        const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * (kTwoPi / 8.0f);
        const float gl = gain * (Stereo ? 1.0f : std::cos(angle) * 1.41421356f);
        const float gr = gain * (Stereo ? 1.0f : std::sin(angle) * 1.41421356f);
        const float* s = src.samples.data() + static_cast<size_t>(from) * src.channels;
        float* d = dry_.samples.data() + 2 * static_cast<size_t>(to);
        float* rev = revIn_.data() + to;
        float* del = delIn_.data() + to;
        const float* duck = Ducked ? duck_.data() + to : nullptr;
        const float depth = t.duck, rs = 0.5f * t.reverb, ds = 0.5f * t.delay;
        for (int i = 0; i < count; ++i) {
            const float g = Ducked ? 1.0f - depth * (1.0f - duck[i]) : 1.0f;
            const float l = (Stereo ? s[2 * i] : s[i]) * gl * g;
            const float r = (Stereo ? s[2 * i + 1] : s[i]) * gr * g;
            d[2 * i] += l;
            d[2 * i + 1] += r;
            if (Sends) {
                rev[i] += (l + r) * rs;
                del[i] += (l + r) * ds;
            }
        }
    }

    /// Periodic envelope: 1 normally, dipping right after each kick.
    void BuildDuck() {
        duck_.assign(len_, 1.0f);
        const int attack = static_cast<int>(0.004f * kRate), len = static_cast<int>(0.3f * kRate);
        for (int k : kicks_)
            for (int pass = 0; pass < (straight_ ? 2 : 1); ++pass)
                for (int o = 0; o < len; ++o) {
                    float d = o < attack ? static_cast<float>(o) / attack : std::exp(-(o - attack) / (0.09f * kRate));
                    const int at = k + pass * loop_ + o;
                    if (straight_ && at >= len_) break;
                    float& e = duck_[at % len_];
                    e = std::min(e, 1.0f - d);
                }
        duckReady_ = true;
    }

    /// Runs `f(i, write)` over the end of the loop to warm the effect up to its
    /// steady state (its memory is far shorter than the warm-up), then over
    /// the whole loop, writing.
    template <class F>
    void Periodic(F&& f) const {
        if (straight_) {
            for (int i = 0; i < len_; ++i) f(i, true);
            return;
        }
        const int warm = std::min(loop_, static_cast<int>(kWarmUpSeconds * kRate));
        for (int i = loop_ - warm; i < loop_; ++i) f(i, false);
        for (int i = 0; i < loop_; ++i) f(i, true);
    }
    static constexpr float kWarmUpSeconds = 4.0f;

    int bars_, steps_;
    double stepFrames_;
    int loop_;
    bool straight_;
    int len_;  // frames in the buses: one loop, or two when straight
    double swing_;
    AudioBuffer dry_;
    std::vector<float> revIn_, delIn_;
    std::vector<float> duck_;
    bool duckReady_ = false;
    Rng rng_{977};
    std::vector<int> kicks_;
    std::map<std::tuple<Instrument, int, int>, AudioBuffer> cache_;
    std::map<std::pair<Chord, std::pair<Instrument, int>>, AudioBuffer> chordCache_;
};

std::string Repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
}  // namespace

// ------------------------------------------------------------------ songs

AudioBuffer MusicMenu(bool straight) {
    // A minor, laid-back: Am7 Fmaj7 Cmaj7 G6 | Am7 Fmaj7 Dm7 E7 (back to Am).
    Arranger a(kMenuSong, 0.14f, straight);
    const std::vector<Chord> chords = {
        {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 60, 64}, {55, 59, 62, 64},
        {57, 60, 64, 67}, {53, 57, 60, 64}, {53, 57, 60, 62}, {56, 59, 62, 64},
    };
    const std::vector<int> roots = {45, 41, 48, 43, 45, 41, 38, 40};

    Track kick = a.NewTrack(0.0f, 0.0f, 0.0f), snare = a.NewTrack(0.18f, 0.0f, 0.0f);
    Track hats = a.NewTrack(0.05f, 0.0f, 0.0f);
    a.Drums(kick, Kick(0.8f), "X.....x...X..... X.....x...X...x.", 0.9f, 0.0f, true);
    a.Drums(snare, Snare(), "....X.......X... ....X.......X..o", 1.0f);
    a.Drums(snare, Clap(), "....X.......X...", 0.8f, 0.1f);
    a.Drums(hats, HiHat(false), "x.X.x.X.x.X.x.Xo", 0.6f, 0.25f);
    a.Drums(hats, HiHat(true), std::string(48, '.') + "..............x.", 0.45f, 0.25f);

    Track keys = a.NewTrack(0.3f, 0.0f, 0.35f), pad = a.NewTrack(0.4f, 0.0f, 0.4f);
    a.Chords(keys, EPiano, chords, "X - - - - - x - - - X - - - - -", 0.24f);
    a.Chords(pad, WarmPad, chords, "X - - - - - - - - - - - - - - -", 0.13f);

    Track bass = a.NewTrack(0.0f, 0.0f, 0.3f);
    a.Bass(bass, SoftBass, roots, "R - - - - - R - - - R - - - O -", 0.56f);

    Track lead = a.NewTrack(0.3f, 0.35f, 0.0f), bells = a.NewTrack(0.4f, 0.5f, 0.2f);
    a.Melody(lead, Pluck,
             ". . E5 - G5 - E5 - D5 - - - C5 - D5 - | E5 - - - - - . . A4 - C5 - . . . . |"
             ". . E5 - G5 - E5 - D5 - - - C5 - D5 - | G5 - - - E5 - - - D5 - - - . . . . |"
             ". . E5 - G5 - E5 - D5 - - - C5 - D5 - | E5 - - - - - . . A5 - G5 - E5 - . . |"
             "F5 - - - E5 - D5 - C5 - - - D5 - - - | B4 - - - - - - - G#4 - - - . . . .",
             0.7f);
    a.Arp(bells, Bell, chords, "0 . . 2 . . 1 . 3 . . 2 . . 1 .", 0.11f, 12, -0.2f);

    return a.Mixdown(3.0f, 0.35f, 0.65f);
}

AudioBuffer MusicFight1(bool straight) {
    // E minor, four on the floor: Em C G D | Em C Am B7.
    Arranger a(kFight1Song, 0.05f, straight);
    const std::vector<Chord> chords = {
        {55, 59, 64}, {55, 60, 64}, {55, 59, 62}, {54, 57, 62},
        {55, 59, 64}, {55, 60, 64}, {57, 60, 64}, {54, 59, 63},
    };
    const std::vector<int> roots = {40, 36, 43, 38, 40, 36, 45, 47};

    Track kick = a.NewTrack(0.0f, 0.0f, 0.0f), snare = a.NewTrack(0.15f, 0.0f, 0.0f);
    Track hats = a.NewTrack(0.04f, 0.0f, 0.1f), cym = a.NewTrack(0.2f, 0.0f, 0.0f);
    a.Drums(kick, Kick(1.2f), Repeat("X...X...X...X...", 7) + "X...X...X.X.....", 1.0f, 0.0f, true);
    a.Drums(snare, Clap(), "....X.......X...", 1.2f);
    a.Drums(snare, Snare(), Repeat("....X.......X...", 7) + "....X.......oxXX", 1.0f);
    a.Drums(hats, HiHat(false), "xoXoxoXoxoXoxoXo", 0.7f, -0.2f);
    a.Drums(hats, HiHat(true), "..x...x...x...x.", 0.45f, 0.2f, false, 4);
    a.Drums(cym, Crash(), "X" + std::string(63, '.'), 0.35f);

    Track bass = a.NewTrack(0.0f, 0.0f, 0.5f);
    a.Bass(bass, PunchBass, roots, ". . R R . . R R . . R R . . R O", 0.62f);

    Track pad = a.NewTrack(0.35f, 0.0f, 0.75f);
    a.Chords(pad, SuperSaw, chords, "X - - - - - - - - - - - - - - -", 0.33f);

    Track arp = a.NewTrack(0.15f, 0.3f, 0.3f), lead = a.NewTrack(0.25f, 0.3f, 0.1f);
    a.Arp(arp, ArpPluck, chords, "0 1 2 3 4 3 2 1 0 1 2 3 5 4 3 2", 0.6f, 12, 0.3f);
    a.Melody(lead, SawLead,
             "E5 - - G5 - - B5 - A5 - - G5 - - E5 - | G5 - - E5 - - G5 - A5 - - - . . . . |"
             "D5 - - G5 - - B5 - A5 - - G5 - - D5 - | F#5 - - A5 - - F#5 - E5 - - - D5 - - - |"
             "E5 - - G5 - - B5 - A5 - - G5 - - E5 - | G5 - - E5 - - G5 - C6 - - B5 - - G5 - |"
             "A5 - - C6 - - B5 - A5 - - G5 - - E5 - | F#5 - - D#5 - - F#5 - B5 - - - A5 - F#5 -",
             0.65f);

    return a.Mixdown(3.0f, 0.3f, 0.55f);
}

AudioBuffer MusicFight2(bool straight) {
    // D minor breakbeat with a harmonic-minor turn: Dm Bb C A | Dm Bb Gm A.
    Arranger a(kFight2Song, 0.0f, straight);
    const std::vector<Chord> chords = {
        {57, 62, 65}, {58, 62, 65}, {55, 60, 64}, {57, 61, 64},
        {57, 62, 65}, {58, 62, 65}, {55, 58, 62}, {57, 61, 64},
    };
    const std::vector<int> roots = {38, 34, 36, 33, 38, 34, 43, 33};

    Track kick = a.NewTrack(0.0f, 0.0f, 0.0f), snare = a.NewTrack(0.15f, 0.0f, 0.0f);
    Track hats = a.NewTrack(0.05f, 0.0f, 0.1f), cym = a.NewTrack(0.2f, 0.0f, 0.0f);
    a.Drums(kick, Kick(1.3f), "X.........X..... X.X.......X.....", 1.0f, 0.0f, true);
    a.Drums(snare, Snare(), Repeat("....X..o.o..X..o", 7) + "....X..o.o..XxXX", 1.3f);
    a.Drums(snare, Clap(), "....X.......X...", 0.7f, -0.1f);
    a.Drums(hats, HiHat(false), "x.X.x.X.x.Xxx.X.", 0.8f, 0.2f);
    a.Drums(hats, HiHat(true), "..............x.", 0.5f, -0.2f);
    a.Drums(cym, Crash(), "X" + std::string(63, '.'), 0.35f);

    Track bass = a.NewTrack(0.0f, 0.0f, 0.45f);
    a.Bass(bass, ReeseBass, roots, "R - . R - . R - R - . R - . O -", 0.5f);

    Track stabs = a.NewTrack(0.3f, 0.25f, 0.5f), pad = a.NewTrack(0.4f, 0.0f, 0.6f);
    a.Chords(stabs, Stab, chords, ". . . X . . . . . . . X . . X .", 0.9f);
    a.Chords(pad, SuperSaw, chords, "X - - - - - - - - - - - - - - -", 0.2f);

    Track lead = a.NewTrack(0.25f, 0.3f, 0.1f), arp = a.NewTrack(0.15f, 0.3f, 0.3f);
    a.Melody(lead, ChipLead,
             "D5 - F5 - A5 - - - G5 - F5 - G5 - A5 - | F5 - - - D5 - - - . . F5 - G5 - F5 - |"
             "E5 - G5 - C6 - - - A5 - G5 - E5 - G5 - | A5 - - - - - C#6 - E6 - - - C#6 - A5 - |"
             "D5 - F5 - A5 - - - G5 - F5 - G5 - A5 - | F5 - - - D6 - - - C6 - A5 - F5 - G5 - |"
             "G5 - Bb5 - D6 - - - C6 - Bb5 - A5 - G5 - | A5 - - - G5 - F5 - E5 - - - C#5 - E5 -",
             0.5f);
    a.Arp(arp, ArpPluck, chords, "0 2 1 3 2 4 3 5 0 2 1 3 2 4 3 5", 0.6f, 12, -0.3f, 4);

    return a.Mixdown(3.0f, 0.3f, 0.55f);
}

}  // namespace lb::sound
