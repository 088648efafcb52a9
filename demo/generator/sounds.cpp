/*
 * Synthesises four sounds from sines and filtered noise and writes each as a WAV file. Every
 * generator fills a buffer of doubles at the shared sample rate, and the writer clips and converts
 * it only at the end, so voices can simply be added up. The channel count is passed separately and
 * has to match how the generator laid out its buffer.
 */
#include "demo/generator/sounds.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;

// Writes the low byte first, as WAV requires on any host: 0x1234 in two bytes goes out as 34 12.
void Put(std::ofstream& f, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// 16-bit PCM; `samples` interleaved when stereo, values in -1..1.
void WriteWav(const std::string& path, const std::vector<double>& samples, int channels) {
  std::ofstream f(path, std::ios::binary);
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own eight-byte header: 4 bytes for WAVE, 24 for the format chunk
  // and 8 for the data header make 36.
  Put(f, 36 + dataBytes, 4);
  f.write("WAVEfmt ", 8);
  Put(f, 16, 4);
  Put(f, 1, 2);
  Put(f, static_cast<std::uint32_t>(channels), 2);
  Put(f, kRate, 4);
  Put(f, static_cast<std::uint32_t>(kRate * channels * 2), 4);
  Put(f, static_cast<std::uint32_t>(channels * 2), 2);
  Put(f, 16, 2);
  f.write("data", 4);
  Put(f, dataBytes, 4);
  for (double s : samples) {
    const double clipped = std::max(-1.0, std::min(1.0, s));
    // Full scale maps to 32000, inside the 16-bit range; going through int16_t first keeps the
    // two's complement bits of negative samples.
    Put(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32000))), 2);
  }
  // A failed open shows up here too; it is only reported, so the remaining sounds are still
  // attempted.
  if (!f) std::fprintf(stderr, "zel-demo-gen: cannot write %s\n", path.c_str());
}

// Equal temperament: 0 gives 440 Hz, 12 gives 880 and -9 about 261.6.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A soft electric-piano tone.
double Tone(double freq, double t, double length) {
  // Silence outside the note lets callers pass times before its start; without this check the
  // decay would grow for negative t.
  if (t < 0 || t > length) return 0;
  // The attack ramps up over 1/60 s to avoid a click, while the decay already runs.
  const double env = std::min(1.0, t * 60) * std::exp(-2.2 * t);
  return env * (std::sin(2 * kPi * freq * t) + 0.3 * std::sin(4 * kPi * freq * t) * std::exp(-4 * t));
}

std::vector<double> Music() {
  // Eight bars of a slow four-chord loop with a walking bass: 8 s at 120 bpm... in 2/4.
  const int chords[4][4] = {{-9, -5, -2, 2}, {-12, -9, -5, -1}, {-7, -4, 0, 3}, {-14, -10, -7, -4}};
  const int bass[8] = {-33, -29, -36, -31, -31, -28, -26, -24};
  const double bar = 2.0;
  std::vector<double> out(static_cast<std::size_t>(kRate * bar * 4));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double s = 0;
    for (int c = 0; c < 4; ++c) {
      const double start = c * bar;
      for (int n = 0; n < 4; ++n) {
        // Each chord note enters 0.02 s after the previous one, like a strum; the next line
        // strikes the chord again, softer, halfway through the bar.
        s += 0.11 * Tone(Note(chords[c][n]), t - start - n * 0.02, bar);
        s += 0.06 * Tone(Note(chords[c][n]), t - start - 1.0, 1.0);
      }
    }
    for (int b = 0; b < 8; ++b) s += 0.22 * Tone(Note(bass[b]), t - b * 1.0, 1.0);
    // A brushed hi-hat on the off-beats.
    const double beat = std::fmod(t, 0.5);
    if (beat > 0.25 && beat < 0.3)
      s += 0.02 * std::sin(t * 9000.0 + std::sin(t * 5500.0) * 3) * std::exp(-(beat - 0.25) * 80);
    out[i] = s;
  }
  return out;
}

std::vector<double> Ambience() {
  // Murmur of a crowd: low-passed noise with slow swells, stereo, 6 s.
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  const std::size_t frames = kRate * 6;
  std::vector<double> out(frames * 2);
  double l = 0, r = 0, l2 = 0, r2 = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Two one-pole low-passes in a row: each step moves 8% towards the noise, then the second
    // stage 30% towards the first.
    l += 0.08 * (noise(random) - l);
    r += 0.08 * (noise(random) - r);
    l2 += 0.3 * (l - l2);
    r2 += 0.3 * (r - r2);
    const double swell = 0.6 + 0.4 * std::sin(2 * kPi * t / 6.0) * std::sin(2 * kPi * t / 1.7);
    // Fade the ends into each other so the loop has no click.
    const double edge = std::min(1.0, std::min(t, 6.0 - t) * 4);
    out[2 * i] = 0.5 * l2 * swell * edge;
    out[2 * i + 1] = 0.5 * r2 * swell * edge;
  }
  return out;
}

std::vector<double> Chime() {
  const int notes[] = {3, 7, 10, 15};
  std::vector<double> out(static_cast<std::size_t>(kRate * 1.4));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double s = 0;
    for (int n = 0; n < 4; ++n) {
      const double u = t - n * 0.09;
      // Notes start 0.09 s apart; before its start a note must be skipped, as the exponential
      // would exceed 1.
      if (u > 0)
        s += 0.25 * std::exp(-3.5 * u) *
             (std::sin(2 * kPi * Note(notes[n] + 12) * u) + 0.4 * std::sin(2 * kPi * Note(notes[n] + 24) * u * 1.003));
    }
    out[i] = s;
  }
  return out;
}

std::vector<double> WheelTicks() {
  // A ball running round the wheel: ticks slowing down over 2.4 s.
  std::vector<double> out(static_cast<std::size_t>(kRate * 2.4));
  double next = 0.0, gap = 0.035;
  while (next < 2.3) {
    const std::size_t at = static_cast<std::size_t>(next * kRate);
    // 400 samples last about 18 ms, less than the shortest gap of 35 ms, so ticks do not overlap.
    for (std::size_t k = 0; k < 400 && at + k < out.size(); ++k) {
      const double u = static_cast<double>(k) / kRate;
      out[at + k] += 0.5 * std::exp(-u * 900) * std::sin(2 * kPi * 2400 * u);
    }
    next += gap;
    // Each gap is 6% longer than the last: ticks fall at 0, 0.035, 0.0721 s and so on.
    gap *= 1.06;
  }
  return out;
}

}  // namespace

void WriteSounds(const std::string& dir) {
  WriteWav(dir + "/music.wav", Music(), 1);
  // The ambience is the one buffer with interleaved left and right samples, hence two channels.
  WriteWav(dir + "/ambience.wav", Ambience(), 2);
  WriteWav(dir + "/chime.wav", Chime(), 1);
  WriteWav(dir + "/wheel.wav", WheelTicks(), 1);
}

}  // namespace demo
