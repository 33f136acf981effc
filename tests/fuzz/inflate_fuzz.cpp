// The raw deflate walker on arbitrary bytes, checked against zlib: whenever both accept a stream they must
// agree on its size, and zlib must never produce more than the walker counted.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "RoamCore/Records/Packs/RawDeflate.hpp"

namespace {

constexpr std::int64_t limit = 1 << 20;  // small enough that every accepted stream inflates quickly

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> stream(data, size);
    const auto counted = roam::RawDeflate::validatedSize(stream, limit);
    if (!counted)
        return 0;
    if (*counted < 0 || *counted > limit)
        std::abort();
    std::string out(static_cast<std::size_t>(*counted) + 1, '\0');
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return 0;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    // zlib refuses a few streams the walker allows (distance codes of 31 or 32 lengths); when it accepts
    // one, the sizes must be equal.
    if (result == Z_STREAM_END && produced != static_cast<uLong>(*counted))
        std::abort();
    if (produced > static_cast<uLong>(*counted))
        std::abort();
    return 0;
}
