#pragma once

#include <cstdint>
#include <optional>
#include <span>

// A strict walker over a raw DEFLATE stream (no zlib or gzip wrapper, no checksum) that counts the bytes
// the stream decodes to without storing any of them. A downloaded content pack passes through it before
// zlib inflates the same bytes, so the inflater only ever sees a well-formed stream whose output is
// known and bounded:
//
//     const auto size = RawDeflate::validatedSize(packBytes, 0x8000000);
//     if (!size) refuse();              // malformed, or more output than the limit
//     inflate(packBytes, *size);        // and accept the output only when it is *size bytes long
//
// The walk is one pass, keeps only the current block's code tables and stops as soon as the output
// would pass the limit, so a decompression bomb costs no more than its own bytes.
namespace roam::RawDeflate {

// The exact output length of the stream, or absent when the stream is refused: it ends early, breaks a
// rule of the format, uses a code that is over-subscribed or incomplete (a single-symbol literal or
// distance code excepted), refers back before the start of the output, or would produce more than
// `limit` bytes (a negative limit refuses everything). Bytes after the final block are not looked at.
// Never throws; safe on any thread.
std::optional<std::int64_t> validatedSize(std::span<const std::uint8_t> stream, std::int64_t limit);

}  // namespace roam::RawDeflate
