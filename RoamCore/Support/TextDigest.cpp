/*
 * Runs libsodium's incremental generic hash in a byte array the object owns: the constructor
 * starts the state, pieces feed it in order, and finishing writes out the digest.
 */
#include "RoamCore/Support/TextDigest.hpp"

#include <sodium.h>

namespace roam {

namespace {

crypto_generichash_state* stateOf(std::array<unsigned char, 384>& bytes) {
    static_assert(sizeof(crypto_generichash_state) <= 384 && alignof(crypto_generichash_state) <= 64);
    return reinterpret_cast<crypto_generichash_state*>(bytes.data());
}

}  // namespace

TextDigest::TextDigest() {
    // No key, so equal text gives equal digests; the length set here must match the one given at
    // the end.
    crypto_generichash_init(stateOf(state_), nullptr, 0, std::tuple_size_v<Value>);
}

void TextDigest::add(std::string_view piece) {
    crypto_generichash_update(stateOf(state_), reinterpret_cast<const unsigned char*>(piece.data()),
                              piece.size());
}

TextDigest::Value TextDigest::finish() {
    Value value{};
    crypto_generichash_final(stateOf(state_), value.data(), value.size());
    return value;
}

}  // namespace roam
