/*
 * Plays the four letter interactions on real letter pages with synthetic mouse and key events and
 * checks what the model keeps. Each test builds letters with an enclosure, starts an app over them
 * and opens a page by letter id. A finished gesture goes from the scene widget to the model, which
 * stores the completion and has the page redrawn. For that reason the tests let events run after a
 * gesture and then look widgets and letters up again instead of keeping old pointers. The last
 * test lays out finished and unfinished scenes in each look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "tests/TallyRoam/Views/Letters/Interactions/InteractionFixture.hpp"
#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "TallyRoam/Views/Letters/Interactions/InteractionControls.hpp"
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionView.hpp"
#include "TallyRoam/Views/Letters/Interactions/Porthole.hpp"
#include "TallyRoam/Views/Letters/Interactions/SnapshotChoice.hpp"
#include "TallyRoam/Views/Letters/Interactions/TornMap.hpp"
#include "TallyRoam/Views/Letters/Interactions/WetStamp.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace interactionfixture;
using namespace letterfixture;
using Kind = LetterInteraction::Kind;
using Scene = LetterInteraction::Scene;

// A short letter carrying `interaction`, delivered at the fixture's moment.
Letter interactionLetter(std::int64_t id, LetterInteraction interaction) {
    // The delivery time equals the fixture's now, so the enclosure is already visible. Other
    // fields keep their defaults, and a test that needs something else, such as a later delivery,
    // changes the returned letter.
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::postcard;
    letter.date = "2026-03-13";
    letter.pet = journeyFrom("shanghai").letters.front().pet;
    letter.cityId = "shanghai";
    letter.deliverAt = fixedNow();
    letter.texts = both("A short note from the road.", "路上写的一张短笺。");
    letter.interaction = std::move(interaction);
    return letter;
}

// Makes a note long enough to wrap on a narrow page. The lengths count bytes, and 120 is a
// multiple of three, the size of a common Chinese character in UTF-8, so a text made of such
// characters isn't cut in the middle of one.
LocalizedText mapNote() {
    return both("Found this map folded in a café menu. " + longEnglish.substr(0, 160),
                "这张地图夹在咖啡馆的菜单里。" + longChinese.substr(0, 120));
}

// Returns a pointer into the model's own list, or null when no letter has the id. It is good until
// the list changes or the model is reset, which is why the tests call this again after each
// action.
const Letter* find(const AppModel& model, std::int64_t id) {
    const auto& letters = model.state()->letters;
    const auto found =
        std::find_if(letters.begin(), letters.end(), [&](const Letter& l) { return l.id == id; });
    return found == letters.end() ? nullptr : &*found;
}

// Delivers one mouse event straight to the widget, and the handler has run by the time this
// returns. On a release no button is reported as held any more, as with a real mouse.
void send(QWidget* widget, QEvent::Type type, QPointF at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses at the first point, moves through the others in small steps and lets go at the last.
void drag(QWidget* widget, std::vector<QPointF> path) {
    // The path must hold at least one point. With exactly one, the drag is a press and a release
    // with no move between them.
    send(widget, QEvent::MouseButtonPress, path.front());
    // Each leg is cut into four moves. From x 30 to 100 they land on 47.5, 65, 82.5 and 100, so a
    // widget sees a stroke and not a single jump.
    for (std::size_t i = 1; i < path.size(); ++i)
        for (int step = 1; step <= 4; ++step)
            send(widget, QEvent::MouseMove, path[i - 1] + (path[i] - path[i - 1]) * (step / 4.0));
    send(widget, QEvent::MouseButtonRelease, path.back());
}

// Back and forth over a square picture, row after row.
std::vector<QPointF> scrub(double side, double step) {
    std::vector<QPointF> path;
    // Starts half a step down so that the strokes run through the middle of their bands. For a
    // side of 80 and a step of 8 the rows are 4, 12 and so on to 76, ten in all. The ends stay one
    // pixel inside the picture.
    for (double y = step / 2; y < side; y += step) {
        path.emplace_back(1, y);
        path.emplace_back(side - 1, y);
    }
    return path;
}

// Gives null when the page shows no enclosure, which the test of an undelivered letter relies on.
LetterInteractionView* host(const LetterView& view) {
    return view.findChild<LetterInteractionView*>();
}

// Finds a child by type and object name together, so a widget of another type under the same name
// gives null.
template <class Widget>
Widget* named(const QWidget& view, const char* name) {
    return view.findChild<Widget*>(QString::fromLatin1(name));
}

// One row of the round trip: how to finish an interaction, and what must be gone and kept
// afterwards.
struct Play {
    const char* name;
    LetterInteraction interaction;
    std::function<void(LetterView&)> complete;  // what the user does
    const char* action;                         // the button that is gone once done
    std::optional<std::int64_t> choice;         // kept after the restart
};

// Finishes each interaction by its own gesture, restarts from the saves, and expects the
// completion and the choice to be there. It also tries to complete each one again through the
// flows, which must change nothing.
TEST(LetterView, EachInteractionCompletesIsKeptAcrossARestartAndIsNotOfferedTwice) {
    ensureApplication();
    const std::array plays{
        Play{"stamp rubbed dry", Enclosure{.kind = Kind::stamp, .cityId = "shanghai"},
             [](LetterView& view) {
                 auto* picture = named<PixelArtView>(view, "interaction-stamp-picture");
                 ASSERT_NE(picture, nullptr);
                 // The step equals the 8 pixels of one icon cell, and a rub dries neighbouring
                 // cells too, so the strokes overlap and leave no wet rows.
                 drag(picture, scrub(picture->width(), 8));
             },
             "interaction-stamp-action", std::nullopt},
        Play{"torn map pushed together",
             Enclosure{.kind = Kind::tornMap, .cityId = "shanghai", .texts = mapNote()},
             [](LetterView& view) {
                 auto* canvas = named<TornMapCanvas>(view, "interaction-map");
                 ASSERT_NE(canvas, nullptr);
                 // Grips the canvas half a scaled picture to the right of the offset. At scale 3
                 // and the resting gap of 36 that is 36 + 225 = 261. The drag of 40 to the left is
                 // more than the gap, so the offset is held at 0 and the halves join on release.
                 const double grip = canvas->rightOffset() + 150.0 * canvas->scale() / 2;
                 drag(canvas, {{grip, 40}, {grip - 20, 40}, {grip - 40, 40}});
             },
             "interaction-map-action", std::nullopt},
        Play{"night snapshot kept", Enclosure{.kind = Kind::snapshots, .cityId = "shanghai"},
             [](LetterView& view) {
                 auto* night = named<SnapshotPicture>(view, "interaction-snapshot-night");
                 ASSERT_NE(night, nullptr);
                 // A click on one of the two pictures is the whole interaction, and the night
                 // picture is stored as choice 1.
                 QTest::mouseClick(night, Qt::LeftButton);
             },
             "interaction-snapshot-morning", 1},
        Play{"porthole wiped clear",
             Enclosure{.kind = Kind::porthole, .cityId = "shanghai", .scene = Scene::nightSea},
             [](LetterView& view) {
                 auto* glass = named<PixelArtView>(view, "interaction-porthole-glass");
                 ASSERT_NE(glass, nullptr);
                 // A step of 12 is two glass cells, while a wipe clears five, so the strokes
                 // overlap widely.
                 drag(glass, scrub(glass->width(), 12));
             },
             "interaction-porthole-action", std::nullopt},
    };
    std::vector<Letter> letters;
    // The id is 940 plus the row's index, and the loops below work it out in the same way to match
    // a letter with its play.
    for (std::size_t i = 0; i < plays.size(); ++i)
        letters.push_back(interactionLetter(940 + static_cast<std::int64_t>(i), plays[i].interaction));
    LetterApp app(letters);

    for (std::size_t i = 0; i < plays.size(); ++i) {
        const Play& play = plays[i];
        const std::int64_t id = 940 + static_cast<std::int64_t>(i);
        OnScreen screen(*app.model, id, {760, 1400});
        ASSERT_NE(host(*screen.view), nullptr) << play.name;
        // The button has to be there first, or its absence after the gesture would prove nothing.
        ASSERT_NE(named<QWidget>(*screen.view, play.action), nullptr) << play.name;
        play.complete(*screen.view);
        // Lets queued work run, so that the page is in its finished form before the button is
        // searched for again.
        QCoreApplication::processEvents();
        EXPECT_TRUE(find(*app.model, id)->interaction->isCompleted()) << play.name;
        EXPECT_EQ(named<QWidget>(*screen.view, play.action), nullptr)
            << play.name << ": finished on the page";
    }

    // The screens above ended with their loop bodies, so none of them still refers to the model
    // dropped here.
    app.model.reset();
    app.start();
    LetterFlows flows(*app.model, fixedNow);
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const Play& play = plays[i];
        const std::int64_t id = 940 + static_cast<std::int64_t>(i);
        const Letter* kept = find(*app.model, id);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->interaction->isCompleted()) << play.name;
        EXPECT_EQ(kept->interaction->choice, play.choice) << play.name;
        // Passes choice 0 on purpose. The night snapshot must keep its 1, and the interactions
        // without a choice must not gain one.
        EXPECT_EQ(flows.completeInteraction(id, 0), FlowOutcome::unchanged) << play.name;
        EXPECT_EQ(find(*app.model, id)->interaction->choice, play.choice) << play.name;
        const OnScreen again(*app.model, id, {760, 1400});
        EXPECT_EQ(named<QWidget>(*again.view, play.action), nullptr) << play.name << ": not offered again";
    }
}

// Covers two cases where input must not complete or change a letter: a choice on an interaction
// already marked completed, and a stroke too short to clear the glass. Afterwards the page is
// redrawn in the middle of the wiping.
TEST(LetterView, ARefusedChoiceChangesNothingAndWipedGlassStaysWipedAcrossRedraws) {
    ensureApplication();
    LetterApp app({interactionLetter(950, Enclosure{.kind = Kind::porthole, .cityId = "shanghai"}),
                   interactionLetter(
                       951, Enclosure{.kind = Kind::snapshots, .cityId = "shanghai", .completed = true})});
    {
        // A completion without a stored choice offers both pictures again; choosing changes nothing.
        const OnScreen screen(*app.model, 951, {760, 1400});
        auto* morning = named<SnapshotPicture>(*screen.view, "interaction-snapshot-morning");
        ASSERT_NE(morning, nullptr);
        QTest::mouseClick(morning, Qt::LeftButton);
        QCoreApplication::processEvents();
        // The letter was already completed, so the click must not add a choice to it, and both
        // pictures stay on offer.
        EXPECT_FALSE(find(*app.model, 951)->interaction->choice);
        EXPECT_NE(named<QWidget>(*screen.view, "interaction-snapshot-night"), nullptr);
    }
    const OnScreen screen(*app.model, 950, {760, 1400});
    auto* glass = named<PixelArtView>(*screen.view, "interaction-porthole-glass");
    ASSERT_NE(glass, nullptr);
    // At 6 pixels a cell the stroke runs along row 11 from column 5 to 16. Each wipe reaches two
    // cells further, so about 16 x 5 = 80 of the 256 cells clear, and the rest is well above the
    // limit of 64.
    drag(glass, {{30, 66}, {100, 66}});  // one stroke across the middle: far from clear
    QCoreApplication::processEvents();
    EXPECT_FALSE(find(*app.model, 950)->interaction->isCompleted());
    const auto* porthole = host(*screen.view)->findChild<PortholeView*>();
    ASSERT_NE(porthole, nullptr);
    const std::set<std::int64_t> fog = porthole->shownFog();
    EXPECT_LT(fog.size(), 256u);
    EXPECT_GT(fog.size(), 64u);

    // The page drawn again for the same letter keeps the wiped cells; another letter starts afresh.
    app.model->setDeferredReplyLetterID(950);
    QCoreApplication::processEvents();
    // The redraw may have replaced the scene's widgets, so both the porthole and its glass are
    // looked up again before they are used.
    porthole = host(*screen.view)->findChild<PortholeView*>();
    ASSERT_NE(porthole, nullptr);
    EXPECT_EQ(porthole->shownFog(), fog);
    glass = named<PixelArtView>(*screen.view, "interaction-porthole-glass");
    drag(glass, scrub(glass->width(), 12));
    QCoreApplication::processEvents();
    // The second scrub goes on from the kept fog and takes it below the limit, which shows that
    // the redrawn widget still reports its completion.
    EXPECT_TRUE(find(*app.model, 950)->interaction->isCompleted());
}

// Tests the way without a mouse, through the button, and the rule that an enclosure stays hidden
// until its letter is delivered.
TEST(LetterView, TheButtonCompletesFromTheKeyboardAndALetterNotYetDeliveredShowsNoEnclosure) {
    ensureApplication();
    Letter later = interactionLetter(961, Enclosure{.kind = Kind::porthole, .cityId = "shanghai"});
    // Moves the delivery past the fixture's now, so the letter exists in the model but hasn't
    // arrived.
    later.deliverAt = fixedNow().advanced(3600);
    LetterApp app(
        {interactionLetter(960, Enclosure{.kind = Kind::tornMap, .cityId = "atlantis", .texts = mapNote()}),
         later});
    {
        const OnScreen screen(*app.model, 961, {760, 1400});
        EXPECT_EQ(host(*screen.view), nullptr);
    }
    const OnScreen screen(*app.model, 960, {760, 1400});
    auto* button = named<InteractionButton>(*screen.view, "interaction-map-action");
    ASSERT_NE(button, nullptr);
    // The name read out by assistive technology has to be the same text as the action's label.
    EXPECT_EQ(button->accessibleName().toStdString(), L10n(Language::en)("letter.interactionMapAction"));
    button->setFocus();
    // The key goes to the focused button, so completion here depends on no drag and no pointer
    // position.
    QTest::keyClick(button, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_TRUE(find(*app.model, 960)->interaction->isCompleted());
    // The joined map shows the note that came with it.
    EXPECT_TRUE(shows(*screen.view, LetterComposer::localized(mapNote(), L10n(Language::en)).value()));
    const auto* canvas = named<TornMapCanvas>(*screen.view, "interaction-map");
    ASSERT_NE(canvas, nullptr);
    // An offset of 0 means the halves lie together, so completing by button must leave the map as
    // a drag would.
    EXPECT_EQ(canvas->rightOffset(), 0);
}

// Sends the events one by one, since the offset has to be checked while the button is still held
// down.
TEST(LetterView, TheDraggedMapHalfSlidesBackUnlessLetGoCloseEnough) {
    ensureApplication();
    LetterApp app({interactionLetter(970, Enclosure{.kind = Kind::tornMap, .cityId = "shanghai"})});
    const OnScreen screen(*app.model, 970, {760, 1400});
    auto* canvas = named<TornMapCanvas>(*screen.view, "interaction-map");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->scale(), 3);
    // The right half rests at 36, so the grip is at 136. The half returns there after each failed
    // drag, which is why the same grip still works for the second one.
    const double grip = canvas->rightOffset() + 100;
    send(canvas, QEvent::MouseButtonPress, {grip, 40});
    // A move of 6 pixels is too small to start a drag, so the half must not follow the pointer
    // yet.
    send(canvas, QEvent::MouseMove, {grip - 6, 40});  // not yet the drag's start
    EXPECT_EQ(canvas->rightOffset(), TornMap::gap);
    send(canvas, QEvent::MouseMove, {grip - 28, 40});
    // The offset is measured from the press and not from where the drag was recognised: 36 - 28 =
    // 8.
    EXPECT_EQ(canvas->rightOffset(), 8);
    send(canvas, QEvent::MouseButtonRelease, {grip - 28, 40});
    EXPECT_EQ(canvas->rightOffset(), TornMap::gap) << "exactly 8 apart slides back";
    EXPECT_FALSE(find(*app.model, 970)->interaction->isCompleted());
    drag(canvas, {{grip, 40}, {grip + 30, 40}});  // to the right: wider, then back to rest
    EXPECT_EQ(canvas->rightOffset(), TornMap::gap);
    EXPECT_FALSE(find(*app.model, 970)->interaction->isCompleted());
}

// Every scene unfinished and finished, in both languages and themes, narrow and wide.
TEST(LetterView, EachInteractionFitsInBothLanguagesThemesAndSizes) {
    // Goes through the scenes in both states and checks three things in each look: the enclosure
    // stays within the page, it gets the height its width asks for, and no piece is cut off.
    ensureApplication();
    struct Look {
        const char* name;
        LetterInteraction interaction;
    };
    // The two map rows must stay at positions 2 and 3, because the loop below gives the letters at
    // those positions a route.
    const std::array looks{
        Look{"stamp", Enclosure{.kind = Kind::stamp, .cityId = "shanghai"}},
        Look{"stamp-done", Enclosure{.kind = Kind::stamp, .cityId = "shanghai", .completed = true}},
        Look{"map", Enclosure{.kind = Kind::tornMap, .cityId = "shanghai", .texts = mapNote()}},
        Look{"map-done",
             Enclosure{.kind = Kind::tornMap, .cityId = "shanghai", .texts = mapNote(), .completed = true}},
        Look{"snapshots", Enclosure{.kind = Kind::snapshots, .cityId = "shanghai"}},
        Look{"snapshots-done",
             Enclosure{.kind = Kind::snapshots, .cityId = "shanghai", .completed = true, .choice = 1}},
        Look{"porthole", Enclosure{.kind = Kind::porthole, .cityId = "shanghai", .scene = Scene::fields}},
        Look{"porthole-night-done",
             Enclosure{
                 .kind = Kind::porthole, .cityId = "shanghai", .scene = Scene::nightSea, .completed = true}},
        Look{"porthole-hills-done",
             Enclosure{
                 .kind = Kind::porthole, .cityId = "shanghai", .scene = Scene::hills, .completed = true}},
    };
    std::vector<Letter> letters;
    for (std::size_t i = 0; i < looks.size(); ++i)
        letters.push_back(interactionLetter(980 + static_cast<std::int64_t>(i), looks[i].interaction));
    // The torn maps tear a route worth looking at: a city on the way and the one still ahead.
    for (const std::size_t map : {std::size_t{2}, std::size_t{3}}) {
        // Together with the home city these make three stops, so the torn picture has a route to
        // draw.
        letters[map].arrivals = {"kyoto"};
        letters[map].transitTargetId = "lisbon";
    }
    LetterApp app(letters);
    for (std::size_t i = 0; i < looks.size(); ++i)
        inEveryLook({{"small", {340, 1500}}, {"large", {720, 1000}}}, [&](Language language,
                                                                          ThemeScheme scheme,
                                                                          const GallerySize& size,
                                                                          const std::string& look) {
            // Selects the letter first, because the LetterView made next takes its letter from the
            // model.
            app.model->setSelectedLetterID(980 + static_cast<std::int64_t>(i));
            auto* view = new LetterView(app.model.get());
            InLook shown(view, scheme, language, size.size);
            const std::string name = std::string("interaction-") + looks[i].name + "-" + look;
            const LetterInteractionView* enclosure = host(*view);
            // A failed ASSERT leaves this lambda alone, so one bad look doesn't hide the results
            // of the others.
            ASSERT_NE(enclosure, nullptr) << name;
            ASSERT_NE(enclosure->scene(), nullptr) << name;
            // The enclosure's rectangle is moved into the page's coordinates, so a scene too wide
            // for the narrow size fails here even when its own contents fit.
            EXPECT_TRUE(view->rect().contains(QRect(enclosure->mapTo(view, QPoint(0, 0)), enclosure->size())))
                << name;
            // The layout must give at least the height needed at this width, or wrapped text would
            // be cut at the bottom.
            EXPECT_GE(enclosure->height(), enclosure->heightForWidth(enclosure->width())) << name;
            expectEveryPieceWhole(*view, name);
            // The page's foot, from a little above the enclosure: what there is to look at.
            if (const char* gallery = std::getenv("TALLYROAM_LETTER_GALLERY")) {
                // The position is taken relative to the root widget, since that is the one being
                // grabbed. The cut begins 40 pixels above the enclosure and ends 40 below it.
                const QPoint top = enclosure->mapTo(&shown.root, QPoint(0, 0));
                shown.root.grab(QRect(0, top.y() - 40, shown.root.width(), enclosure->height() + 80))
                    .save(
                        QString::fromStdString((std::filesystem::path(gallery) / (name + ".png")).string()));
            }
        });
}

}  // namespace
}  // namespace roam::app
