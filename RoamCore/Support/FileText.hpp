#pragma once

// The whole text of a file, held either as a string or as a read-only private mapping of the file. A
// mapping's pages are the file's own clean pages: handing some back lets the kernel drop them from the
// process at once, and reading them again later just faults them in from the file, so a reader that
// is done with a part of a large file's text can give its memory back without losing the text.
//
//     FileText text = FileText::map(path, cap, "cannot read file");
//     decode(text.view(), [&](std::string_view done) { text.handBack(done); });

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace roam {

class FileText {
  public:
    FileText() = default;
    // Text read into memory; handing back keeps it all.
    FileText(std::string text);  // NOLINT(google-explicit-constructor): a read file's text is one
    FileText(FileText&& other) noexcept;
    FileText& operator=(FileText&& other) noexcept;
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText();

    // The regular file mapped whole; fails as `readRegularFile` fails (its errno, EISDIR, EINVAL for
    // what is not a regular file, EFBIG past `byteCap`). Only a file no one changes in place may be
    // mapped: a file cut short under the mapping raises SIGBUS when its lost pages are read.
    static FileText map(const std::filesystem::path& file, std::size_t byteCap, const char* what);

    std::string_view view() const { return view_; }
    bool isMapped() const { return mapping_ != nullptr; }
    // Drops the whole pages of the mapping that lie within `part` (a part of `view()`) from memory; they
    // still read as before. Text held as a string, or a part outside the mapping, is left as it is.
    // Safe from any thread.
    void handBack(std::string_view part) const;

  private:
    std::string text_;
    void* mapping_ = nullptr;
    std::size_t mappedSize_ = 0;
    std::string_view view_;
};

}  // namespace roam
