#pragma once

// What the fuzz targets share: the input as text, the shipped content loaded once, a private
// scratch folder, and the errors a decoder may raise on bad bytes. Anything else a decoder throws
// is a fault, so it escapes and the fuzzer reports it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::filesystem::path shippedContent() {
    return std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

// The bundled catalog, loaded on first use (the migrations and wish matching read it).
inline const CityCatalog& shippedCatalog() {
    static const CityCatalog catalog = CityCatalog::load(shippedContent());
    return catalog;
}

// A fresh folder under the temporary directory, private to this process, removed at exit.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tallyroam-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace roam::fuzz
