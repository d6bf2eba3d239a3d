// The recipes. Each sound is built from parts (a thump, filtered noise grains,
// bubbles, bells...), each part levelled on its own before the mix so the balance
// is set by the numbers here, then the whole is levelled and its edges faded.
//
//   Helpers              Part, Mix, Grains, Sweep, Bell, LoopFilter, Echo
//   One-off sounds       Place, Remove, Land, Step, WaterEnter, WaterExit, Hatch
//   Loops                BirdSong, Flight, Music
#include "Recipes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Synth.h"

namespace emberloft::soundgen {

namespace {

constexpr int kRate = 44100;
constexpr int kMusicRate = 22050;

Wave Part(const Wave& like) { return Wave(like.rate, like.channels, like.seconds(), like.loop); }

/// Adds src into dst with src's loudest sample at peak.
void Mix(Wave& dst, Wave src, float peak) {
    Normalize(src, peak);
    for (std::size_t i = 0; i < dst.samples.size() && i < src.samples.size(); ++i) dst.samples[i] += src.samples[i];
}

/// A sine gliding from f0 towards f1 with time constant tau, under a struck envelope.
void Sweep(Wave& w, double start, double length, double f0, double f1, double tau, double attack, double decay,
           float gain, float pan = 0) {
    double phase = 0;
    Render(w, start, length, gain, pan, [&](double t) {
        double f = f1 + (f0 - f1) * std::exp(-t / tau);
        double v = std::sin(phase);
        phase += kTau * f / w.rate;
        return v * Perc(t, attack, decay);
    });
}

struct GrainSpec {
    int count;
    double spread;          // grains start within [0, spread) s, bunched towards the start
    double minLen, maxLen;  // s
    double minHz, maxHz;    // band centre
    double q;
    double fadeWith;        // grains later in the spread get quieter; 0: no fading
};

/// Bursts of band-passed noise: crunch, grit, gravel.
void Grains(Wave& w, Rng& rng, double start, const GrainSpec& g) {
    for (int i = 0; i < g.count; ++i) {
        double u = rng.Uniform();
        double t0 = start + g.spread * std::pow(u, 1.6);
        double len = rng.Range(static_cast<float>(g.minLen), static_cast<float>(g.maxLen));
        double hz = rng.Range(static_cast<float>(g.minHz), static_cast<float>(g.maxHz));
        float amp = rng.Range(0.5f, 1.0f);
        if (g.fadeWith > 0) amp *= static_cast<float>(std::max(0.15, 1.0 - (t0 - start) / g.fadeWith));
        Svf f;
        f.Set(hz, g.q, w.rate);
        Rng noise(static_cast<std::uint32_t>(rng.Uniform() * 1e6f) + 17u);
        Render(w, t0, len, amp, 0, [&](double t) {
            f.Process(noise.Noise());
            return f.band * Perc(t, 0.0008, len / 4);
        });
    }
}

/// A bell or pluck: partials (ratio, level) each fading faster the higher it is.
void Bell(Wave& w, double start, double length, double hz, double decay, float gain, float pan,
          std::initializer_list<std::pair<double, double>> partials, double attack = 0.003) {
    std::vector<std::pair<double, double>> ps(partials);
    Render(w, start, length, gain, pan, [&](double t) {
        double v = 0;
        for (std::size_t k = 0; k < ps.size(); ++k) {
            const double partialDecay = decay / (1.0 + 0.8 * double(k));
            v += ps[k].second * std::sin(kTau * hz * ps[k].first * t) * Perc(t, attack, partialDecay);
        }
        return v;
    });
}

/// A bubble: a sine whose pitch rises as it decays.
void Bubble(Wave& w, double start, double hz, double len, float gain) {
    double phase = 0;
    Render(w, start, len, gain, 0, [&](double t) {
        double f = hz * (1.0 + 1.8 * t / len);
        double v = std::sin(phase);
        phase += kTau * f / w.rate;
        return v * Perc(t, 0.002, len / 3);
    });
}

/// Filters a loop of noise so the result is itself a seamless loop: the filter runs round
/// the loop once to settle, and the second time round is kept. setup(t) tunes the filter;
/// pick chooses its output.
Wave LoopFilter(const std::vector<float>& noise, int rate, const std::function<void(Svf&, double)>& setup,
                const std::function<double(const Svf&)>& pick) {
    Wave out(rate, 1, static_cast<double>(noise.size()) / rate, true);
    Svf f;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < noise.size(); ++i) {
            setup(f, static_cast<double>(i) / rate);
            f.Process(noise[i]);
            if (pass == 1) out.samples[i] = static_cast<float>(pick(f));
        }
    }
    return out;
}

/// Ping-pong echo of a stereo loop, run round until the feedback has settled.
void Echo(Wave& w, double delay, float feedback, float wet) {
    const long n = static_cast<long>(w.frames());
    const long d = std::lround(delay * w.rate);
    std::vector<float> yl(static_cast<std::size_t>(n), 0.0f), yr(static_cast<std::size_t>(n), 0.0f);
    for (int pass = 0; pass < 4; ++pass) {
        for (long i = 0; i < n; ++i) {
            long j = ((i - d) % n + n) % n;
            auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
            yl[ui] = w.samples[2 * ui] + feedback * yr[uj];
            yr[ui] = w.samples[2 * ui + 1] + feedback * yl[uj];
        }
    }
    for (long i = 0; i < n; ++i) {
        long j = ((i - d) % n + n) % n;
        auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
        w.samples[2 * ui] += wet * yr[uj];
        w.samples[2 * ui + 1] += wet * yl[uj];
    }
}

void Finish(Wave& w, float peak, double fadeIn, double fadeOut) {
    Normalize(w, peak);
    FadeEdges(w, fadeIn, fadeOut);
}

}  // namespace

// --- one-off sounds -------------------------------------------------------------

Wave Place() {
    Wave w(kRate, 1, 0.22, false);
    Rng rng(11);
    Wave thump = Part(w);
    Sweep(thump, 0, 0.22, 280, 110, 0.025, 0.001, 0.045, 1);
    Wave knock = Part(w);
    Grains(knock, rng, 0, {3, 0.004, 0.05, 0.07, 1000, 1300, 3.0, 0});
    Wave click = Part(w);
    Grains(click, rng, 0, {1, 0.001, 0.012, 0.012, 3500, 3500, 1.0, 0});
    Mix(w, thump, 1.0f);
    Mix(w, knock, 0.7f);
    Mix(w, click, 0.25f);
    Finish(w, 0.8f, 0.0005, 0.02);
    return w;
}

Wave Remove() {
    Wave w(kRate, 1, 0.38, false);
    Rng rng(23);
    Wave crunch = Part(w);
    Grains(crunch, rng, 0, {18, 0.24, 0.025, 0.06, 500, 2400, 1.8, 0.3});
    Wave thud = Part(w);
    Sweep(thud, 0, 0.2, 150, 70, 0.04, 0.002, 0.05, 1);
    Mix(w, crunch, 1.0f);
    Mix(w, thud, 0.6f);
    Finish(w, 0.8f, 0.0005, 0.03);
    return w;
}

Wave Land() {
    Wave w(kRate, 1, 0.3, false);
    Rng rng(31);
    Wave thud = Part(w);
    Sweep(thud, 0, 0.3, 105, 45, 0.05, 0.002, 0.07, 1);
    Wave body = Part(w);
    {
        Svf lp;
        lp.Set(350, 0.7, kRate);
        Rng noise(5);
        Render(body, 0, 0.25, 1, 0, [&](double t) {
            lp.Process(noise.Noise());
            return lp.low * Perc(t, 0.002, 0.05);
        });
    }
    Wave grit = Part(w);
    Grains(grit, rng, 0, {5, 0.04, 0.015, 0.03, 1200, 2500, 1.5, 0});
    Mix(w, thud, 1.0f);
    Mix(w, body, 0.6f);
    Mix(w, grit, 0.3f);
    Finish(w, 0.85f, 0.0005, 0.03);
    return w;
}

Wave Step(int variant) {
    // The clip's length is the walking rhythm: the next step starts when it ends.
    static constexpr std::array<double, 4> kLength{0.42, 0.46, 0.40, 0.44};
    static constexpr std::array<double, 4> kBand{900, 1250, 750, 1050};
    const auto v = static_cast<std::size_t>(std::clamp(variant, 1, 4) - 1);
    Wave w(kRate, 1, kLength[v], false);
    Rng rng(101 + static_cast<std::uint32_t>(v) * 7);
    Wave crunch = Part(w);
    Grains(crunch, rng, 0, {8 + static_cast<int>(v), 0.06, 0.015, 0.04, kBand[v] * 0.6, kBand[v] * 1.6, 1.5, 0.09});
    Wave thump = Part(w);
    Sweep(thump, 0, 0.12, 110, 80, 0.02, 0.003, 0.025, 1);
    Mix(w, crunch, 1.0f);
    Mix(w, thump, 0.45f);
    Finish(w, 0.5f, 0.0005, 0.02);
    return w;
}

Wave WaterEnter() {
    Wave w(kRate, 1, 0.9, false);
    Rng rng(41);
    Wave splash = Part(w);
    {
        Svf lp;
        Rng noise(6);
        Render(splash, 0, 0.8, 1, 0, [&](double t) {
            lp.Set(400 + 7000 * std::exp(-t / 0.12), 0.8, kRate);
            lp.Process(noise.Noise());
            return lp.low * Perc(t, 0.004, 0.16);
        });
    }
    Wave plunge = Part(w);
    Sweep(plunge, 0, 0.5, 180, 60, 0.08, 0.005, 0.09, 1);
    Wave bubbles = Part(w);
    for (int i = 0; i < 16; ++i) {
        double t0 = 0.06 + 0.6 * std::pow(rng.Uniform(), 1.3);
        Bubble(bubbles, t0, rng.Range(300, 1000), rng.Range(0.03f, 0.08f),
               rng.Range(0.3f, 1.0f) * static_cast<float>(1.0 - t0 / 0.8));
    }
    Mix(w, splash, 1.0f);
    Mix(w, plunge, 0.45f);
    Mix(w, bubbles, 0.5f);
    Finish(w, 0.75f, 0.0005, 0.05);
    return w;
}

Wave WaterExit() {
    Wave w(kRate, 1, 0.6, false);
    Rng rng(43);
    Wave swish = Part(w);
    {
        Svf hp, lp;
        hp.Set(700, 0.7, kRate);
        Rng noise(8);
        Render(swish, 0, 0.5, 1, 0, [&](double t) {
            hp.Process(noise.Noise());
            lp.Set(1500 + 9000 * std::exp(-t / 0.08), 0.7, kRate);
            lp.Process(hp.high);
            return lp.low * Perc(t, 0.01, 0.09);
        });
    }
    Wave drips = Part(w);
    for (int i = 0; i < 6; ++i)
        Bubble(drips, 0.12 + 0.4 * rng.Uniform(), rng.Range(1100, 2400), rng.Range(0.02f, 0.04f), rng.Range(0.5f, 1.0f));
    Mix(w, swish, 0.8f);
    Mix(w, drips, 0.6f);
    Finish(w, 0.7f, 0.002, 0.04);
    return w;
}

Wave Hatch() {
    Wave w(kRate, 1, 1.7, false);
    Rng rng(53);
    Wave cracks = Part(w);
    for (double t0 : {0.0, 0.13, 0.22, 0.34}) {
        Grains(cracks, rng, t0, {1, 0.001, 0.02, 0.02, 3000, 3000, 0.8, 0});
        Grains(cracks, rng, t0, {2, 0.003, 0.03, 0.04, 800, 1000, 2.0, 0});
    }
    // Up a pentatonic arpeggio: the egg opens.
    Wave chime = Part(w);
    const double notes[] = {84, 88, 91, 93, 96};
    for (int i = 0; i < 5; ++i)
        Bell(chime, 0.42 + 0.085 * i, 1.7, Midi(notes[i]), 0.9, 1.0f - 0.08f * static_cast<float>(i), 0,
             {{1.0, 1.0}, {2.01, 0.45}, {3.0, 0.25}, {4.16, 0.12}});
    Wave sparkle = Part(w);
    for (int i = 0; i < 12; ++i)
        Sweep(sparkle, 0.55 + 0.9 * rng.Uniform(), 0.3, rng.Range(3000, 6500), rng.Range(3000, 6500), 1, 0.002, 0.05,
              rng.Range(0.4f, 1.0f));
    Mix(w, cracks, 1.0f);
    Mix(w, chime, 0.6f);
    Mix(w, sparkle, 0.2f);
    Finish(w, 0.75f, 0.0005, 0.15);
    return w;
}

// --- loops ---------------------------------------------------------------------

namespace {

/// One bird phrase at t0; returns its length.
double BirdPhrase(Wave& w, Rng& rng, double t0, float gain, double pitch) {
    const int kind = rng.Pick(3);
    double t = t0;
    auto tone = [&](double start, double len, const std::function<double(double)>& hz,
                    const std::function<double(double)>& env) {
        double phase = 0;
        Render(w, start, len, gain, 0, [&](double u) {
            double v = std::sin(phase) + 0.15 * std::sin(2 * phase);
            phase += kTau * hz(u) * pitch / w.rate;
            return v * env(u);
        });
    };
    if (kind == 0) {  // a run of falling chirps
        const int n = 3 + rng.Pick(4);
        const double hi = rng.Range(4200, 5200), lo = rng.Range(2600, 3200);
        for (int i = 0; i < n; ++i) {
            const double len = rng.Range(0.07f, 0.11f);
            tone(t, len, [=](double u) { return hi - (hi - lo) * std::pow(u / len, 0.7); },
                 [=](double u) { return std::pow(std::sin(3.14159265 * u / len), 1.5); });
            t += len + rng.Range(0.05f, 0.09f);
        }
    } else if (kind == 1) {  // a trill
        const double len = rng.Range(0.5f, 0.8f), base = rng.Range(3300, 3800);
        tone(t, len, [=](double u) { return base + 150 * std::sin(kTau * 6 * u); },
             [=](double u) {
                 double am = 0.5 + 0.5 * std::sin(kTau * 22 * u);
                 return am * am * Swell(u, 0.05, len - 0.15, 0.1);
             });
        t += len;
    } else {  // a two-note whistle, high then low
        tone(t, 0.22, [](double u) { return 2900 + 900 * u + 30 * std::sin(kTau * 5 * u); },
             [](double u) { return std::sin(3.14159265 * u / 0.22); });
        tone(t + 0.27, 0.3, [](double u) { return 2300 - 800 * u + 30 * std::sin(kTau * 5 * u); },
             [](double u) { return std::sin(3.14159265 * u / 0.3); });
        t += 0.57;
    }
    return t - t0;
}

}  // namespace

Wave BirdSong() {
    Wave w(kRate, 1, 16.0, true);
    Rng rng(77);
    Wave nearBird = Part(w);
    for (double t = 0.4; t < 15.5;) t += BirdPhrase(nearBird, rng, t, rng.Range(0.8f, 1.0f), 1.0) + rng.Range(0.8f, 2.4f);
    // A second bird farther off: lower, softer and duller.
    Wave farBird = Part(w);
    for (double t = 1.3; t < 15.5;) t += BirdPhrase(farBird, rng, t, 1.0f, 0.85) + rng.Range(1.5f, 3.5f);
    farBird = LoopFilter(farBird.samples, kRate, [](Svf& f, double) { f.Set(2800, 0.7, kRate); },
                         [](const Svf& f) { return f.low; });
    Mix(w, nearBird, 1.0f);
    Mix(w, farBird, 0.35f);
    // A little space: a few soft reflections, wrapped round the loop.
    const std::vector<float> dry = w.samples;
    for (auto [delay, level] : {std::pair{0.043, 0.25f}, {0.071, 0.18f}, {0.113, 0.12f}}) {
        const long d = std::lround(delay * kRate);
        for (std::size_t i = 0; i < dry.size(); ++i) w.Add(static_cast<long>(i) + d, 0, dry[i] * level);
    }
    RemoveDc(w);
    Normalize(w, 0.55f);
    return w;
}

Wave Flight() {
    const double len = 4.0;
    Wave w(kRate, 1, len, true);
    Rng rng(88);
    std::vector<float> noise(w.frames());
    for (float& s : noise) s = rng.Noise();
    // Wind that swells twice per loop; low-passed, so it rushes rather than hisses.
    Wave wind = LoopFilter(
        noise, kRate, [](Svf& f, double t) { f.Set(800 + 300 * std::sin(kTau * t / 2.0), 0.9, kRate); },
        [](const Svf& f) { return f.low; });
    for (std::size_t i = 0; i < wind.frames(); ++i)
        wind.samples[i] *= static_cast<float>(0.75 + 0.25 * std::sin(kTau * static_cast<double>(i) / kRate / len + 1.0));
    Wave rumble = LoopFilter(
        noise, kRate, [](Svf& f, double) { f.Set(180, 0.7, kRate); }, [](const Svf& f) { return f.low; });
    // Four wing beats.
    Wave flaps = Part(w);
    for (int beat = 0; beat < 4; ++beat) {
        Svf lp;
        lp.Set(420, 0.8, kRate);
        Rng n(200 + static_cast<std::uint32_t>(beat));
        Render(flaps, beat * 1.0, 0.35, 1, 0, [&](double t) {
            lp.Process(n.Noise());
            double e = std::sin(3.14159265 * t / 0.35);
            return lp.low * e * e;
        });
    }
    Mix(w, wind, 1.0f);
    Mix(w, rumble, 0.5f);
    Mix(w, flaps, 0.9f);
    RemoveDc(w);
    Normalize(w, 0.5f);
    return w;
}

Wave Music() {
    // 60 beats a minute, eight chords of two bars each: 64 s, ending on a suspended G
    // that resolves into the C the loop starts on.
    constexpr double kChord = 8.0;
    struct Chord {
        std::array<double, 4> pad;
        double bass;
        std::array<double, 4> arp;
    };
    const std::array<Chord, 8> chords{{
        {{48, 55, 62, 64}, 36, {72, 74, 76, 79}},  // C add9
        {{52, 57, 60, 67}, 45, {69, 72, 76, 79}},  // A minor 7
        {{48, 53, 57, 64}, 41, {69, 72, 74, 76}},  // F major 7
        {{50, 55, 59, 64}, 43, {67, 71, 74, 76}},  // G 6
        {{48, 55, 64, 67}, 36, {72, 76, 79, 81}},  // C
        {{52, 55, 59, 62}, 40, {67, 71, 74, 76}},  // E minor 7
        {{48, 53, 55, 57}, 41, {69, 72, 74, 76}},  // F add9
        {{50, 55, 60, 62}, 43, {67, 72, 74, 79}},  // G sus4
    }};
    Wave w(kMusicRate, 2, kChord * static_cast<double>(chords.size()), true);
    Rng rng(1234);

    Wave pads = Part(w);
    Wave bass = Part(w);
    Wave arp = Part(w);
    Wave bells = Part(w);
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const Chord& ch = chords[c];
        const double t0 = kChord * static_cast<double>(c);
        // Pads: soft triangles, slightly detuned left against right, rising in early and
        // fading out over the next chord.
        for (double note : ch.pad) {
            const double hz = Midi(note);
            for (int side = 0; side < 2; ++side) {
                const double f = hz * (side == 0 ? 0.9975 : 1.0025);
                Render(pads, t0 - 0.5, kChord + 3.0, 1, side == 0 ? -0.7f : 0.7f, [=](double t) {
                    double tri = std::sin(kTau * f * t) + std::sin(kTau * 3 * f * t) / 9 + std::sin(kTau * 5 * f * t) / 25;
                    double tremolo = 1.0 + 0.08 * std::sin(kTau * 0.2 * t + note);
                    return tri * tremolo * Swell(t, 2.0, kChord - 1.5, 2.5);
                });
            }
        }
        // Bass: the root, held.
        const double root = Midi(ch.bass);
        Render(bass, t0, kChord + 1.2, 1, 0, [=](double t) {
            double v = std::sin(kTau * root * t) + 0.25 * std::sin(kTau * 2 * root * t) +
                       0.08 * std::sin(kTau * 3 * root * t);
            return v * Swell(t, 0.4, kChord - 0.6, 1.2);
        });
        // Arpeggio: eighth notes up and down the chord's pentatonic notes, resting now and then.
        static constexpr std::array<int, 16> kPattern{0, 1, 2, 3, 4, 3, 2, -1, 1, 2, 3, 4, 3, 2, 1, -1};
        for (std::size_t s = 0; s < kPattern.size(); ++s) {
            if (kPattern[s] < 0) continue;
            const double note = kPattern[s] == 4 ? ch.arp[0] + 12 : ch.arp[static_cast<std::size_t>(kPattern[s])];
            const float accent = (s % 8 == 0) ? 1.0f : rng.Range(0.65f, 0.8f);
            Bell(arp, t0 + 0.5 * static_cast<double>(s), 2.0, Midi(note), 0.45, accent, (s % 2) ? 0.35f : -0.35f,
                 {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}}, 0.008);
        }
        // Now and then a high bell over the top.
        for (int bar = 0; bar < 2; ++bar) {
            if (rng.Uniform() < 0.4f) continue;
            const double at = t0 + 4.0 * bar + static_cast<double>(rng.Pick(4));
            const double note = ch.arp[static_cast<std::size_t>(rng.Pick(4))] + 12;
            Bell(bells, at, 5.0, Midi(note), 1.2, rng.Range(0.7f, 1.0f), rng.Range(-0.5f, 0.5f),
                 {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.12}, {4.2, 0.06}}, 0.01);
        }
    }
    Echo(arp, 0.75, 0.35f, 0.5f);
    Mix(w, pads, 0.55f);
    Mix(w, bass, 0.45f);
    Mix(w, arp, 0.45f);
    Mix(w, bells, 0.22f);
    RemoveDc(w);
    Normalize(w, 0.5f);
    return w;
}

std::vector<Sound> AllSounds() {
    std::vector<Sound> out;
    out.push_back({"place.wav", Place()});
    out.push_back({"remove.wav", Remove()});
    out.push_back({"land.wav", Land()});
    for (int v = 1; v <= 4; ++v) out.push_back({"step" + std::to_string(v) + ".wav", Step(v)});
    out.push_back({"water_enter.wav", WaterEnter()});
    out.push_back({"water_exit.wav", WaterExit()});
    out.push_back({"hatch.wav", Hatch()});
    out.push_back({"birds.wav", BirdSong()});
    out.push_back({"flight.wav", Flight()});
    out.push_back({"music.wav", Music()});
    return out;
}

}  // namespace emberloft::soundgen
