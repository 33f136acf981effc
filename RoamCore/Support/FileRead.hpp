#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace roam {

// The whole of a regular file, read before anything decodes it. The file is opened without blocking, so
// a pipe or device put where a file belongs is refused instead of waited on. Fails with
// std::filesystem::filesystem_error carrying `what` and the system error: the open's or read's own
// errno, EISDIR for a folder, EINVAL for anything else that is not a regular file, and EFBIG once the
// file holds more than `byteCap` bytes (also when it grew while being read).
std::string readRegularFile(const std::filesystem::path& file, std::size_t byteCap, const char* what);
// The regular file opened and checked as `readRegularFile` opens and checks it, failing as it fails; gives
// the descriptor, which the caller closes, and sets `size` to the file's size when it was opened.
int openRegularFile(const std::filesystem::path& file, std::size_t byteCap, const char* what,
                    std::size_t& size);

// Whether the regular file holds exactly `bytes` now, read piece by piece so that no second copy of a
// large file is ever held. Opened as above; anything that keeps the file from being read (none there,
// a pipe, a read error) answers false, and reading it whole then tells why.
bool regularFileHolds(const std::filesystem::path& file, std::string_view bytes);
// The regular file's bytes handed to `take` piece by piece, opened as above, until `take` answers false;
// whether it was read to its end with every piece taken.
bool readRegularFilePieces(const std::filesystem::path& file,
                           const std::function<bool(std::string_view piece)>& take);

}  // namespace roam
