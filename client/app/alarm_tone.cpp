// Writes the alarm sound that ships with the client: one second of a two-tone
// signal (880 Hz and 660 Hz, a quarter second each, twice), 16-bit mono PCM at
// 22050 Hz, faded in and out at every change so that it loops without a click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr int SampleRate = 22050;
constexpr int Segments = 4;
constexpr int SegmentSamples = SampleRate / Segments;
constexpr int FadeSamples = SampleRate / 200;
constexpr double Amplitude = 0.45 * 32767;
constexpr double Tones[] = {880.0, 660.0};

void put16(std::vector<char>& out, std::uint16_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

void put32(std::vector<char>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void putText(std::vector<char>& out, const char* text)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(text[i]);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.wav>\n", argv[0]);
        return 2;
    }
    std::vector<char> samples;
    for (int segment = 0; segment < Segments; ++segment) {
        const double frequency = Tones[segment % 2];
        for (int n = 0; n < SegmentSamples; ++n) {
            const int edge = std::min(n, SegmentSamples - 1 - n);
            const double fade = edge < FadeSamples ? double(edge) / FadeSamples : 1.0;
            const double value = Amplitude * fade * std::sin(2 * std::numbers::pi * frequency * n / SampleRate);
            put16(samples, std::uint16_t(std::int16_t(std::lround(value))));
        }
    }
    std::vector<char> file;
    putText(file, "RIFF");
    put32(file, std::uint32_t(36 + samples.size()));
    putText(file, "WAVE");
    putText(file, "fmt ");
    put32(file, 16);
    put16(file, 1); // PCM
    put16(file, 1); // mono
    put32(file, SampleRate);
    put32(file, SampleRate * 2);
    put16(file, 2);
    put16(file, 16);
    putText(file, "data");
    put32(file, std::uint32_t(samples.size()));
    file.insert(file.end(), samples.begin(), samples.end());

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(file.data(), std::streamsize(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
