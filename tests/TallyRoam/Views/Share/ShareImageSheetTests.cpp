/*
 * Drives the share sheet through its real buttons and compares what lands in the file or on the
 * clipboard with a card rendered separately by shareCardPng. ShareWorld supplies the model and one
 * source per kind, ShownSheet puts a sheet on screen, and expectedPng renders the bytes to compare
 * with. A save test must call answerFileDialog before the click, because the click returns only
 * once the dialog is answered. FloatingDesk reaches the same sheet through the floating pet's
 * menu. The clipboard belongs to the whole process, so a test copies first and reads afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Views/Floating/FloatingController.hpp"
#include "TallyRoam/Views/Pixel/LinkButton.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "TallyRoam/Views/Share/SaveDialog.hpp"
#include "TallyRoam/Views/Share/ShareCardView.hpp"
#include "TallyRoam/Views/Share/ShareCards.hpp"
#include "TallyRoam/Views/Share/ShareImageExport.hpp"
#include "TallyRoam/Views/Share/ShareImageSheet.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QThread>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// A travelled journey on a real data folder, with a letter of every kind the sheet shares.
struct ShareWorld {
    ShareWorld() {
        // The model's clock is set to the same moment that the loop below uses as its cutoff, so a
        // letter picked here as due is also due for the model.
        world.model->setNow(world.time);
        const JourneyState& journey = *world.model->state();
        // There is no early exit: the first due letter is taken, and a later postcard still
        // replaces it. With a due letter, postcard A and postcard B in that order, plain ends as
        // B; with no postcard it stays the first match. At least one letter must match, since
        // plain is dereferenced right after the loop.
        for (const Letter& letter : journey.letters)
            if (letter.deliverAt <= world.time && !letter.encounter && letter.kind != Letter::Kind::stray &&
                letter.kind != Letter::Kind::memory && (!plain || letter.kind == Letter::Kind::postcard))
                plain = letter;
        // The encounter is a copy of the plain letter with a meeting added, so both share city,
        // date and text and differ only in what the meeting brings.
        encounter = *plain;
        EncounterAppearance partner{.species = "cat", .stage = "teen"};
        EncounterAppearance own{.species = journey.pet.rawValue, .stage = "juvenile"};
        encounter->encounter = EncounterPhoto::meeting(plain->cityId, partner, plain->date, own);
        reply.reply = LocalizedText{{"en", "Your letter reached me on a rainy day. Thank you for passing it on."},
                                    {"zh-Hans", "你的信在一个下雨天到了我这里。谢谢你把它传下去。"}};
        reply.replyDate = plain->date;
        reply.originCityNames = LocalizedText{{"en", "Lisbon"}, {"zh-Hans", "里斯本"}};
        reply.senderAppearance = partner;
        receipt.date = plain->date;
        receipt.texts = LocalizedText{{"en", "The letter you passed on reached a traveller in Oslo."},
                                      {"zh-Hans", "你转出的信到了奥斯陆一位旅人的手里。"}};
        receipt.originCityNames = LocalizedText{{"en", "Oslo"}, {"zh-Hans", "奥斯陆"}};
        receipt.forwarderAppearance = partner;
    }
    AppModel& model() const { return *world.model; }
    // Cuts the day off the key: "2026-03-14" becomes "2026-03", the form that the journal source
    // and monthLabel take.
    std::string month() const { return DayKey::string(world.time, Calendar::current()).substr(0, 7); }

    // The name serves three ends: the test trace, the key into the table of mileage expectations,
    // and part of the file name of a kept picture.
    struct Kind {
        std::string name;
        ShareImageSource source;
    };
    // Builds new sources on each call, so the passport takes the journey's state as it is at that
    // moment.
    std::vector<Kind> kinds() const {
        return {{"letter", {*plain}},
                {"encounter", {*encounter}},
                {"stray-reply", {ShareImageSource::StrayReply{reply}}},
                {"stray-receipt", {ShareImageSource::StrayReceipt{receipt}}},
                {"passport", {ShareImageSource::Passport{*model().state()}}},
                {"journal", {ShareImageSource::Journal{month()}}}};
    }

    FlowWorld world{12};
    std::optional<Letter> plain;
    std::optional<Letter> encounter;
    StrayLetter reply;
    StrayLetterReceipt receipt;
};

// The sheet as a presented one shows it: in a root of the model, on screen (offscreen platform).
struct ShownSheet {
    // The sheet is a plain pointer that nothing here deletes: it is the root's content, so use it
    // only while root lives. Events are processed once after show() so that the pending show and
    // layout work is done before a test measures or clicks.
    ShownSheet(ShareImageSource source, AppModel& model) {
        sheet = new ShareImageSheet(std::move(source), &model);
        root = std::make_unique<LocalizedRoot>(&model, sheet);
        root->show();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<LocalizedRoot> root;
    ShareImageSheet* sheet = nullptr;
};

// Answers the next file chooser with `place` (none: cancels), as a person would in the dialog itself.
void answerFileDialog(std::optional<fs::path> place) {
    // Makes Qt draw the dialog itself, so that it can be found as a widget and filled in from
    // code. The attribute holds for the whole process and stays set for later tests.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, place] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != QStringLiteral("share.saveDialog"))
            return;
        // Stopped before the answer is given, so no second tick can arrive while the dialog
        // closes; deleteLater because the timer cannot be deleted inside its own signal.
        poll->stop();
        poll->deleteLater();
        if (place) {
            dialog->selectFile(QString::fromStdString(place->string()));
            // QFileDialog declares accept() as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
    });
    poll->start(10);
}

// A file that cannot be opened reads as an empty string, not as an error, so the callers check
// that the file exists before they compare.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Renders the card again from the source without going through the sheet. A byte-for-byte match
// therefore needs the same mileage choice, language and theme, and an encoder that repeats itself.
// The source must have content in this model, as the optional is dereferenced unchecked.
std::string expectedPng(const ShareWorld& share, const ShareImageSource& source, bool mileage) {
    const auto content = source.content(share.model(), mileage);
    return shareCardPng(*content, shareCardPet(share.model()), *share.model().catalog(),
                        share.model().viewEnvironment());
}

// Does nothing unless the variable is set. The folder must already exist: the stream creates no
// directories and its failure is not reported.
void keepPicture(const std::string& png, const std::string& name) {
    if (const char* folder = std::getenv("TALLYROAM_SHARE_PNG"))
        std::ofstream(fs::path(folder) / (name + ".png"), std::ios::binary) << png;
}

TEST(ShareImageSheet, SaveWritesTheCardWhereTheDialogPointsAndAFailedWriteSaysSo) {
    ShareWorld share;
    TemporaryFolder pictures;
    ShownSheet shown({*share.plain}, share.model());
    ASSERT_NE(shown.sheet->saveButton(), nullptr);
    const L10n l10n(share.model().language());

    const fs::path place = pictures.path() / "our-letter.png";
    answerFileDialog(place);
    QTest::mouseClick(shown.sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(fs::exists(place));
    // The sheet opens with the mileage off, hence the false.
    EXPECT_EQ(readBytes(place), expectedPng(share, {*share.plain}, false));
    EXPECT_EQ(modeOf(place), 0600u);
    EXPECT_TRUE(shown.sheet->errorText().isEmpty());
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(place.string())));
    // The export has two pixels for each point of the card's width.
    EXPECT_EQ(saved.width(), 2 * ShareCardView::width);

    // A place that cannot be written: the error shows, and nothing is left behind.
    for (const fs::path& refused : {fs::path("/sys/tallyroam-share-test.png"), place / "inside-a-file.png"}) {
        // Neither place can take a file, even for root: the kernel allows no new files in /sys,
        // and the second path uses the picture just saved as if it were a folder.
        answerFileDialog(refused);
        QTest::mouseClick(shown.sheet->saveButton(), Qt::LeftButton);
        // The message names only the last part of the path, such as "inside-a-file.png", not the
        // whole place.
        EXPECT_EQ(shown.sheet->errorText().toStdString(), l10n("share.saveFailed", refused.filename().string()))
            << refused;
        EXPECT_FALSE(fs::exists(refused));
    }
    EXPECT_EQ(readBytes(place), expectedPng(share, {*share.plain}, false));  // the earlier picture stays

    // Cancelling writes nothing and clears the earlier error.
    answerFileDialog(std::nullopt);
    QTest::mouseClick(shown.sheet->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(shown.sheet->errorText().isEmpty());
    // Counts the folder's entries: the one is our-letter.png from the first save, so neither the
    // refused writes nor the cancelled dialog added a file.
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures.path()), {}), 1);
}

TEST(ShareImageSheet, CopyPutsThePngOnTheClipboardAndSaysSoUntilTheMileageChanges) {
    ShareWorld share;
    ShownSheet shown({ShareImageSource::Passport{*share.model().state()}}, share.model());
    QTest::mouseClick(shown.sheet->copyButton(), Qt::LeftButton);
    // The clipboard owns this object and drops it when the next copy replaces the contents, so the
    // later check asks for mimeData() again and does not reuse held.
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(held, nullptr);
    const std::string png = expectedPng(share, {ShareImageSource::Passport{*share.model().state()}}, false);
    EXPECT_EQ(held->data("image/png").toStdString(), png);
    EXPECT_TRUE(shown.sheet->copied());

    // A second copy replaces the clipboard again; the note stays.
    QTest::mouseClick(shown.sheet->copyButton(), Qt::LeftButton);
    EXPECT_TRUE(shown.sheet->copied());

    // The mileage switch adds the line to the card and to what is copied, and hides the note.
    shown.sheet->mileageSwitch()->click();
    EXPECT_FALSE(shown.sheet->copied());
    ASSERT_TRUE(shown.sheet->content() && shown.sheet->content()->mileage);
    // The copy has to be repeated after the switch: flipping it changes the card, while the
    // clipboard still holds the picture without the mileage.
    QTest::mouseClick(shown.sheet->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("image/png").toStdString(),
              expectedPng(share, {ShareImageSource::Passport{*share.model().state()}}, true));
}

TEST(ShareImageSheet, TheMileageSwitchAndPrivacyNoteFollowTheSource) {
    ShareWorld share;
    struct Case {
        std::string kind;
        bool mileage;
    };
    const std::map<std::string, bool> mileage{{"letter", true},       {"encounter", false}, {"stray-reply", false},
                                              {"stray-receipt", false}, {"passport", true},  {"journal", true}};
    for (const ShareWorld::Kind& kind : share.kinds()) {
        SCOPED_TRACE(kind.name);
        ShownSheet shown(kind.source, share.model());
        ASSERT_NE(shown.sheet->card(), nullptr);
        // at() throws for a name missing from the table, so a kind added to ShareWorld::kinds()
        // must also state here whether it offers the switch.
        EXPECT_EQ(shown.sheet->mileageSwitch() != nullptr, mileage.at(kind.name));
        ASSERT_NE(shown.sheet->privacyNote(), nullptr);
        EXPECT_TRUE(shown.sheet->privacyNote()->isVisible());
        EXPECT_EQ(shown.sheet->preview()->size(), QSize(480, 400));
        // The sheet has a static width of its own that hides the widget's width() function, hence
        // the qualified call.
        EXPECT_EQ(shown.sheet->QWidget::width(), ShareImageSheet::width);
        if (shown.sheet->mileageSwitch() != nullptr) {
            EXPECT_FALSE(shown.sheet->content()->mileage);
            shown.sheet->mileageSwitch()->click();
            EXPECT_TRUE(shown.sheet->content()->mileage);
            shown.sheet->mileageSwitch()->click();
            EXPECT_FALSE(shown.sheet->content()->mileage);
        }
    }
    // Absent content leaves the header alone: a letter not delivered yet, a month without a journey.
    Letter later = *share.plain;
    // One step past the moment the model was set to is enough to make the letter undelivered. The
    // sheet then has no card to save, but must keep its close button so that it can still be
    // dismissed.
    later.deliverAt = share.world.time.advanced(3600);
    ShownSheet undelivered({later}, share.model());
    EXPECT_EQ(undelivered.sheet->card(), nullptr);
    EXPECT_EQ(undelivered.sheet->saveButton(), nullptr);
    EXPECT_NE(undelivered.sheet->closeButton(), nullptr);
}

// Goes through 6 kinds × 2 languages × 2 schemes = 24 cards. Each is rendered once at one pixel a
// point and once as the exported PNG, and the two are compared block by block to show that the
// export enlarges without blending.
TEST(ShareImageSheet, EveryCardIsTwiceItsPointsWithHardPixelEdges) {
    ShareWorld share;
    const AppModel& model = share.model();
    for (const ShareWorld::Kind& kind : share.kinds())
        for (Language language : {Language::en, Language::zhHans})
            for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
                const std::string name =
                    "share-" + kind.name + "-" + std::string(rawValue(language)) +
                    (scheme == ThemeScheme::dark ? "-dark" : "-light");
                SCOPED_TRACE(name);
                // Both preferences are set before the content and the environment are read from
                // the model; read earlier, they would still carry the language and scheme of the
                // previous round.
                share.world.model->setLanguagePreference(language == Language::en ? LanguagePreference::en
                                                                                  : LanguagePreference::zhHans);
                share.world.model->setAppearancePreference(
                    {scheme == ThemeScheme::dark ? AppearancePreference::Kind::dark : AppearancePreference::Kind::light,
                     {}});
                const auto content = kind.source.content(model, true);
                ASSERT_TRUE(content);
                ViewEnvironment environment = model.viewEnvironment();
                const QImage pet = shareCardPet(model);
                // The card at one pixel a point, and the exported picture.
                int height = 0;
                {
                    // Measured in a root of the same environment: the words and the map decide the height.
                    auto* measured = new ShareCardView(*content, pet, *model.catalog());
                    // The root and the card in it last only to the end of this block; the height
                    // is all that is kept. The captures below build cards of their own.
                    LocalizedRoot root(environment, measured);
                    height = measured->heightForWidth(ShareCardView::width);
                }
                const QImage once = PngExport::capture(new ShareCardView(*content, pet, *model.catalog()),
                                                       QSize(ShareCardView::width, height), environment);
                const std::string png = shareCardPng(*content, pet, *model.catalog(), environment);
                keepPicture(png, name);
                const QImage twice = QImage::fromData(QByteArray::fromStdString(png), "PNG")
                                         .convertToFormat(QImage::Format_ARGB32);
                ASSERT_FALSE(twice.isNull());
                EXPECT_EQ(twice.width(), 2 * ShareCardView::width);
                EXPECT_EQ(twice.size(), 2 * once.size());
                // Every point is a 2 × 2 block of one colour, and no colour is new: nothing was smoothed.
                std::set<QRgb> onceColours;
                // Both pictures are brought to the same format, so that equal colours compare as
                // equal values.
                const QImage base = once.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < base.height(); ++y)
                    for (int x = 0; x < base.width(); ++x)
                        onceColours.insert(base.pixel(x, y));
                // Counts the blocks that break the rule. The block at (0, 0) covers pixels 0 and 1
                // in both directions, the next one starts at x = 2. Reading x + 1 and y + 1 stays
                // inside the picture because both sides are twice a whole number. The colour
                // lookup also catches a blended colour that happens to fill a whole block evenly.
                int stray = 0;
                for (int y = 0; y < twice.height(); y += 2)
                    for (int x = 0; x < twice.width(); x += 2) {
                        const QRgb colour = twice.pixel(x, y);
                        if (twice.pixel(x + 1, y) != colour || twice.pixel(x, y + 1) != colour ||
                            twice.pixel(x + 1, y + 1) != colour || !onceColours.contains(colour))
                            ++stray;
                    }
                EXPECT_EQ(stray, 0);
                // The same card gives the same bytes.
                EXPECT_EQ(shareCardPng(*content, pet, *model.catalog(), environment), png);
            }
}

// Looks at the area around the pet in the exported card and counts pixels that are neither paper
// nor one of the pet's own opaque colours. A softened edge would mix the two and show up as a
// colour outside the set.
TEST(ShareImageSheet, ThePetsEdgeHoldsOnlyItsOwnColoursAndThePaper) {
    ShareWorld share;
    const AppModel& model = share.model();
    const auto content = ShareImageSource{*share.plain}.content(model, false);
    const QImage pet = shareCardPet(model).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(pet.isNull());
    const ViewEnvironment environment = model.viewEnvironment();
    std::set<QRgb> allowed{ThemeColors::color(environment.theme, ThemeToken::paper).rgba()};
    for (int y = 0; y < pet.height(); ++y)
        for (int x = 0; x < pet.width(); ++x)
            if (qAlpha(pet.pixel(x, y)) == 255)
                allowed.insert(pet.pixel(x, y));
    // Where the pet stands on the card: laid out as the export lays it out.
    ShareCardView probe(*content, shareCardPet(model), *model.catalog());
    LocalizedRoot root(environment, &probe);
    // The pet's position depends on the layout, so the probe gets the card's width and its
    // matching height and is shown before anything is measured.
    root.setFixedSize(ShareCardView::width, probe.heightForWidth(ShareCardView::width));
    root.show();
    QCoreApplication::processEvents();
    QWidget* picture = probe.findChild<QWidget*>(QStringLiteral("share.pet"));
    ASSERT_NE(picture, nullptr);
    // In the card's own points, not in pixels of the export; the loops below double it.
    const QRect box(picture->mapTo(&probe, QPoint(0, 0)), picture->size());
    root.setParent(nullptr);
    // The probe lives on the stack but is the root's child. The root is declared later and so
    // destroyed first, and a QWidget deletes its children, so the probe must be detached before
    // the function ends.
    probe.setParent(nullptr);
    const QImage twice =
        QImage::fromData(QByteArray::fromStdString(shareCardPng(*content, shareCardPet(model), *model.catalog(),
                                                                 environment)),
                         "PNG")
            .convertToFormat(QImage::Format_ARGB32);
    int foreign = 0;
    // QRect::bottom() is the last row inside, so + 1 gives the edge. For a box with top 10 and
    // height 20, bottom is 29 and the rows run from 18 to 61: the 40 rows of the pet and two
    // pixels, one point, of margin on each side. The box must therefore lie at least one point
    // inside the card.
    for (int y = 2 * box.top() - 2; y < 2 * (box.bottom() + 1) + 2; ++y)
        for (int x = 2 * box.left() - 2; x < 2 * (box.right() + 1) + 2; ++x)
            if (!allowed.contains(twice.pixel(x, y)))
                ++foreign;
    EXPECT_EQ(foreign, 0);
}

TEST(ShareImageButton, TheLetterPageAndTheJournalPresentTheSheetOverTheirWindow) {
    ShareWorld share;
    ShareImageButton button({ShareImageSource::Journal{share.month()}}, &share.model(), "journal.action",
                            ThemeToken::text);
    LocalizedRoot root(&share.model(), &button);
    root.show();
    QCoreApplication::processEvents();
    button.button()->click();
    ASSERT_NE(button.presented(), nullptr);
    ASSERT_NE(button.sheet(), nullptr);
    EXPECT_TRUE(button.presented()->isVisible());
    // For the month "2026-03" the name is "Pikkapak-journal-2026-03.png".
    EXPECT_EQ(button.sheet()->content()->filename, "Pikkapak-journal-" + share.month() + ".png");
    // A QPointer, because closing may either hide the dialog or delete it; it turns null in the
    // second case, and the check below accepts both.
    QPointer<QDialog> dialog = button.presented();
    button.sheet()->closeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    root.setParent(nullptr);
    // The button is on the stack and a child of the root, which is destroyed first; detaching it
    // keeps the root from deleting it.
    button.setParent(nullptr);
}

TEST(ShareImageSheet, MonthLabelsReadInEachLanguageAndABadKeyStaysAsWritten) {
    // A fixed calendar and zone keep the labels independent of the machine that runs the test.
    const Calendar calendar = Calendar::gregorian("UTC");
    EXPECT_EQ(monthLabel("2025-06", L10n(Language::en), calendar), "Jun 2025");
    EXPECT_EQ(monthLabel("2025-06", L10n(Language::zhHans), calendar), "2025年6月");
    // There is no month 13, so the key comes back unchanged instead of rolling over into January
    // 2026.
    EXPECT_EQ(monthLabel("2025-13", L10n(Language::en), calendar), "2025-13");
}

// The sheet as it opens over a window, for a look (only when TALLYROAM_SHARE_PNG names a folder).
TEST(ShareImageSheet, PicturesOfTheSheet) {
    if (std::getenv("TALLYROAM_SHARE_PNG") == nullptr)
        GTEST_SKIP() << "TALLYROAM_SHARE_PNG not set";
    ShareWorld share;
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
            share.world.model->setLanguagePreference(language == Language::en ? LanguagePreference::en
                                                                              : LanguagePreference::zhHans);
            share.world.model->setAppearancePreference(
                {scheme == ThemeScheme::dark ? AppearancePreference::Kind::dark : AppearancePreference::Kind::light,
                 {}});
            auto* sheet = new ShareImageSheet({ShareImageSource::Journal{share.month()}}, &share.model());
            sheet->mileageSwitch()->click();
            // The size is asked for after the switch was clicked and before the sheet is handed to
            // the capture, so it fits the state that is pictured.
            const QSize size(ShareImageSheet::width, sheet->sizeHint().height());
            keepPicture(PngExport::encode(PngExport::capture(sheet, size, share.model().viewEnvironment())),
                        "sheet-journal-" + std::string(rawValue(language)) +
                            (scheme == ThemeScheme::dark ? "-dark" : "-light"));
        }
}

TEST(ShareImageSheet, ALongLetterMakesATallerCardNeverAWiderOne) {
    ShareWorld share;
    Letter brief = *share.plain;
    brief.kind = Letter::Kind::postcard;  // a postcard tells its own text
    brief.texts = LocalizedText{{"en", "A short day."}, {"zh-Hans", "短短的一天。"}};
    // A copy of the short letter in which only the texts change, so any difference in height comes
    // from the words.
    Letter tall = brief;
    std::string text;
    // 60 sentences of 73 characters make 4380, against the 12 of "A short day."
    for (int i = 0; i < 60; ++i)
        text += "A long day on the road, told at length and without a single break in it. ";
    // The same text in both languages, so the result does not hang on which one the model uses.
    tall.texts = LocalizedText{{"en", text}, {"zh-Hans", text}};
    const auto shortCard = ShareImageSource{brief}.content(share.model(), false);
    const auto tallCard = ShareImageSource{tall}.content(share.model(), false);
    const auto picture = [&](const ShareCardContent& content) {
        return QImage::fromData(QByteArray::fromStdString(shareCardPng(content, shareCardPet(share.model()),
                                                                        *share.model().catalog(),
                                                                        share.model().viewEnvironment())),
                                "PNG");
    };
    const QImage small = picture(*shortCard);
    const QImage large = picture(*tallCard);
    EXPECT_EQ(small.width(), 2 * ShareCardView::width);
    EXPECT_EQ(large.width(), 2 * ShareCardView::width);
    // In pixels of the export: at two per point, the long card must be more than 200 points
    // taller.
    EXPECT_GT(large.height(), small.height() + 400);
    keepPicture(PngExport::encode(large), "share-letter-long-en");
}

TEST(SaveDialog, StartsInThePicturesFolderOnlyWhenItExists) {
    ensureApplication();
    TemporaryFolder home;
    ScopedEnvironment homeVariable("HOME", home.path().c_str());
    // On Linux the configuration folder can hold a user-dirs.dirs file that names another pictures
    // folder, so it is moved into the empty home as well.
    ScopedEnvironment configVariable("XDG_CONFIG_HOME", (home.path() / ".config").c_str());
    EXPECT_EQ(SaveDialog::startFolder().toStdString(), home.path().string());
    fs::create_directories(home.path() / "Pictures");
    // Asked again after the folder was made: the answer has to follow the disk at each call and
    // not be remembered from the first.
    EXPECT_EQ(SaveDialog::startFolder().toStdString(), (home.path() / "Pictures").string());
}

// The floating pet's capture: the moment card in the sheet, in a window of its own.
struct FloatingDesk {
    FloatingDesk() {
        world.model->setFloatingEnabled(true);
        // Everything that could vary is supplied from here: hand-driven timers, the world's clock,
        // one display of 1280 × 800 and a monotonic time that stands still at 1000.
        FloatingController::Options options{
            .onOpen = {},
            .sessionEvents = &events,
            .timers = &timers,
            .reactionTimers = &reactionTimers,
            .clock = world.clock,
            .displays =
                [] {
                    return std::vector<FloatingPlacement::Display>{{"main", QRectF(0, 0, 1280, 800)}};
                },
            .monotonic = [] { return 1000.0; }};
        controller = std::make_unique<FloatingController>(*world.model, std::move(options));
        controller->show();
    }
    // Takes the path a user takes, through the context menu, which the caller has to delete. It
    // relies on the capture being the menu's first entry, so a reordered menu would trigger
    // something else. Returns null when no moment window with a share sheet came up.
    ShareImageSheet* capture() {
        std::unique_ptr<QMenu> menu(controller->contextMenu());
        menu->actions().at(0)->trigger();
        auto* root = dynamic_cast<LocalizedRoot*>(controller->momentWindow());
        return root ? dynamic_cast<ShareImageSheet*>(root->content()) : nullptr;
    }

    // The order of the members matters: reactionTimers starts from world.time, so world comes
    // first, and the controller holds pointers to the events and timers, so it comes last and is
    // destroyed before them.
    FlowWorld world{6};
    SessionEvents events;
    ManualTimers timers;
    SteppedClock reactionTimers{world.time};
    std::unique_ptr<FloatingController> controller;
};

TEST(ShareImageSheet, AMomentShowsOnlyItsCardAndButtonsAndSavesAndCopiesIt) {
    FloatingDesk desk;
    ShareImageSheet* sheet = desk.capture();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(desk.controller->momentWindow()->isVisible());
    EXPECT_EQ(sheet->mileageSwitch(), nullptr);
    EXPECT_EQ(sheet->privacyNote(), nullptr);
    EXPECT_EQ(sheet->preview(), nullptr);
    auto* card = dynamic_cast<MomentShareCardView*>(sheet->card());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->content().filename,
              "Pikkapak-moment-" + DayKey::string(desk.world.time, Calendar::current()) + ".png");

    TemporaryFolder pictures;
    const fs::path place = pictures.path() / "moment.png";
    answerFileDialog(place);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(fs::exists(place));
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(place.string())));
    EXPECT_EQ(saved.width(), 2 * MomentShareCardView::width);

    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
    // Compares the clipboard with the saved file, so both buttons must deliver the same bytes.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("image/png").toStdString(), readBytes(place));
    EXPECT_TRUE(sheet->copied());

    // The row's close button closes the window; a second capture replaces it.
    ASSERT_NE(sheet->closeButton(), nullptr);
    sheet->closeButton()->click();
    EXPECT_FALSE(desk.controller->momentWindow()->isVisible());
    // Taken after the close, which only hid the window. It turns null when the widget is really
    // destroyed, so the last check fails if the second capture merely leaves the old window
    // hidden.
    QPointer<QWidget> first = desk.controller->momentWindow();
    ASSERT_NE(desk.capture(), nullptr);
    EXPECT_TRUE(first.isNull());
}

// On a real X display the copied PNG is what another program pastes: xclip reads back the same bytes.
// The parent starts its own Xvfb and runs this test binary again there as the child below.
TEST(ShareClipboardOnX11, XclipReadsBackTheCopiedPng) {
    ensureApplication();
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xclip").isEmpty())
        GTEST_SKIP() << "Xvfb or xclip is not installed";
    const QString display = QStringLiteral(":166");
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                        QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    if (!xvfb.waitForStarted(5000))
        GTEST_SKIP() << "Xvfb did not start";
    // waitForStarted only tells that the program was launched. Xvfb ends by itself when the
    // display number is taken, so it gets a moment to do so before its state is checked.
    QThread::msleep(800);
    if (xvfb.state() != QProcess::Running)
        GTEST_SKIP() << "Xvfb could not take display " << display.toStdString();
    // A second process is needed because Qt picks its platform when the application object is
    // created, and this process already has one.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    // The child test skips itself without this mark, so an ordinary run of the whole binary does
    // not touch the clipboard of a real display.
    environment.insert(QStringLiteral("TALLYROAM_SHARE_X11_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter matches the child suite only, so the second run does not start another Xvfb.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ShareClipboardOnX11Child.*")});
    const bool finished = child.waitForFinished(120'000);
    const QByteArray output = child.readAll();
    // The server is stopped before the first assertion, because a failing ASSERT returns at once
    // and would skip the shutdown.
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A skipped test also exits with 0, so the exit code alone proves nothing; the summary must
    // count one test as passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(ShareClipboardOnX11Child, CopyThenXclip) {
    if (qEnvironmentVariable("TALLYROAM_SHARE_X11_CHILD") != QStringLiteral("1"))
        GTEST_SKIP() << "run by ShareClipboardOnX11 on its own display";
    ShareWorld share;
    ShownSheet shown({*share.plain}, share.model());
    QTest::mouseClick(shown.sheet->copyButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.sheet->copied()) << shown.sheet->errorText().toStdString();
    const std::string png = expectedPng(share, {*share.plain}, false);
    QProcess xclip;
    // Asks for the image/png form and prints it to standard output, where QProcess collects the
    // bytes until they are read after the exit.
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                 QStringLiteral("image/png"), QStringLiteral("-o")});
    // The clipboard's owner is this process: it answers xclip while the event loop runs.
    ASSERT_TRUE(waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, std::chrono::seconds(20)));
    EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
    EXPECT_EQ(xclip.readAllStandardOutput().toStdString(), png);
}

}  // namespace
}  // namespace roam::app
