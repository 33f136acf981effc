#include "RoamCore/Display/Save/WidgetSnapshot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace roam {
namespace {

namespace fs = std::filesystem;

WidgetSnapshot plain() {
    return WidgetSnapshot("en", "Mochi", "Home in Shanghai", "Today: 1.2 km", "2025-03-04", std::nullopt,
                          std::nullopt, "mochi-teen-");
}

class WidgetSnapshotFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "widget-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(std::string_view text) const {
        std::ofstream(root_ / "snapshot.json", std::ios::binary) << text;
    }
    fs::path root_;
};

TEST(WidgetSnapshot, RecordWithoutOptionalsHasSixKeysAndRoundTrips) {
    const Json json = plain();
    EXPECT_EQ(json.size(), 6u);
    EXPECT_FALSE(json.contains("progress"));
    EXPECT_FALSE(json.contains("petPNG"));
    EXPECT_EQ(json["petKey"], "mochi-teen-");
    EXPECT_EQ(decodeJsonText<WidgetSnapshot>(dumpJson(json)), plain());
    EXPECT_EQ(dumpJson(json).find('\n'), std::string::npos);
}

TEST(WidgetSnapshot, FullRecordCarriesItsPortraitAsBase64) {
    WidgetSnapshot full = plain();
    full.progress = 0.25;
    full.mail = "3";
    full.petPNG = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 255};
    const Json json = full;
    EXPECT_EQ(json["petPNG"], "iVBORwD/");
    EXPECT_EQ(json["progress"], 0.25);
    EXPECT_EQ(decodeJsonText<WidgetSnapshot>(dumpJson(json)), full);

    WidgetSnapshot otherPortrait = full;
    otherPortrait.petPNG->back() = 254;
    EXPECT_NE(otherPortrait, full);

    full.progress = NAN;
    EXPECT_THROW(encodeJsonText(full), EncodingError);
}

TEST_F(WidgetSnapshotFolder, LoadGivesNothingForAnythingButARecord) {
    EXPECT_FALSE(WidgetSnapshot::load(root_));
    write(R"({"language":"en","petName":"M","status":"s","today":"t","day":"2025-03-04","petKey":"k-teen-",)"
          R"("progress":null,"mail":null,"petPNG":null})");
    const auto loaded = WidgetSnapshot::load(root_);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->progress);
    EXPECT_FALSE(loaded->petPNG);

    for (const char* text :
         {R"({"language":"en","petName":"M","status":"s","today":"t","day":"d"})",
          R"({"language":"en","petName":"M","status":"s","today":"t","day":"d","petKey":1})",
          R"({"language":"en","petName":"M","status":"s","today":"t","day":"d","petKey":"k",)"
          R"("petPNG":"not base64!"})",
          "[]", "snapshot"}) {
        write(text);
        EXPECT_FALSE(WidgetSnapshot::load(root_)) << text;
    }
}

TEST_F(WidgetSnapshotFolder, SharedFolderIsNamedInTheDataHomeWhetherOrNotItExistsYet) {
    const fs::path data = root_ / "share";
    // Nobody has made the group folder yet: the application will, on its first write.
    EXPECT_EQ(WidgetSnapshot::locateSharedDirectory(data.string(), "/home/someone"),
              data / "Q7MX2KD9RW.pikkapak" / "Widget");
    EXPECT_FALSE(fs::exists(data));

    EXPECT_EQ(WidgetSnapshot::locateSharedDirectory("relative/share", root_.string()),
              root_ / ".local" / "share" / "Q7MX2KD9RW.pikkapak" / "Widget");
    EXPECT_FALSE(WidgetSnapshot::locateSharedDirectory("relative/share", "relative/home"));
    EXPECT_FALSE(WidgetSnapshot::locateSharedDirectory(std::nullopt, std::nullopt));
    EXPECT_EQ(WidgetSnapshot::openURL, "pikkapak://post-office");
    EXPECT_EQ(WidgetSnapshot::fileName, "snapshot.json");
}

}  // namespace
}  // namespace roam
