/*
 * Exercises pinning a letter as the widget's postcard: when it is allowed, how toggling changes
 * the pinned id in the model, and how the link's text follows. The first tests call canPinPostcard
 * and togglePinnedPostcard directly, with the widget folders passed as an argument. The later ones
 * click the link in a LetterView and start the app again to see what was kept. A view over the
 * model gets its folders through setWidgetFolders, which the tests call before they look for the
 * link.
 */
#include <gtest/gtest.h>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "TallyRoam/Flows/Letters/PostcardPin.hpp"

#include <QAbstractButton>
#include <QImage>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

// Sets only the photo's name. Whether a picture stands behind it depends on PinApp, which writes
// harbour.png and leaves missing.png out.
Letter photoLetter(std::int64_t id, std::string photo) {
    Letter letter = fullLetter(journeyFrom("shanghai"), id);
    letter.strayReply.reset();
    letter.strayReceipts.reset();
    letter.photoFile = std::move(photo);
    return letter;
}

// Two letters with a photo of their own and one without any picture, a widget folder the process may
// write, and the photo on disk.
struct PinApp : LetterApp {
    TemporaryFolder widgetFolder;
    WidgetWriter::Options folders;

    // As the letters go to the base class, the comma operator makes sure the application exists
    // before that base is built. The body then adds the files, which need the base's folder.
    PinApp()
        : LetterApp((ensureApplication(),
                     std::vector{photoLetter(901, "harbour.png"), photoLetter(902, "harbour.png"),
                                 photoLetter(903, "missing.png")})) {
        // QImage::save does not create directories, so the photos folder has to be there first.
        std::filesystem::create_directories(folder.path() / "photos");
        QImage photo(48, 32, QImage::Format_RGB32);
        photo.fill(QColor(90, 140, 200));
        photo.save(QString::fromStdString((folder.path() / "photos" / "harbour.png").string()));
        // The path is copied into the lambda, so the options can be copied and passed around
        // freely; the directory itself belongs to widgetFolder. An empty override means that the
        // data folder is the usual one.
        folders = {.sharedDirectory = [path = widgetFolder.path()] { return std::optional(path); },
                   .dataDirectoryOverride = [] { return std::optional<std::string>(); }};
    }
    // Throws for an unknown id, so a mistyped number ends the test with a message. The result
    // refers into the model's state: copy the letter if it has to outlast a setState.
    const Letter& letter(std::int64_t id) const {
        for (const Letter& letter : model->state()->letters)
            if (letter.id == id)
                return letter;
        throw std::out_of_range("no such letter");
    }
};

TEST(PostcardPin, ALetterMayBePinnedOnlyWithAPictureTheWidgetCanDrawAndAWritableWidgetFolder) {
    PinApp app;
    const auto none = [] { return std::optional<std::filesystem::path>(); };
    const auto overridden = [] { return std::optional<std::string>("/tmp/elsewhere"); };
    Letter outside = app.letter(901);
    // Seen from the photos folder this path leads back to the very file that exists, so the row
    // can only fail because of how the photo is named.
    outside.photoFile = "../photos/harbour.png";
    // The first row meets every condition, and each later row breaks one of them, so a failure
    // points to the condition named in the row.
    const struct {
        const char* name;
        Letter letter;
        WidgetWriter::Options folders;
        bool allowed;
    } cases[] = {
        {"its own photo", app.letter(901), app.folders, true},
        {"a photo file that is not there", app.letter(903), app.folders, false},
        {"a photo named outside the photos folder", outside, app.folders, false},
        {"no widget folder", app.letter(901), {.sharedDirectory = none, .dataDirectoryOverride = app.folders.dataDirectoryOverride}, false},
        {"an overridden data folder", app.letter(901), {.sharedDirectory = app.folders.sharedDirectory, .dataDirectoryOverride = overridden}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canPinPostcard(*app.model, c.letter, c.folders), c.allowed) << c.name;

    // The pinned letter can always be unpinned, even after its photo went.
    JourneyState journey = *app.model->state();
    // Letter 903 was refused in the table above because its photo is missing; being the pinned one
    // is what makes it allowed now.
    journey.pinnedPostcardLetterID = 903;
    app.model->setState(journey);
    EXPECT_TRUE(canPinPostcard(*app.model, app.letter(903), app.folders));
    EXPECT_FALSE(togglePinnedPostcard(*app.model, 904, app.folders)) << "no such letter";
}

TEST(PostcardPin, NothingMovesForALetterNotYetDelivered) {
    PinApp app;
    JourneyState journey = *app.model->state();
    Letter later = photoLetter(905, "harbour.png");
    // Five hours ahead of the fixture's clock. Its photo is on disk and the folders are writable,
    // which leaves the delivery time as the reason for the refusal.
    later.deliverAt = fixedNow().advanced(5 * 3600.0);
    journey.letters.push_back(later);
    app.model->setState(journey);
    EXPECT_FALSE(togglePinnedPostcard(*app.model, 905, app.folders));
    EXPECT_FALSE(app.model->state()->pinnedPostcardLetterID);
}

// Reads the text from the first PaperText inside the button. An empty result means that there is
// no link, or a link without such a piece, so comparing with a real label also proves that the
// link is there.
std::string linkText(const LetterView& view) {
    const auto* link = view.findChild<QAbstractButton*>("pin-postcard");
    if (link == nullptr)
        return "";
    for (const PaperText* piece : link->findChildren<PaperText*>())
        return piece->text().toStdString();
    return "";
}

TEST(LetterView, ThePinLinkPinsMovesAndUnpinsThePostcardAndThePinSurvivesARestart) {
    PinApp app;
    const L10n en(Language::en);
    {
        OnScreen screen(*app.model, 903);
        screen.view->setWidgetFolders(app.folders);
        EXPECT_EQ(screen.view->findChild<QAbstractButton*>("pin-postcard"), nullptr) << "no picture to pin";
    }
    {
        OnScreen screen(*app.model, 901);
        screen.view->setWidgetFolders(app.folders);
        EXPECT_EQ(linkText(*screen.view), en("widget.postcard.pin"));
        QTest::mouseClick(screen.view->findChild<QAbstractButton*>("pin-postcard"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(linkText(*screen.view), en("widget.postcard.unpin"));
    }
    // The screen is closed by now, and starting over means the pin read next has to come from what
    // the click saved.
    app.start();
    EXPECT_EQ(app.model->state()->pinnedPostcardLetterID, std::optional<std::int64_t>(901));
    {
        OnScreen screen(*app.model, 902);
        screen.view->setWidgetFolders(app.folders);
        EXPECT_EQ(linkText(*screen.view), en("widget.postcard.pin")) << "only the pinned letter reads unpin";
        // Letter 901 is still pinned at this point; the click replaces it without an unpin in
        // between.
        QTest::mouseClick(screen.view->findChild<QAbstractButton*>("pin-postcard"), Qt::LeftButton);
    }
    app.start();
    EXPECT_EQ(app.model->state()->pinnedPostcardLetterID, std::optional<std::int64_t>(902)) << "one pin at most";
    {
        // The same letter again, now the pinned one, so the same click takes the pin away.
        OnScreen screen(*app.model, 902);
        screen.view->setWidgetFolders(app.folders);
        QTest::mouseClick(screen.view->findChild<QAbstractButton*>("pin-postcard"), Qt::LeftButton);
    }
    app.start();
    EXPECT_FALSE(app.model->state()->pinnedPostcardLetterID);
}

TEST(LetterView, WithoutTheModelThereIsNoPinLink) {
    ensureApplication();
    // This constructor gets the letter itself and no model, so there is no state that could hold a
    // pinned id.
    auto* view = new LetterView(photoLetter(901, "harbour.png"), shippedCatalog(), "Mochi");
    InLook look(view, ThemeScheme::light, Language::en, {420, 900});
    EXPECT_EQ(view->findChild<QAbstractButton*>("pin-postcard"), nullptr);
}

// The pinned letter in every look; pictures stay in TALLYROAM_LETTER_GALLERY.
TEST(LetterView, ThePinnedLetterFitsInEveryLook) {
    PinApp app;
    ASSERT_TRUE(togglePinnedPostcard(*app.model, 901, app.folders));
    inEveryLook({{"340", {340, 3200}}, {"720", {720, 2000}}},
                [&](Language language, ThemeScheme scheme, GallerySize size, const std::string& name) {
                    app.model->setSelectedLetterID(901);
                    auto* view = new LetterView(app.model.get());
                    view->setWidgetFolders(app.folders);
                    InLook look(view, scheme, language, size.size);
                    // A failed ASSERT leaves only this lambda, so the remaining looks are still
                    // tried.
                    ASSERT_NE(view->findChild<QAbstractButton*>("pin-postcard"), nullptr) << name;
                    expectEveryPieceWhole(*view, name);
                    look.keep("pin-" + name);
                });
}

}  // namespace
}  // namespace roam::app
