#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace roam {

// A 256-bit digest (BLAKE2b) of text taken piece by piece, so that a large file read or mapped once can
// be told apart from any other content later without keeping a second copy of it.
//
//     TextDigest digest;
//     digest.add(firstPiece);
//     digest.add(secondPiece);
//     const TextDigest::Value value = digest.finish();
class TextDigest {
  public:
    using Value = std::array<unsigned char, 32>;

    TextDigest();
    void add(std::string_view piece);
    // The digest of every piece added, in order; the digest takes no more pieces after it.
    Value finish();

  private:
    alignas(64) std::array<unsigned char, 384> state_{};  // the library's state, kept opaque here
};

}  // namespace roam
