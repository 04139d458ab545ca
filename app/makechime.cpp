// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Writes the alarm sound that ships beside the program: a two-tone bell chime, 44.1 kHz,
// 16-bit mono PCM; with --warning, the short single strike played at a warning threshold.
// Made at build time from this code, so the result is the same every time.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr int sampleRate = 44100;
constexpr double lengthSeconds = 1.2;
constexpr double warningLengthSeconds = 0.3;
constexpr double peak = 0.45; // of full scale, leaves room for the partials to add up

struct Strike
{
    double startSeconds;
    double frequency;
};

// A high note and a lower one, as a door chime rings them.
constexpr std::array<Strike, 2> strikes{{{0.0, 1318.51}, {0.38, 1046.50}}};
// One higher strike: short, and unlike the alarm.
constexpr std::array<Strike, 1> warningStrikes{{{0.0, 1567.98}}};

// Bell-like partials: ratio to the fundamental, level, how fast each dies away (per second).
struct Partial
{
    double ratio;
    double level;
    double decay;
};
constexpr std::array<Partial, 3> partials{{{1.0, 1.0, 3.2}, {2.76, 0.32, 7.0}, {5.40, 0.12, 12.0}}};

double strikeSample(const Strike &strike, double t)
{
    const double local = t - strike.startSeconds;
    if (local < 0.0)
        return 0.0;
    // A 4 ms attack keeps the onset from clicking.
    const double attack = std::min(1.0, local / 0.004);
    double value = 0.0;
    for (const Partial &partial : partials) {
        value += partial.level * std::exp(-partial.decay * local)
                 * std::sin(2.0 * std::numbers::pi * strike.frequency * partial.ratio * local);
    }
    return attack * value;
}

void putLittleEndian(std::vector<char> &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

} // namespace

int main(int argc, char **argv)
{
    const bool warning = argc == 3 && std::string_view(argv[1]) == "--warning";
    if (argc != 2 && !warning) {
        std::fprintf(stderr, "usage: %s [--warning] OUTPUT.wav\n", argv[0]);
        return 2;
    }
    const char *outputName = argv[argc - 1];
    const double length = warning ? warningLengthSeconds : lengthSeconds;
    const std::span<const Strike> struck
            = warning ? std::span<const Strike>(warningStrikes) : std::span<const Strike>(strikes);

    const int frames = static_cast<int>(length * sampleRate);
    // The last 30 ms fade to silence so the sound ends without a click.
    const int fadeFrames = sampleRate * 30 / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double value = 0.0;
        for (const Strike &strike : struck)
            value += strikeSample(strike, t);
        value *= peak;
        if (i >= frames - fadeFrames)
            value *= static_cast<double>(frames - 1 - i) / fadeFrames;
        value = std::clamp(value, -1.0, 1.0);
        samples[static_cast<std::size_t>(i)]
                = static_cast<std::int16_t>(std::lround(value * 32767.0));
    }

    constexpr std::uint32_t channels = 1;
    constexpr std::uint32_t bitsPerSample = 16;
    constexpr std::uint32_t blockAlign = channels * bitsPerSample / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * blockAlign);

    std::vector<char> file;
    file.reserve(44 + dataBytes);
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    putLittleEndian(file, 36 + dataBytes, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLittleEndian(file, 16, 4);
    putLittleEndian(file, 1, 2); // PCM
    putLittleEndian(file, channels, 2);
    putLittleEndian(file, sampleRate, 4);
    putLittleEndian(file, sampleRate * blockAlign, 4);
    putLittleEndian(file, blockAlign, 2);
    putLittleEndian(file, bitsPerSample, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    putLittleEndian(file, dataBytes, 4);
    for (const std::int16_t sample : samples)
        putLittleEndian(file, static_cast<std::uint16_t>(sample), 2);

    std::ofstream out(outputName, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], outputName);
        return 1;
    }
    return 0;
}
