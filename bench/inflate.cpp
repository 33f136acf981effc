// The raw deflate walker against zlib's inflate on a pack of the bundled content. The walker runs before
// every inflate of a downloaded pack, so it should cost at most what the inflate itself costs.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RoamCore/Content/ContentPack.hpp"
#include "RoamCore/Content/RawDeflate.hpp"
#include "RoamCore/Support/Json.hpp"
#include "bench/BenchSupport.hpp"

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
