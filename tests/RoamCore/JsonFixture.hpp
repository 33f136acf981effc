#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "RoamCore/Support/Json.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::test {

// Decodes a golden document, writes it back and expects the very same text (keys in the same order),
// then reads that text back to an equal value.
template <class T>
T expectGoldenRoundTrip(std::string_view golden) {
    const T value = decodeJsonText<T>(golden);
    const std::string written = encodeJsonText(value);
    const std::string expected = dumpJson(parseJson(golden));
    if (written != expected) {
        // Show where the texts part; whole documents are too long to read in a failure message.
        std::size_t at = 0;
        while (at < written.size() && at < expected.size() && written[at] == expected[at])
            ++at;
        const std::size_t from = at < 40 ? 0 : at - 40;
        ADD_FAILURE() << "written text differs at byte " << at << "\n  written:  …"
                      << written.substr(from, 120) << "\n  expected: …" << expected.substr(from, 120);
    }
    EXPECT_EQ(decodeJsonText<T>(written), value);
    return value;
}

// The error decoding `text` as T raises; a test failure when it decodes.
template <class T>
DecodingError decodingError(std::string_view text) {
    try {
        (void)decodeJsonText<T>(text);
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoding succeeded: " << text;
    return DecodingError(DecodingError::Kind::dataCorrupted, std::string(), "decoding succeeded");
}

// A fixture file of the test tree, relative to the repository root.
inline std::string readFixture(std::string_view relativePath) {
    std::ifstream in(std::string(TALLYROAM_SOURCE_DIR) + "/" + std::string(relativePath), std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << relativePath;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace roam::test
