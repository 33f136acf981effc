/*
 * Exercises ContentPack from signed bytes to files on disk, and the release record and version
 * comparison that go with it. The helpers build an archive text, compress and sign it with a key
 * pair made in the test, so that a pack can be wrong in one chosen layer while the layers around
 * it stay right. Opening is tested as a chain: key, signature, inflating, JSON, format, paths,
 * manifest; the expected error kind shows which link refused. Extracting is tested apart, on
 * temporary folders, because it checks bounds again, writes the files and then judges the content.
 */
#include "RoamCore/Content/Packs/ContentPack.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "RoamCore/Records/Packs/AppVersion.hpp"
#include "RoamCore/Records/Packs/ContentPackError.hpp"
#include "RoamCore/Records/Packs/ContentPackRelease.hpp"
#include "RoamCore/Records/Packs/RawDeflate.hpp"
#include "tests/RoamCore/Records/Packs/PackFixture.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;
using Kind = ContentPackError::Kind;
using test::Bytes;
using test::PackIdentity;
using test::PackKeys;
using test::SignedPack;

// The payload without its manifest, which the archive fixture adds unless told not to. The texts
// are just enough for opening; extracting for real takes the shipped content, since that step
// validates what the files say.
const std::map<std::string, std::string> someFiles{
    {"cities/tokyo.json", "{\"id\":\"tokyo\"}"},
    {"world/cities.tsv", "id\tname\ntokyo\tTokyo\n"},
    {"published-ids.txt", "tokyo\n"},
};

// Returns the kind of the refusal, or nullopt when the pack opened. Only ContentPackError is
// caught, so an exception of another type leaves this helper and fails the test instead of passing
// for a refusal.
std::optional<Kind> openFails(const SignedPack& pack, std::span<const std::uint8_t> key) {
    try {
        ContentPack::open(pack.bytes, pack.signature, key);
    } catch (const ContentPackError& error) {
        return error.kind;
    }
    return std::nullopt;
}

TEST(ContentPack, OpensASignedPack) {
    const PackKeys keys;
    const PackIdentity identity{.packVersion = 7, .minAppVersion = "1.2.0"};
    const SignedPack pack = test::signedPack(keys, test::archiveText(identity, someFiles));
    const ContentPack opened = ContentPack::open(pack.bytes, pack.signature, keys.publicKey);
    // The identity sets no format version, so the 1 here is the fixture's default.
    EXPECT_EQ(opened.manifest, (ContentPackManifest{1, 7, "1.2.0"}));
    // The manifest stays among the opened files under its own path, with its text unchanged, next
    // to the three files of the payload.
    ContentPackFiles expected = someFiles;
    expected["manifest.json"] = test::manifestText(identity);
    EXPECT_EQ(opened.files, expected);
}

// One row of the refusal table. Both functions receive the same key pair, so a row can sign with
// it and then hand over a different public key.
struct OpenCase {
    const char* name;
    std::function<SignedPack(const PackKeys&)> pack;
    Kind expected;
    // The default is the matching public key, so a row names a key only when the key itself is
    // what is wrong.
    std::function<Bytes(const PackKeys&)> key = [](const PackKeys& keys) {
        return Bytes(keys.publicKey.begin(), keys.publicKey.end());
    };
};

// Signs after the archive text is complete, so bad paths or manifests still carry a valid
// signature and get past that check. Pass false for `withManifest` to leave the manifest out, or
// to supply one of your own in `files` without the fixture adding another.
SignedPack packOf(const PackKeys& keys, const PackIdentity& identity,
                  std::map<std::string, std::string> files, bool withManifest = true) {
    return test::signedPack(keys, test::archiveText(identity, files, withManifest));
}

SignedPack goodPack(const PackKeys& keys) {
    return packOf(keys, {}, someFiles);
}

// One literal, then copies at distance 1 until well past the largest archive: about 1 MB of stream.
Bytes bombStream() {
    // A single final block with fixed codes. It is properly ended, so its size is the reason to
    // refuse it.
    test::BitWriter out;
    out.header(true, 1).fixedLiteral('[');
    // Symbol 285 is a copy of 258 bytes and distance code 0 means one byte back, so the output is
    // 1 + 600,000 × 258 = 154,800,001 bytes of '['. A copy costs 8 + 5 = 13 bits, which is how the
    // stream stays near 1 MB.
    for (int i = 0; i < 600'000; ++i)
        out.fixedLiteral(285).fixedDistance(0);
    // Symbol 256 ends the block; without it the stream would be refused as truncated, whatever its
    // size.
    out.fixedLiteral(256);
    return out.finish();
}

TEST(ContentPack, OpenRefusesBadPacksInOrder) {
    // The size must match the rows. One row too many does not compile, and one too few leaves a
    // last element with an empty `pack` function, which throws when called.
    const std::array<OpenCase, 22> cases{{
        {"public key of 31 bytes, before the signature is looked at",
         [](const PackKeys&) {
             // Pack and signature are unusable as well, so the expected kind proves that the key
             // is judged first.
             return SignedPack{Bytes{1, 2, 3}, "not base64"};
         },
         Kind::invalidPublicKey,
         [](const PackKeys& keys) { return Bytes(keys.publicKey.begin(), keys.publicKey.end() - 1); }},
        {"public key that is no curve point", goodPack, Kind::invalidPublicKey,
         [](const PackKeys&) { return Bytes(32, 0); }},
        {"another publisher's key", goodPack, Kind::invalidSignature,
         [](const PackKeys&) {
             // A second key pair: the key is well formed, so the refusal has to come from checking
             // the signature against it.
             const PackKeys other;
             return Bytes(other.publicKey.begin(), other.publicKey.end());
         }},
        {"signature with one byte changed",
         [](const PackKeys& keys) {
             SignedPack pack = goodPack(keys);
             // Decodes, flips one bit and encodes again, so the text stays valid Base64 of the
             // same length and the cryptographic check is what fails.
             auto raw = *Base64::decode(pack.signature);
             raw[10] ^= 0x01;
             pack.signature = Base64::encode(raw);
             return pack;
         },
         Kind::invalidSignature},
        {"pack with one byte changed",
         [](const PackKeys& keys) {
             SignedPack pack = goodPack(keys);
             // XOR with a nonzero mask changes the byte whatever it holds, so the case does not
             // depend on what the compressor wrote.
             pack.bytes[pack.bytes.size() / 2] ^= 0x20;
             return pack;
         },
         Kind::invalidSignature},
        {"pack cut short after signing",
         [](const PackKeys& keys) {
             SignedPack pack = goodPack(keys);
             pack.bytes.pop_back();
             return pack;
         },
         Kind::invalidSignature},
        {"valid Base64 of 63 bytes",
         [](const PackKeys& keys) {
             SignedPack pack = goodPack(keys);
             auto raw = *Base64::decode(pack.signature);
             // One byte short of the 64 of an Ed25519 signature: the text decodes without trouble,
             // and the length is what is wrong.
             raw.pop_back();
             pack.signature = Base64::encode(raw);
             return pack;
         },
         Kind::invalidSignature},
        {"signature that is not Base64",
         [](const PackKeys& keys) {
             SignedPack pack = goodPack(keys);
             // A space inside the text must not be skipped by the decoder; otherwise the signature
             // would decode to its right bytes and the pack would open.
             pack.signature.insert(4, " ");
             return pack;
         },
         Kind::invalidSignature},
        {"signed truncated stream",
         [](const PackKeys& keys) {
             // Cut before signing, unlike the case of the pack cut short: the signature covers the
             // short stream and matches, so inflating is the step that fails.
             Bytes stream = test::zlibDeflate(test::archiveText({}, someFiles), 9);
             stream.resize(stream.size() - 3);
             return test::signedStream(keys, stream);
         },
         Kind::invalidArchive},
        {"signed bytes that are not a stream",
         [](const PackKeys& keys) {
             // Plain JSON, correctly signed: text that was not compressed is no archive, even
             // where it would parse.
             return test::signedStream(keys, test::bytesOf("{\"formatVersion\":1}"));
         },
         Kind::invalidArchive},
        {"signed decompression bomb",
         [](const PackKeys& keys) { return test::signedStream(keys, bombStream()); }, Kind::invalidArchive},
        {"archive that is not JSON",
         [](const PackKeys& keys) { return test::signedPack(keys, "formatVersion: 1"); },
         Kind::invalidArchive},
        {"archive without files",
         [](const PackKeys& keys) {
             return test::signedPack(keys, R"({"formatVersion":1,"packVersion":2,"minAppVersion":"1.0.0"})");
         },
         Kind::invalidArchive},
        {"one path twice",
         [](const PackKeys& keys) {
             // Inside the archive a file's content is a JSON string, so the manifest text is
             // wrapped in Json and dumped to get its quotes and escapes.
             const std::string manifest = Json(test::manifestText({})).dump();
             // Written by hand because a Json object holds a key once and could not express the
             // repetition. A parser that kept one of the two values would hide the other without a
             // word.
             return test::signedPack(
                 keys, R"({"formatVersion":1,"packVersion":2,"minAppVersion":"1.0.0","files":{)"
                       R"("manifest.json":)" +
                           manifest + R"(,"cities/a.json":"{}","cities/a.json":"{\"id\":\"x\"}"}})");
         },
         Kind::invalidArchive},
        {"format 2 with a path that climbs out",
         [](const PackKeys& keys) {
             // Two faults in one pack. The format is judged before the paths, since the path rules
             // of another format are not known here.
             return packOf(keys, {.formatVersion = 2}, {{"../outside.json", "{}"}});
         },
         Kind::unsupportedFormat},
        {"path that climbs out",
         [](const PackKeys& keys) {
             // The ".." sits in the middle of the path, so looking at the first segment alone
             // would miss it.
             return packOf(keys, {}, {{"cities/../../x.json", "{}"}});
         },
         Kind::invalidArchive},
        {"absolute path",
         [](const PackKeys& keys) {
             return packOf(keys, {}, {{"/etc/x.json", "{}"}});
         },
         Kind::invalidArchive},
        {"a file that is also a folder",
         [](const PackKeys& keys) {
             // On disk "cities.json" would have to be a file and a folder at once. Both paths pass
             // on their own; the clash shows when they are held against each other.
             return packOf(keys, {}, {{"cities.json", "{}"}, {"cities.json/tokyo.json", "{}"}});
         },
         Kind::invalidArchive},
        {"no manifest", [](const PackKeys& keys) { return packOf(keys, {}, someFiles, false); },
         Kind::invalidArchive},
        {"manifest that is not a manifest",
         [](const PackKeys& keys) {
             // This manifest lacks minAppVersion. The `false` keeps the fixture's complete
             // manifest from being added.
             return packOf(keys, {}, {{"manifest.json", R"({"formatVersion":1,"packVersion":2})"}}, false);
         },
         Kind::invalidArchive},
        {"manifest of another pack version",
         [](const PackKeys& keys) {
             // The archive keeps the default pack version while the manifest inside it says 3.
             // Both are well formed, hence a mismatch and not an invalid archive.
             return packOf(keys, {}, {{"manifest.json", test::manifestText({.packVersion = 3})}}, false);
         },
         Kind::manifestMismatch},
        {"manifest whose minimum is equal only as a version",
         [](const PackKeys& keys) {
             // The two minimums are compared as text. AppVersion takes 1.2 and 1.2.0 for equal,
             // but such a difference in spelling is still a mismatch here.
             return packOf(keys, {}, {{"manifest.json", test::manifestText({.minAppVersion = "1.0"})}},
                           false);
         },
         Kind::manifestMismatch},
    }};
    const PackKeys keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Held in a variable because openFails takes a span, which views these bytes and does not
        // own them.
        const Bytes key = c.key(keys);
        EXPECT_EQ(openFails(c.pack(keys), key), c.expected);
    }
}

// `count` small files in `folders` nested folders ("d/d/…/f12.json").
std::map<std::string, std::string> filesIn(std::size_t folders, std::size_t count, std::size_t bytes = 2) {
    // With two folders the files are "d/d/f0.json", "d/d/f1.json" and so on: three path segments,
    // one more than `folders`.
    std::string folder;
    for (std::size_t level = 0; level < folders; ++level)
        folder += "d/";
    std::map<std::string, std::string> files;
    // The content is spaces, which is not JSON. Packs made of such files still open, so opening
    // does not parse the files it carries.
    for (std::size_t i = 0; i < count; ++i)
        files[folder + "f" + std::to_string(i) + ".json"] = std::string(bytes, ' ');
    return files;
}

TEST(ContentPack, OpenHoldsThePackWithinItsBounds) {
    // The depth limit counts the file name as a segment too, hence the minus one.
    constexpr std::size_t deepest = ContentPack::maximumPathDepth - 1;  // folders above the file
    // The manifest is one more file of the pack.
    constexpr std::size_t mostFiles = ContentPack::maximumFiles - 1;
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::optional<Kind> expected;
    };
    // Limits are tested in pairs, the last value that passes and the first that fails. ".json" is
    // five bytes, so the limit minus 5 letters gives a path of exactly the limit, and minus 4 one
    // byte more. In the last row each file holds half of maximumFileBytes: none is too big alone,
    // but three make one and a half times that bound.
    const std::array<Case, 7> cases{{
        {"folders at the depth limit", filesIn(deepest, 1), std::nullopt},
        {"one folder deeper", filesIn(deepest + 1, 1), Kind::invalidArchive},
        {"as many files as allowed", filesIn(0, mostFiles), std::nullopt},
        {"one file more", filesIn(0, mostFiles + 1), Kind::invalidArchive},
        {"a path at the length limit",
         {{std::string(ContentPack::maximumPathLength - 5, 'a') + ".json", "{}"}},
         std::nullopt},
        {"a path one byte longer",
         {{std::string(ContentPack::maximumPathLength - 4, 'a') + ".json", "{}"}},
         Kind::invalidArchive},
        {"more bytes than allowed in all", filesIn(0, 3, ContentPack::maximumFileBytes / 2),
         Kind::invalidArchive},
    }};
    const PackKeys keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openFails(packOf(keys, {}, c.files), keys.publicKey), c.expected);
    }
    // Nested one past the limit of the JSON layer: refused by the key scan, which holds that limit too.
    const std::string deep = std::string(jsonNestingLimit + 1, '[') + std::string(jsonNestingLimit + 1, ']');
    EXPECT_EQ(openFails(test::signedPack(keys, deep), keys.publicKey), Kind::invalidArchive);
}

TEST(ContentPack, ExtractRefusesFilesPastTheBoundsBeforeWritingAny) {
    const test::ContentDirectory folder;
    // Filled by hand and not through open, so extract cannot lean on checks made earlier and has
    // to apply the bounds itself.
    ContentPack pack;
    // As many folders as the whole path may have segments; the file name makes it one too many.
    pack.files = filesIn(ContentPack::maximumPathDepth, 1);
    // An acceptable file that sorts before "d/…". Checking each file just before writing it would
    // leave this one behind, and the folder would not be empty.
    pack.files["a.json"] = "{}";
    try {
        pack.extract(folder.path());
        // ADD_FAILURE lets the test go on, so the folder is looked at in either case.
        ADD_FAILURE() << "extracted";
    } catch (const ContentPackError& error) {
        EXPECT_EQ(error.kind, Kind::invalidArchive);
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(ContentPack, AllowedPaths) {
    // Read together, the rows ask for lower-case ASCII segments that begin with a letter or digit,
    // single slashes between them, and an ending of .json, .tsv or .txt in lower case. The bare
    // ".json" fails because nothing stands before the ending.
    const std::array<std::pair<const char*, bool>, 26> cases{{
        {"cities/tokyo.json", true},
        {"world/cities.tsv", true},
        {"published-ids.txt", true},
        {"a/b/c/d-e_f.1.json", true},
        {"9.txt", true},
        {"cities/Tokyo.json", false},
        {"cities//tokyo.json", false},
        {"/cities/tokyo.json", false},
        {"cities/tokyo.json/", false},
        {"cities/.tokyo.json", false},
        {"cities/_tokyo.json", false},
        {"cities/-tokyo.json", false},
        {"../tokyo.json", false},
        {"./tokyo.json", false},
        {"cities/../tokyo.json", false},
        {"cities/to kyo.json", false},
        {"cities\\tokyo.json", false},
        {"cities/tokyo.JSON", false},
        {"cities/tokyo.png", false},
        {"cities/tokyo", false},
        {".json", false},
        {"", false},
        {"cities/tōkyō.json", false},
        {"cities/tokyo.json\n", false},
        {"cities:tokyo.json", false},
        {"~/tokyo.json", false},
    }};
    for (const auto& [path, allowed] : cases)
        EXPECT_EQ(ContentPack::isAllowedPath(path), allowed) << path;
    // The length is given because the text holds a NUL: 7 + 5 + 1 + 5 = 18 bytes. Without it the
    // string would end at "cities/tokyo" and be refused for its missing ending, which proves
    // nothing about the NUL.
    EXPECT_FALSE(ContentPack::isAllowedPath(std::string("cities/tokyo\0.json", 18)));
}

TEST(ContentPack, InflateIgnoresBytesAfterTheFinalBlockAsTheWalkerDoes) {
    Bytes stream = test::zlibDeflate("hello, hello, hello", 9);
    // The two extra bytes follow the final block, where the stream has already ended, so they
    // change neither the text nor the verdict.
    stream.insert(stream.end(), {0xDE, 0xAD});
    EXPECT_EQ(ContentPack::inflate(stream), "hello, hello, hello");
    // No input is a failure, not an empty text: there is no final block to reach.
    EXPECT_EQ(ContentPack::inflate(test::bytesOf("")), std::nullopt);
}

// A stream the walker accepts but zlib refuses: a dynamic block with 32 distance code lengths (zlib allows
// 30), holding 'a' and one copy. The inflate trusts neither alone.
TEST(ContentPack, InflateNeedsTheWalkerAndZlibToAgree) {
    // Covers the symbols 0 to 257. Four codes of 2 bits fill the code space exactly (4 × 1/4 = 1);
    // 'b' is never written and is there to make the code complete.
    std::vector<unsigned> lengths(258, 0);
    for (const unsigned symbol : {unsigned{'a'}, unsigned{'b'}, 256U, 257U})
        lengths[symbol] = 2;
    std::vector<unsigned> all = lengths;
    // The header carries both tables as one run of lengths. 32 distance codes of 5 bits are
    // complete as well (32 × 1/32 = 1), so the count of 32 is what zlib objects to.
    all.insert(all.end(), 32, 5);
    test::BitWriter out;
    test::dynamicHeader(out, true, 258, 32, test::fullCodeLengthCode(), test::plainLengths(all));
    const auto codes = test::canonicalCodes(lengths);
    // Writes 'a', then symbol 257, a copy of 3 bytes, from distance code 0, one byte back, then
    // the end of the block. That gives "aaaa", the 4 bytes the walker counts below.
    out.code(codes['a'], 2).code(codes[257], 2).code(0, 5).code(codes[256], 2);
    const Bytes stream = out.finish();
    EXPECT_EQ(RawDeflate::validatedSize(stream, ContentPack::maximumInflatedSize), 4);
    EXPECT_EQ(test::zlibInflate(stream), std::nullopt);
    EXPECT_EQ(ContentPack::inflate(stream), std::nullopt);
}

mode_t modeOf(const fs::path& path) {
    // Zeroed first and read with lstat: a path that cannot be read gives mode 0, which matches no
    // expected value, and a link is reported as itself instead of as its target.
    struct stat status {};
    ::lstat(path.c_str(), &status);
    // Drops the file type but keeps the set-id and sticky bits, so comparing with 0600 also
    // demands that those are clear.
    return status.st_mode & 07777;
}

TEST(ContentPack, ExtractWritesPrivateFilesAndValidates) {
    const PackKeys keys;
    // Extracting ends with a check of the content, so this needs files that pass it.
    const SignedPack signedPack = packOf(keys, {}, test::shippedContentFiles());
    const ContentPack pack = ContentPack::open(signedPack.bytes, signedPack.signature, keys.publicKey);
    const test::ContentDirectory folder;
    pack.extract(folder.path());
    // Walks the opened files, so the manifest is checked on disk too.
    for (const auto& [path, text] : pack.files) {
        std::ifstream in(folder.path() / path, std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        EXPECT_EQ(read.str(), text) << path;
        EXPECT_EQ(modeOf(folder.path() / path), 0600U) << path;
    }
    EXPECT_EQ(modeOf(folder.path() / "cities"), 0700U);
    EXPECT_EQ(modeOf(folder.path() / "world"), 0700U);
}

TEST(ContentPack, ExtractNeverOverwritesNorFollowsALink) {
    const PackKeys keys;
    const SignedPack signedPack = goodPack(keys);
    const ContentPack pack = ContentPack::open(signedPack.bytes, signedPack.signature, keys.publicKey);

    const test::ContentDirectory taken;
    taken.write("world/cities.tsv", "mine");
    // The type matters: the failure is that of a file operation, not a finding about the content.
    EXPECT_THROW(pack.extract(taken.path()), fs::filesystem_error);
    std::ifstream kept(taken.path() / "world/cities.tsv");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");

    const test::ContentDirectory planted;
    const test::ContentDirectory elsewhere;
    // The folder the pack needs is already there as a link to another place. Following it would
    // put tokyo.json into `elsewhere`.
    fs::create_directory_symlink(elsewhere.path(), planted.path() / "cities");
    EXPECT_THROW(pack.extract(planted.path()), fs::filesystem_error);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));

    const test::ContentDirectory linkedFile;
    linkedFile.makeFolder("world");
    // The link points at a file that does not exist. An ordinary open for writing would follow it
    // and create the target, so its absence afterwards is the proof.
    fs::create_symlink(elsewhere.path() / "stolen.tsv", linkedFile.path() / "world/cities.tsv");
    EXPECT_THROW(pack.extract(linkedFile.path()), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(elsewhere.path() / "stolen.tsv"));
}

TEST(ContentPack, ExtractReportsEveryContentFinding) {
    const PackKeys keys;
    const PackIdentity identity{.minAppVersion = "1.0"};  // a minimum of two numbers breaks the manifest rule
    const SignedPack signedPack = packOf(keys, identity, test::shippedContentFiles());
    // Archive and manifest are built from the same identity, so they agree and opening succeeds.
    // The malformed minimum comes to light when extract validates.
    const ContentPack pack = ContentPack::open(signedPack.bytes, signedPack.signature, keys.publicKey);
    const test::ContentDirectory folder;
    try {
        pack.extract(folder.path());
        FAIL() << "extracted";
    } catch (const ContentPackError& error) {
        // Compares the whole error, so a second finding in the shipped files would fail this as
        // well.
        EXPECT_EQ(error, ContentPackError::invalidContent(
                             {{"manifest.json", "manifest", "Unsupported or invalid manifest fields"}}));
    }
}

TEST(ContentPack, ReleaseNeedsAllSevenKeys) {
    const Json json = parseJson(R"({"packVersion":3,"formatVersion":1,"minAppVersion":"1.0.0",
        "url":"https://hub.example/p/3","size":120,"sha256":"ab","signature":"c2ln","extra":true})");
    const auto release = decodeJson<ContentPackRelease>(json, JsonPath{});
    // The fields are filled by position in the order of the record, pack version before format
    // version. The unknown key "extra" leaves no trace and is no error.
    EXPECT_EQ(release, (ContentPackRelease{3, 1, "1.0.0", "https://hub.example/p/3", 120, "ab", "c2ln"}));
    EXPECT_EQ(decodeJson<ContentPackRelease>(Json(release), JsonPath{}), release);
    for (const char* key :
         {"packVersion", "formatVersion", "minAppVersion", "url", "size", "sha256", "signature"}) {
        // Starts from the complete object each time, so exactly one key is missing and the failure
        // belongs to it.
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(decodeJson<ContentPackRelease>(missing, JsonPath{}), DecodingError) << key;
    }
    // In turn: empty, a space in the path, a space in the host, a broken percent escape, a port
    // that is no number, and quotes.
    for (const char* notURL : {"", "https://hub.example/pack 3", "https://hub example/p",
                               "https://hub.example/%zz", "https://hub.example:port/p", "pack\"3\""}) {
        Json broken = json;
        broken["url"] = notURL;
        EXPECT_THROW(decodeJson<ContentPackRelease>(broken, JsonPath{}), DecodingError) << notURL;
    }
    Json relative = json;
    relative["url"] = "/v1/packs/3?sig=a%2Fb";
    // A relative reference is accepted and kept as written: %2F must stay escaped, since decoding
    // it would change the query.
    EXPECT_EQ(decodeJson<ContentPackRelease>(relative, JsonPath{}).url, "/v1/packs/3?sig=a%2Fb");
}

TEST(AppVersion, ComparesNumberByNumber) {
    struct Case {
        const char* version;
        const char* minimum;
        bool atLeast;
    };
    // Missing numbers count as 0, so 1.2 and 1.2.0 satisfy each other, and 1.10 is above 1.9
    // because 10 is compared with 9. A part that is no number reads as 0, which is why 1.x reaches
    // 1.0, while 1.-1 keeps its -1 and falls below.
    const std::array<Case, 12> cases{{
        {"1.2.0", "1.2", true},
        {"1.2", "1.2.0", true},
        {"1.2", "1.10", false},
        {"1.10", "1.9", true},
        {"2", "1.99.99", true},
        {"", "0", true},
        {"1.x", "1.0", true},
        {"1..2", "1.2", true},
        {"1.2", "1.2.1", false},
        {"+3", "3", true},
        {"1.-1", "1.0", false},
        {"99999999999999999999", "1", false},  // past 64 bits: reads as 0
    }};
    for (const auto& c : cases)
        EXPECT_EQ(AppVersion::isAtLeast(c.version, c.minimum), c.atLeast) << c.version << " vs " << c.minimum;
    // An empty part disappears instead of becoming 0, whereas "x" keeps its place as 0. If the gap
    // counted, 1..2 would read as 1.0.2 and fall below 1.2.
    EXPECT_EQ(AppVersion::components("1..2.x.+4"), (std::vector<std::int64_t>{1, 2, 0, 4}));
}

}  // namespace
}  // namespace roam
