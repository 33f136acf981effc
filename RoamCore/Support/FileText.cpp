#include "RoamCore/Support/FileText.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "RoamCore/Support/FileRead.hpp"

namespace roam {

FileText::FileText(std::string text) : text_(std::move(text)), view_(text_) {}

FileText::FileText(FileText&& other) noexcept {
    *this = std::move(other);
}

FileText& FileText::operator=(FileText&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    if (mapping_ != nullptr) {
        ::munmap(mapping_, mappedSize_);
    }
    text_ = std::move(other.text_);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
    // A short string's characters live inside the string object itself, so its view is made again.
    view_ = mapping_ != nullptr ? std::exchange(other.view_, {}) : std::string_view(text_);
    other.view_ = other.text_;
    return *this;
}

FileText::~FileText() {
    if (mapping_ != nullptr) {
        ::munmap(mapping_, mappedSize_);
    }
}

FileText FileText::map(const std::filesystem::path& file, std::size_t byteCap, const char* what) {
    std::size_t size = 0;
    const int fd = openRegularFile(file, byteCap, what, size);
    FileText text;
    if (size == 0) {
        ::close(fd);
        return text;  // nothing to map: an empty mapping is refused
    }
    // Private and read-only, the pages are never written, so handing them back cannot lose anything.
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    const int error = errno;
    ::close(fd);
    if (mapping == MAP_FAILED) {
        throw std::filesystem::filesystem_error(what, file, std::error_code(error, std::generic_category()));
    }
    text.mapping_ = mapping;
    text.mappedSize_ = size;
    text.view_ = std::string_view(static_cast<const char*>(mapping), size);
    return text;
}

void FileText::handBack(std::string_view part) const {
    if (mapping_ == nullptr || part.empty()) {
        return;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(view_.data());
    const auto end = begin + view_.size();
    const auto from = reinterpret_cast<std::uintptr_t>(part.data());
    const auto to = from + part.size();
    if (from < begin || to > end) {
        return;
    }
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Whole pages inside the part only: a page it shares with text still being read stays. The last
    // page holds nothing but the file's end.
    const std::uintptr_t first = (from + page - 1) / page * page;
    const std::uintptr_t last = to == end ? (to + page - 1) / page * page : to / page * page;
    if (first < last) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}

}  // namespace roam
