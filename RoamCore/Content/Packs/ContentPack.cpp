#include "RoamCore/Content/Packs/ContentPack.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "RoamCore/Records/Packs/ContentPackError.hpp"
#include "RoamCore/Records/Packs/RawDeflate.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/Base64.hpp"

namespace roam {

namespace fs = std::filesystem;

namespace {

using Kind = ContentPackError::Kind;

void requireSodium() {
    if (sodium_init() < 0)
        throw ContentPackError(Kind::cryptographyUnavailable);
}

// Ed25519 public keys are 32 bytes that encode a point of the curve outside its small subgroup; other
// bytes can never verify a signature, so they are refused as a key rather than as a signature.
bool isValidPublicKey(std::span<const std::uint8_t> key) {
    return key.size() == crypto_sign_PUBLICKEYBYTES && crypto_core_ed25519_is_valid_point(key.data()) == 1;
}

// Parser events that only watch object keys: the strict JSON layer lets a repeated key's last value win,
// which would let two entries of "files" claim one path with only one of them seen. The nesting limit of
// the JSON layer holds here first, so a pack of nothing but opening brackets is refused at the limit
// instead of growing a stack entry per bracket.
class RepeatedKeyFinder {
  public:
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) {
        if (open_.size() >= jsonNestingLimit)
            return false;
        open_.emplace_back();
        return true;
    }
    bool key(Json::string_t& name) { return open_.back().insert(name).second; }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        if (open_.size() >= jsonNestingLimit)
            return false;
        open_.emplace_back();  // arrays have no keys; the entry keeps the stack in step
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  private:
    std::vector<std::set<std::string>> open_;
};

// The document parsed, refusing one that repeats a key in any object; nothing for text that is not JSON.
std::optional<Json> parseWithoutRepeatedKeys(std::string_view text) {
    RepeatedKeyFinder finder;
    bool unique = false;
    try {
        unique = Json::sax_parse(text.begin(), text.end(), &finder);
    } catch (const nlohmann::json::exception&) {
        unique = false;
    }
    if (!unique)
        return std::nullopt;
    try {
        return parseJson(text);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

template <class T>
std::optional<T> decodeStrictly(std::string_view text) {
    std::optional<Json> json = parseWithoutRepeatedKeys(text);
    if (!json)
        return std::nullopt;
    try {
        return decodeJson<T>(*json, JsonPath{});
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// A path that is both a file and a folder of another path ("a.json" and "a.json/b.json") can never be
// written out whole.
bool hasFileAlsoUsedAsFolder(const ContentPackFiles& files) {
    for (const auto& [path, text] : files) {
        const std::string folder = path + "/";
        const auto next = files.lower_bound(folder);
        if (next != files.end() && next->first.starts_with(folder))
            return true;
    }
    return false;
}

// Whether the files are allowed and stay within the pack's bounds: how many there are, how deep
// their folders go and how much they hold together. Checked before anything is written, so that no
// pack can make the install hold a descriptor per folder level or write for minutes.
bool withinBounds(const ContentPackFiles& files) {
    if (files.size() > ContentPack::maximumFiles)
        return false;
    std::size_t total = 0;
    for (const auto& [path, text] : files) {
        if (!ContentPack::isAllowedPath(path))
            return false;
        total += text.size();
        if (total > ContentPack::maximumFileBytes)
            return false;
    }
    return true;
}

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return ::close(std::exchange(fd_, -1)); }

  private:
    int fd_;
};

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens (creating it at 0700 when missing) the folder `name` inside `parent` without following a link.
Descriptor openSubfolder(int parent, const std::string& name, const fs::path& shown) {
    if (::mkdirat(parent, name.c_str(), PrivateStorage::folderMode) != 0 && errno != EEXIST)
        fail("cannot create folder", shown, errno);
    Descriptor folder(::openat(parent, name.c_str(), folderFlags));
    if (folder.get() < 0)
        fail("cannot open folder", shown, errno);
    if (::fchmod(folder.get(), PrivateStorage::folderMode) != 0)
        fail("cannot secure folder", shown, errno);
    return folder;
}

// Everything written on the file system of `fd` is on disk when this returns: one flush for a whole
// tree, where one per file and folder made a pack of many small files take seconds per thousand.
void flushFileSystem(int fd, const fs::path& shown) {
    if (::syncfs(fd) != 0)
        fail("cannot flush", shown, errno);
}

// A new file of mode 0600 holding the text; an existing name fails EEXIST.
void writeNewFile(int folder, const std::string& name, std::string_view text, const fs::path& shown) {
    Descriptor file(::openat(folder, name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                             PrivateStorage::fileMode));
    if (file.get() < 0)
        fail("cannot create file", shown, errno);
    if (::fchmod(file.get(), PrivateStorage::fileMode) != 0)
        fail("cannot secure file", shown, errno);
    while (!text.empty()) {
        const auto written = ::write(file.get(), text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write file", shown, errno);
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    if (file.release() != 0)
        fail("cannot close file", shown, errno);
}

std::vector<std::string> partsOf(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(path.substr(start));
    return parts;
}

}  // namespace

ContentPack::Archive ContentPack::Archive::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    Archive archive;
    archive.formatVersion = r.required<std::int64_t>("formatVersion");
    archive.packVersion = r.required<std::int64_t>("packVersion");
    archive.minAppVersion = r.required<std::string>("minAppVersion");
    archive.files = r.required<ContentPackFiles>("files");
    return archive;
}

ContentPack ContentPack::open(std::span<const std::uint8_t> bytes, std::string_view signature,
                              std::span<const std::uint8_t> publicKey) {
    requireSodium();
    if (!isValidPublicKey(publicKey))
        throw ContentPackError(Kind::invalidPublicKey);
    const std::optional<std::vector<std::uint8_t>> signatureBytes = Base64::decode(signature);
    if (!signatureBytes || signatureBytes->size() != crypto_sign_BYTES ||
        crypto_sign_verify_detached(signatureBytes->data(), bytes.data(), bytes.size(), publicKey.data()) !=
            0)
        throw ContentPackError(Kind::invalidSignature);

    std::optional<Archive> archive;
    {
        const std::optional<std::string> text = inflate(bytes);
        if (!text)
            throw ContentPackError(Kind::invalidArchive);
        archive = decodeStrictly<Archive>(*text);
    }
    if (!archive)
        throw ContentPackError(Kind::invalidArchive);
    if (archive->formatVersion != formatVersion)
        throw ContentPackError(Kind::unsupportedFormat);
    if (!withinBounds(archive->files))
        throw ContentPackError(Kind::invalidArchive);
    if (hasFileAlsoUsedAsFolder(archive->files))
        throw ContentPackError(Kind::invalidArchive);
    const auto manifestFile = archive->files.find("manifest.json");
    if (manifestFile == archive->files.end())
        throw ContentPackError(Kind::invalidArchive);
    const std::optional<ContentPackManifest> manifest =
        decodeStrictly<ContentPackManifest>(manifestFile->second);
    if (!manifest)
        throw ContentPackError(Kind::invalidArchive);
    if (manifest->formatVersion != formatVersion || manifest->packVersion != archive->packVersion ||
        manifest->minAppVersion != archive->minAppVersion)
        throw ContentPackError(Kind::manifestMismatch);
    return ContentPack{*manifest, std::move(archive->files)};
}

std::optional<std::string> ContentPack::inflate(std::span<const std::uint8_t> bytes) {
    const std::optional<std::int64_t> size = RawDeflate::validatedSize(bytes, maximumInflatedSize);
    if (!size || bytes.size() > std::numeric_limits<uInt>::max())
        return std::nullopt;
    // One byte of room more than counted, so that zlib producing more than the walker counted shows.
    std::string out(static_cast<std::size_t>(*size) + 1, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = ::inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    // Bytes after the final block are left unread here as by the walker: the signature already covers
    // them, and they cannot change what the stream decodes to.
    if (result != Z_STREAM_END || produced != static_cast<uLong>(*size))
        return std::nullopt;
    out.resize(produced);
    return out;
}

bool ContentPack::isAllowedPath(std::string_view path) {
    if (path.size() > maximumPathLength ||
        static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) >= maximumPathDepth)
        return false;
    if (!path.ends_with(".json") && !path.ends_with(".tsv") && !path.ends_with(".txt"))
        return false;
    bool partStart = true;
    for (const char c : path) {
        if (c == '/') {
            if (partStart)
                return false;  // an empty part: a leading "/" or "//"
            partStart = true;
            continue;
        }
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (partStart && !plain)
            return false;  // ".", "..", hidden names, and parts that start with "-" or "_"
        if (!plain && c != '.' && c != '-' && c != '_')
            return false;
        partStart = false;
    }
    return !partStart;
}

void ContentPack::extract(const fs::path& to) const {
    if (!withinBounds(files))
        throw ContentPackError(Kind::invalidArchive);
    Descriptor root(::open(to.c_str(), folderFlags));
    if (root.get() < 0)
        fail("cannot open folder", to, errno);
    // The folders from the root down to the one being written into. Paths come in byte order, so every
    // path below a folder follows in one run: a folder left is finished. The whole tree is flushed
    // once at the end, before anything points at it.
    std::vector<std::pair<std::string, Descriptor>> chain;
    const auto shownFolder = [&to, &chain] {
        fs::path shown = to;
        for (const auto& [name, fd] : chain)
            shown /= name;
        return shown;
    };
    for (const auto& [path, text] : files) {
        const std::vector<std::string> parts = partsOf(path);
        std::size_t shared = 0;
        while (shared < chain.size() && shared + 1 < parts.size() && chain[shared].first == parts[shared])
            ++shared;
        while (chain.size() > shared)
            chain.pop_back();
        for (std::size_t i = chain.size(); i + 1 < parts.size(); ++i) {
            const int parent = chain.empty() ? root.get() : chain.back().second.get();
            Descriptor folder = openSubfolder(parent, parts[i], shownFolder() / parts[i]);
            chain.emplace_back(parts[i], std::move(folder));
        }
        writeNewFile(chain.empty() ? root.get() : chain.back().second.get(), parts.back(), text, to / path);
    }
    chain.clear();
    flushFileSystem(root.get(), to);

    std::vector<ContentIssue> issues = ContentValidator::validate(to);
    if (!issues.empty())
        throw ContentPackError::invalidContent(std::move(issues));
}

}  // namespace roam
