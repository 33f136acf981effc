// The raw deflate walker against zlib's inflate on a pack of the bundled content. The walker runs before
// every inflate of a downloaded pack, so it should cost at most what the inflate itself costs.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "RoamCore/Content/Packs/ContentPack.hpp"
#include "RoamCore/Records/Packs/RawDeflate.hpp"
#include "RoamCore/Support/Json.hpp"
#include "bench/BenchSupport.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

namespace fs = std::filesystem;

// The archive a pack of the bundled content carries: every file under its relative path.
std::string bundledArchive() {
    const fs::path content = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    roam::Json files = roam::Json::object();
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(content))
        if (entry.is_regular_file())
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[path.lexically_relative(content).generic_string()] = text.str();
    }
    roam::Json archive = roam::Json::object();
    archive["formatVersion"] = 1;
    archive["packVersion"] = 2;
    archive["minAppVersion"] = "1.0.0";
    archive["files"] = files;
    return roam::dumpJson(archive);
}

std::vector<std::uint8_t> rawDeflate(const std::string& input) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(input.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct Pack {
    std::string archive;
    std::vector<std::uint8_t> stream;
};

const Pack& pack() {
    static const Pack made = [] {
        Pack p;
        p.archive = bundledArchive();
        p.stream = rawDeflate(p.archive);
        return p;
    }();
    return made;
}

// zlib's inflate alone, into a buffer of the known size, as the pack reader runs it.
std::size_t zlibInflate(const std::vector<std::uint8_t>& stream, std::string& into) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(into.data());
    z.avail_out = static_cast<uInt>(into.size());
    inflate(&z, Z_FINISH);
    const std::size_t produced = z.total_out;
    inflateEnd(&z);
    return produced;
}

// A fixed-code bomb: one literal, then copies of 258 bytes at distance 1, 13 bits each.
std::vector<std::uint8_t> bomb(std::size_t copies) {
    std::vector<std::uint8_t> out;
    std::uint64_t bits = 0;
    unsigned count = 0;
    const auto put = [&](std::uint32_t code,
                         unsigned length) {  // Huffman codes go most significant bit first
        for (unsigned i = length; i > 0; --i) {
            bits |= static_cast<std::uint64_t>((code >> (i - 1)) & 1) << count;
            if (++count == 8) {
                out.push_back(static_cast<std::uint8_t>(bits));
                bits = 0;
                count = 0;
            }
        }
    };
    put(0b110, 3);  // final block, fixed codes (header bits written first-bit-first: 1, then type 01)
    put(0x30, 8);   // literal 0
    for (std::size_t i = 0; i < copies; ++i) {
        put(0xC5, 8);  // length symbol 285: 258 bytes
        put(0, 5);     // distance symbol 0: distance 1
    }
    put(0, 7);  // end of block
    if (count != 0)
        out.push_back(static_cast<std::uint8_t>(bits));
    return out;
}

struct Times {
    double walk = bench::notMeasured;
    double inflate = bench::notMeasured;
};

Times measure(int rounds) {
    const Pack& p = pack();
    std::string buffer(p.archive.size() + 1, '\0');
    Times times;
    for (int i = 0; i < rounds; ++i) {
        bench::keepFastest(times.walk, [&] {
            benchmark::DoNotOptimize(
                roam::RawDeflate::validatedSize(p.stream, roam::ContentPack::maximumInflatedSize));
        });
        bench::keepFastest(times.inflate, [&] { benchmark::DoNotOptimize(zlibInflate(p.stream, buffer)); });
    }
    return times;
}

double megabytesPerSecond(std::size_t bytes, double seconds) {
    return static_cast<double>(bytes) / 1e6 / seconds;
}

void BM_Walker(benchmark::State& state) {
    const Pack& p = pack();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            roam::RawDeflate::validatedSize(p.stream, roam::ContentPack::maximumInflatedSize));
    if (roam::RawDeflate::validatedSize(p.stream, roam::ContentPack::maximumInflatedSize) !=
        static_cast<std::int64_t>(p.archive.size()))
        state.SkipWithError("the walker's count differs from the archive's size");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.archive.size()));
}
BENCHMARK(BM_Walker)->Unit(benchmark::kMicrosecond);

void BM_ZlibInflate(benchmark::State& state) {
    const Pack& p = pack();
    std::string buffer(p.archive.size() + 1, '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(zlibInflate(p.stream, buffer));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.archive.size()));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMicrosecond);

// What opening a pack costs for its bytes: the walk, then the inflate it allows.
void BM_PackInflate(benchmark::State& state) {
    const Pack& p = pack();
    for (auto _ : state)
        benchmark::DoNotOptimize(roam::ContentPack::inflate(p.stream));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.archive.size()));
}
BENCHMARK(BM_PackInflate)->Unit(benchmark::kMicrosecond);

// A bomb of about a gigabyte: with the pack limit the walk gives up once the count passes it, so it
// costs a fraction of walking the whole stream.
void BM_BombStopsAtTheLimit(benchmark::State& state) {
    static const std::vector<std::uint8_t> stream = bomb(4'000'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            roam::RawDeflate::validatedSize(stream, roam::ContentPack::maximumInflatedSize));
    if (roam::RawDeflate::validatedSize(stream, roam::ContentPack::maximumInflatedSize))
        state.SkipWithError("the bomb was accepted");
    double limited = bench::notMeasured;
    double whole = bench::notMeasured;
    for (int i = 0; i < 3; ++i) {
        bench::keepFastest(limited, [] {
            benchmark::DoNotOptimize(
                roam::RawDeflate::validatedSize(stream, roam::ContentPack::maximumInflatedSize));
        });
        bench::keepFastest(whole, [] {
            benchmark::DoNotOptimize(
                roam::RawDeflate::validatedSize(stream, std::numeric_limits<std::int64_t>::max()));
        });
    }
    state.counters["vs_whole_walk"] = limited / whole;
}
BENCHMARK(BM_BombStopsAtTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Pack& p = pack();
    const Times times = measure(20);
    std::printf(
        "inflate: bundled content pack, %.2f MB archive in %.2f MB of stream; walker %.0f MB/s, zlib inflate "
        "%.0f "
        "MB/s of output; walker/inflate time ratio %.2f (goal: at most 1)\n",
        static_cast<double>(p.archive.size()) / 1e6, static_cast<double>(p.stream.size()) / 1e6,
        megabytesPerSecond(p.archive.size(), times.walk), megabytesPerSecond(p.archive.size(), times.inflate),
        times.walk / times.inflate);
    return 0;
}
