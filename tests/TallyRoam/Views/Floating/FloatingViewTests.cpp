#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Presence/FloatingReactions.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "TallyRoam/Views/Panels/NotchDisplay.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QFontMetricsF>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;

enum class State { walking, riding, home, asleep, reacting };

const char* name(State state) {
    switch (state) {
        case State::walking:
            return "walking";
        case State::riding:
            return "riding";
        case State::home:
            return "home";
        case State::asleep:
            return "asleep";
        case State::reacting:
            return "reacting";
    }
    return "";
}

// The first vehicle of the shipped roster that has a sprite, as the pet would ride it.
std::optional<FloatingScene> ridingScene(const CityCatalog& catalog) {
    for (const RideVehicle& vehicle : catalog.vehicles().all())
        if (const PixelSprite* sprite = catalog.vehicles().sprite(vehicle.id))
            return FloatingScene{FloatingScene::Riding{
                .ride = FloatingScene::Ride(vehicle.id, vehicle.terrain, *sprite, catalog.pets().palette())}};
    return std::nullopt;
}

// A floating card over a travelled journey, put into one of the pet's states.
struct Card {
    Card(State state, Language language, FloatingScale scale) {
        AppModel& model = *world.model;
        model.setLanguagePreference(language == Language::zhHans ? LanguagePreference::zhHans
                                                                 : LanguagePreference::en);
        model.setFloatingScale(scale);
        JourneyState journey = *model.state();
        switch (state) {
            case State::walking:
            case State::riding:
            case State::reacting:
                journey.phase = JourneyPhase::outbound;
                model.updateScanBook([&](ScanBook& book) { book.isMoving = state != State::reacting; });
                break;
            case State::home:
                journey.phase = JourneyPhase::home;
                break;
            case State::asleep: {
                world.time = world.time.advanced(9000);  // 23:30, late enough for the nightcap
                model.setNow(world.time);
                journey.usageEvents = journey.usageEvents.value_or(UsageEvents{});
                journey.usageEvents->nightcap =
                    NightcapEvent{.date = "2026-03-12",
                                  .observedAt = world.time.advanced(-600),
                                  .note = {.id = "late",
                                           .contentVersion = 1,
                                           .texts = LocalizedText{{"en", "Still up? I’ll keep you company."},
                                                                  {"zh-Hans", "还没睡呀？我陪着你。"}}}};
                break;
            }
        }
        model.setState(journey);
        view = new FloatingView(
            model, interaction,
            {.speech = &speech, .reactions = &reactions, .timers = &timers, .bond = world.bond.get()});
        if (state == State::riding)
            view->setScenePreview(ridingScene(*model.catalog()));
        if (state == State::reacting)
            reactions.reactToFloatingClick(std::nullopt, &interaction, true);
    }

    FlowWorld world{6};
    ManualTimers timers;
    SteppedClock reactionTimers{world.time};
    FloatingSpeech speech{*world.model, {}};
    FloatingReactions reactions{*world.model,
                                speech,
                                {.clock = world.clock,
                                 .timers = &reactionTimers,
                                 .bond = nullptr,
                                 .journey = nullptr,
                                 .readingFactor = FloatingLayout::readingFactor,
                                 .reducesMotion = {}}};
    FloatingInteraction interaction{{}, {.timers = &timers, .uptime = [] { return 0.0; }, .buttonsHeld = {}}};
    FloatingView* view = nullptr;  // owned by the root it is rendered in
};

// Whether any pixel in the rectangle differs from the colour at its corner.
bool drawsIn(const QImage& image, const QRect& area) {
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// Every state in both languages, light and dark, at the smallest and largest size: the card has its
// size, the pet and the text column are drawn. With TALLYROAM_FLOATING_SHOTS set, the pictures are kept
// there to be looked at.
TEST(FloatingView, EveryStateDrawsThePetAndItsTextInBothLanguages) {
    const char* shots = std::getenv("TALLYROAM_FLOATING_SHOTS");
    for (const State state : {State::walking, State::riding, State::home, State::asleep, State::reacting})
        for (const Language language : {Language::en, Language::zhHans})
            for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
                for (const FloatingScale scale : {FloatingScale::standard, FloatingScale::large}) {
                    SCOPED_TRACE(::testing::Message() << name(state) << " " << rawValue(language));
                    Card card(state, language, scale);
                    const QSizeF size = card.view->surfaceSize();
                    const QSizeF normal = FloatingLayout::normalSize(petForm(*card.world.model), scale);
                    EXPECT_GE(size.width(), normal.width());
                    EXPECT_GE(size.height(), normal.height());
                    const double f = FloatingLayout::factor(scale);
                    if (state == State::reacting) {  // the speech is the pixel font's, as all else
                        EXPECT_EQ(paintedOutsideThePixelFont(Card(state, language, scale).view, size.toSize(),
                                                             environment(scheme, language)),
                                  std::vector<std::string>{});
                    }
                    const QImage image = render(card.view, size.toSize(), environment(scheme, language));
                    EXPECT_TRUE(drawsIn(
                        image, QRect(QPoint(int(8 * f), int(8 * f)), QSize(int(28 * f), int(28 * f)))))
                        << "the pet";
                    const int inset =
                        static_cast<int>(FloatingLayout::textInset(petForm(*card.world.model), scale));
                    EXPECT_TRUE(
                        drawsIn(image, QRect(inset, int(6 * f), int(size.width()) - inset - int(8 * f),
                                             int(size.height() - 12 * f))))
                        << "the text";
                    if (shots != nullptr) {
                        std::filesystem::create_directories(shots);
                        const std::string file = std::string(shots) + "/" + name(state) + "-" +
                                                 std::string(rawValue(language)) + "-" +
                                                 (scheme == ThemeScheme::light ? "light" : "dark") + "-" +
                                                 std::string(rawValue(scale)) + ".png";
                        image.save(QString::fromStdString(file));
                    }
                }
}

TEST(FloatingView, TheSpokenLineFollowsTheReactionAndAOneOffLineWins) {
    Card card(State::reacting, Language::en, FloatingScale::standard);
    const std::vector<FloatingLine> lines = card.speech.floatingLines();
    EXPECT_EQ(card.reactions.shownLine(&card.interaction), lines.front());
    card.interaction.setSpecialLine(FloatingLine{"A word from a partner", {"Tea House"}});
    const QSizeF tagged = card.view->surfaceSize();
    EXPECT_GT(tagged.height(),
              FloatingLayout::normalSize(petForm(*card.world.model), FloatingScale::standard).height());
    delete card.view;
}

TEST(FloatingView, TheNightcapAndTheHopReachThePet) {
    Card asleep(State::asleep, Language::en, FloatingScale::standard);
    EXPECT_TRUE(asleep.view->pet()->input().nightcap);
    delete asleep.view;
    Card walking(State::walking, Language::en, FloatingScale::medium);
    EXPECT_TRUE(walking.view->pet()->input().moving);
    EXPECT_EQ(walking.view->pet()->input().scale, 3);
    const int rest = walking.view->pet()->y();
    walking.world.model->setFloatingJump(true);
    EXPECT_EQ(walking.view->pet()->y(), rest - 6);
    delete walking.view;
}

// The running timer of this interval, newest first; none when no such timer runs.
ManualTimers::Timer* running(ManualTimers& timers, std::chrono::milliseconds interval) {
    for (auto it = timers.made.rbegin(); it != timers.made.rend(); ++it)
        if ((*it)->isActive() && (*it)->schedule().interval == interval)
            return *it;
    return nullptr;
}

// The pointer comes to rest over the text and stays there until the card shows its detail.
void restOnText(Card& card) {
    card.interaction.pointer(QPointF(120, 20), 0, petForm(*card.world.model), {});
    ManualTimers::Timer* detail = running(card.timers, std::chrono::milliseconds(400));
    ASSERT_NE(detail, nullptr);
    detail->fire();
    ASSERT_TRUE(card.interaction.showsDetail());
}

// A work-break gift on offer: a long stretch of work, then a proper rest.
void offerGift(AppModel& model, Instant at) {
    for (double before = 7200; before >= 1200; before -= 300)
        model.workBreak().moved(at.advanced(-before));
    model.workBreak().check(at, model.state()->seed, Calendar::current());
}

// Pixels of the token's colour in the text column.
int countInText(const QImage& image, const QColor& colour, int inset) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = inset; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    return count;
}

// On the road, a rest over the card shows the trip's progress as ten blocks (a block partly reached
// counts) and the item the pet carries on the paper colour; without an item in the bag there is none.
TEST(FloatingView, TheDetailShowsTheTripsProgressInBlocksAndTheCarriedItem) {
    struct Case {
        double progress;
        bool carries;
        int lit;
    };
    const ViewEnvironment light = environment(ThemeScheme::light, Language::en);
    std::optional<int> litPixelsPerBlock;
    for (const Case& c :
         {Case{0.25, true, 3}, Case{1.0, true, 10}, Case{0.5, false, 5}, Case{0.51, false, 6}}) {
        SCOPED_TRACE(c.progress);
        Card card(State::walking, Language::en, FloatingScale::standard);
        AppModel& model = *card.world.model;
        JourneyState journey = *model.state();
        journey.outboundSegments.reset();
        journey.legCost = 1'000'000;
        journey.legFuel = static_cast<std::int64_t>(c.progress * 1'000'000);
        model.setState(journey);
        if (!c.carries) {
            CareState care = *model.care();
            care.bag.owned.clear();
            care.bag.todayItem.reset();
            model.setCare(care);
        }
        restOnText(card);
        const int inset =
            static_cast<int>(FloatingLayout::textInset(petForm(model), FloatingScale::standard));
        const QImage image = render(card.view, card.view->surfaceSize().toSize(), light);
        const int lit = countInText(image, token(light, ThemeToken::mileageFill), inset);
        if (!litPixelsPerBlock)
            litPixelsPerBlock = lit / c.lit;
        EXPECT_EQ(lit, c.lit * *litPixelsPerBlock);
        EXPECT_EQ(countInText(image, token(light, ThemeToken::paper), inset) > 0, c.carries);
    }
    EXPECT_EQ(litPixelsPerBlock, 36) << "6 × 6 blocks";
}

// A gift on offer: the pet peeks over it once, up to 14 points and down again; it hides during a
// reaction and does not peek again for the same gift; gone and back, it peeks again.
TEST(FloatingView, TheGiftPeeksOncePerGift) {
    Card card(State::home, Language::en, FloatingScale::standard);
    AppModel& model = *card.world.model;
    offerGift(model, card.world.time);
    ASSERT_TRUE(model.workBreak().gift());
    card.view->refresh();
    ASSERT_EQ(card.view->peekHeight(), 0.0);
    double highest = 0;
    for (int step = 0; step < 40 && card.view->peekHeight(); ++step) {
        ManualTimers::Timer* timer = running(card.timers, std::chrono::milliseconds(25));
        if (timer == nullptr)
            timer = running(card.timers, std::chrono::milliseconds(1150));
        ASSERT_NE(timer, nullptr);
        timer->fire();
        highest = std::max(highest, card.view->peekHeight().value_or(0));
    }
    EXPECT_DOUBLE_EQ(highest, FloatingView::peekTop);
    EXPECT_FALSE(card.view->peekHeight()) << "the peek ends";

    card.reactions.reactToFloatingClick(std::nullopt, &card.interaction, false);
    card.reactions.endFloatingReaction();
    EXPECT_FALSE(card.view->peekHeight()) << "the same gift after a reaction";

    model.workBreak().moved(card.world.time.advanced(60));  // back at work: the gift is withdrawn
    card.view->refresh();
    EXPECT_FALSE(model.workBreak().gift());
    offerGift(model, card.world.time.advanced(7200 + 1200));
    card.view->refresh();
    EXPECT_EQ(card.view->peekHeight(), 0.0) << "a new gift peeks again";
    delete card.view;
}

// The card shown offscreen at its own size and drawn once, in a root that owns it.
std::unique_ptr<LocalizedRoot> shownAtItsSize(Card& card, ThemeScheme scheme, Language language) {
    auto root = std::make_unique<LocalizedRoot>(environment(scheme, language), card.view);
    root->setAttribute(Qt::WA_DontShowOnScreen);
    root->resize(card.view->surfaceSize().toSize());
    root->show();
    root->grab();
    return root;
}

// The pet's column is measured from the sprite of its form, which the card only learns in its root: a
// card made before it stands in one still draws an older pet whole, at the card's scale.
TEST(FloatingView, TheOlderFormsAreDrawnWholeOnceTheCardStandsInItsRoot) {
    for (const auto& [days, form] :
         {std::pair{1, PetForm::hatchling}, std::pair{5, PetForm::juvenile}, std::pair{20, PetForm::teen}}) {
        SCOPED_TRACE(std::string(enumText(form)));
        Card card(State::home, Language::en, FloatingScale::standard);
        AppModel& model = *card.world.model;
        CareState care = *model.care();
        care.companionDays.clear();
        for (int day = 0; day < days; ++day)
            care.companionDays.push_back("2026-02-" + std::to_string(10 + day));
        model.setCare(care);
        ASSERT_EQ(petForm(model), form);
        const std::unique_ptr<LocalizedRoot> root = shownAtItsSize(card, ThemeScheme::dark, Language::en);
        const QSize hint = card.view->pet()->sizeHint();
        EXPECT_EQ(card.view->pet()->size(), hint);
        const QSizeF normal = FloatingLayout::normalSize(form, FloatingScale::standard);
        EXPECT_LE(card.view->pet()->geometry().bottom(), normal.height() - 6) << "inside the card's frame";
    }
}

// The city of the catalog whose name in `language` is the widest in the pixel font: the longest
// status a journey can have.
std::string widestCity(const CityCatalog& catalog, Language language) {
    const L10n l10n(language);
    const QFontMetricsF metrics(PixelFont::font(12));
    std::string widest;
    double width = 0;
    for (const City& city : catalog.active()) {
        const double advance =
            metrics.horizontalAdvance(PixelFont::drawnText(QString::fromStdString(l10n.cityName(city))));
        if (advance > width) {
            width = advance;
            widest = city.id;
        }
    }
    return widest;
}

// The second row says what the journey at a glance says, whole, in every phase, with and without the
// pointer's detail, in both languages and at every size, for the widest city name there is: it wraps
// onto a second line, and the card grows only where two lines cannot hold it. Its lines, the unread
// mark after them and both rows stay inside the card's border. With TALLYROAM_FLOATING_SHOTS set the
// cards are kept there, one picture per phase, language, scheme and size, to be looked at.
TEST(FloatingView, TheSecondRowShowsTheWholeStatusInEveryPhase) {
    const char* shots = std::getenv("TALLYROAM_FLOATING_SHOTS");
    struct Phase {
        const char* name;
        JourneyPhase phase;
        double sinceSeconds;  // the phase began this long before now (negative: ahead of now)
        bool nearTarget;
    };
    const std::array phases{Phase{"home", JourneyPhase::home, 3600, false},
                            Phase{"pending", JourneyPhase::pending, 600, false},
                            Phase{"pending-hours", JourneyPhase::pending, -39420, false},
                            Phase{"outbound", JourneyPhase::outbound, 3600, false},
                            Phase{"outbound-near", JourneyPhase::outbound, 3600, true},
                            Phase{"staying", JourneyPhase::staying, 600, false},
                            Phase{"returning", JourneyPhase::returning, 3600, false}};
    for (const Phase& phase : phases)
        for (const Language language : {Language::en, Language::zhHans})
            for (const FloatingScale scale :
                 {FloatingScale::standard, FloatingScale::medium, FloatingScale::large})
                for (const bool detail : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << phase.name << " " << rawValue(language) << " "
                                                      << rawValue(scale) << (detail ? " detail" : ""));
                    Card card(State::walking, language, scale);
                    AppModel& model = *card.world.model;
                    JourneyState journey = *model.state();
                    const std::string city = widestCity(*model.catalog(), language);
                    journey.phase = phase.phase;
                    journey.phaseSince = model.now().advanced(-phase.sinceSeconds);
                    journey.targetCityId = city;
                    journey.currentCityId = city;
                    journey.outboundSegments.reset();
                    journey.legCost = 1'000'000'000;
                    journey.legFuel = phase.nearTarget ? journey.legCost - 1 : journey.legCost / 3;
                    model.setState(journey);
                    if (detail)
                        restOnText(card);
                    ASSERT_GT(model.digest().unreadCount, 0) << "unread mail shows its mark";
                    const NotchDisplay display = NotchDisplay::make(*model.state(), model.care(), model.now(),
                                                                    *model.catalog(), L10n(language));
                    for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
                        const auto root = shownAtItsSize(card, scheme, language);
                        const std::string expected =
                            detail && display.detail ? *display.detail : display.status;
                        EXPECT_EQ(card.view->statusLine().toStdString(),
                                  PixelFont::drawnText(QString::fromStdString(expected)).toStdString());
                        const QSizeF size = card.view->surfaceSize();
                        const QSizeF normal = FloatingLayout::normalSize(petForm(model), scale);
                        EXPECT_GE(size.width(), normal.width());
                        EXPECT_GE(size.height(), normal.height());
                        const double f = FloatingLayout::factor(scale);
                        const QRectF inside =
                            QRectF(QPointF(0, 0), size).adjusted(2 * f, 2 * f, -2 * f, -2 * f);
                        const QWidget* row =
                            card.view->findChild<QWidget*>(QStringLiteral("floatingStatusLine"));
                        ASSERT_NE(row, nullptr);
                        EXPECT_TRUE(inside.contains(QRectF(row->geometry()))) << "the second row";
                        ASSERT_FALSE(card.view->statusLines().empty());
                        EXPECT_LE(card.view->statusLines().size(), 2u);
                        for (const WrappedText::Line& line : card.view->statusLines())
                            EXPECT_LE(line.width, row->width()) << line.text.toStdString();
                        const std::optional<QRectF> mark = card.interaction.mailMarkFrame();
                        ASSERT_TRUE(mark) << "the unread mark was drawn";
                        EXPECT_TRUE(inside.contains(QRectF(mark->topLeft() * f, mark->size() * f)))
                            << "the unread mark";
                        if (shots != nullptr) {
                            std::filesystem::create_directories(shots);
                            root->grab().toImage().save(QString::fromStdString(
                                std::string(shots) + "/card-" + phase.name + (detail ? "-detail-" : "-") +
                                std::string(rawValue(language)) + "-" +
                                (scheme == ThemeScheme::light ? "light" : "dark") + "-" +
                                std::string(rawValue(scale)) + ".png"));
                        }
                        root->layout();
                        card.view->setParent(nullptr);  // the next scheme's root takes the card
                    }
                    delete card.view;
                }
}

// A letter reaching its delivery time while the card shows: the pet cheers once and the card settles.
// The cheer changes the interaction, which refreshes the card again; that refresh must find the new
// count already told, or each refresh cheers anew until the stack is gone. A shown card then paints
// only when something changes: a paint that placed the status row asked for the next paint.
TEST(FloatingView, ALetterArrivingCheersOnceAndTheCardSettles) {
    DisplaySleepMonitor::shared().setReducesMotion(true);  // no sprite frames: only the card's own paints
    Card card(State::walking, Language::en, FloatingScale::standard);
    AppModel& model = *card.world.model;
    JourneyState journey = *model.state();
    for (Letter& letter : journey.letters)
        letter.read = true;
    Letter arriving = journey.letters.front();
    for (const Letter& letter : journey.letters)
        arriving.id = std::max(arriving.id, letter.id + 1);
    arriving.read = false;
    arriving.deliverAt = model.now().advanced(60);
    journey.letters.push_back(arriving);
    model.setState(journey);
    EXPECT_FALSE(card.interaction.showsEnvelope());

    LocalizedRoot root(environment(ThemeScheme::light, Language::en), card.view);  // owns the card
    root.resize(card.view->surfaceSize().toSize());
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    model.setNow(model.now().advanced(120));  // the letter is due: the next refresh sees it
    EXPECT_TRUE(card.interaction.showsEnvelope()) << "the new letter brings the envelope";
    EXPECT_EQ(card.interaction.cue()->kind, PetCue::Kind::cheer);

    PaintCounter counter(card.view);
    QTest::qWait(50);
    counter.paints = 0;
    QTest::qWait(200);
    EXPECT_EQ(counter.paints, 0) << "a card that paints asks for no further paint";
    model.setNow(model.now().advanced(1));
    QTest::qWait(50);
    EXPECT_LE(counter.paints, 2) << "a change paints the card again, once";
    DisplaySleepMonitor::shared().setReducesMotion(false);
}

// A second line of a stray character or two (a city's last syllable beside the gift in the corner)
// reads badly: the card grows a little to hold the status on one line instead.
TEST(FloatingView, TheSecondRowLeavesNoStrayFragmentOnASecondLine) {
    for (const FloatingScale scale : {FloatingScale::standard, FloatingScale::medium}) {
        SCOPED_TRACE(rawValue(scale));
        Card card(State::walking, Language::zhHans, scale);
        AppModel& model = *card.world.model;
        JourneyState journey = *model.state();
        journey.targetCityId = "hangzhou";
        model.setState(journey);
        offerGift(model, card.world.time);
        ASSERT_TRUE(model.workBreak().gift());
        const auto root = shownAtItsSize(card, ThemeScheme::light, Language::zhHans);
        card.view->refresh();
        const std::vector<WrappedText::Line>& lines = card.view->statusLines();
        ASSERT_FALSE(lines.empty());
        if (lines.size() == 2) {
            EXPECT_GE(lines[1].width * 3, lines[0].width) << lines[1].text.toStdString();
        }
        EXPECT_EQ(card.view->statusLine(), PixelFont::drawnText(QString::fromUtf8("正前往杭州")));
    }
}

// The gift's mark is named for the accessibility tree with the pet's line about the break, in the
// card's language; it sits over the drawn mark, hides during a reaction and goes with the gift.
TEST(FloatingView, TheGiftMarkIsNamedWithTheBreaksLine) {
    for (const Language language : {Language::en, Language::zhHans}) {
        SCOPED_TRACE(std::string(rawValue(language)));
        Card card(State::home, language, FloatingScale::medium);
        AppModel& model = *card.world.model;
        EXPECT_FALSE(card.view->giftMark()->isVisibleTo(card.view)) << "no gift yet";
        offerGift(model, card.world.time);
        card.view->refresh();
        QWidget* mark = card.view->findChild<QWidget*>(QStringLiteral("floatingGiftMark"));
        ASSERT_EQ(mark, card.view->giftMark());
        const std::optional<std::string> line = card.speech.workBreakLine();
        ASSERT_TRUE(line);
        EXPECT_FALSE(line->empty());
        EXPECT_TRUE(mark->isVisibleTo(card.view));
        EXPECT_EQ(mark->accessibleName().toStdString(), *line);
        const QSizeF size = card.view->surfaceSize();
        EXPECT_NEAR(mark->geometry().right() + 1, size.width() - 7.5, 1)
            << "5 points, times 1.5, from the edge";
        EXPECT_NEAR(mark->geometry().bottom() + 1, size.height() - 7.5, 1);
        // The status row, and the unread mark after it (4 and 6 points, times 1.5), stop short of the
        // gift and its padding, so nothing runs under the corner.
        card.view->grab();
        const QWidget* row = card.view->findChild<QWidget*>(QStringLiteral("floatingStatusLine"));
        ASSERT_NE(row, nullptr);
        EXPECT_LE(row->geometry().right() + 1 + 15, mark->geometry().left() - 7.5);

        card.reactions.reactToFloatingClick(std::nullopt, &card.interaction, false);
        EXPECT_FALSE(mark->isVisibleTo(card.view)) << "during a reaction";
        card.reactions.endFloatingReaction();
        EXPECT_TRUE(mark->isVisibleTo(card.view));
        model.workBreak().moved(card.world.time.advanced(60));
        card.view->refresh();
        EXPECT_FALSE(mark->isVisibleTo(card.view)) << "the gift withdrawn";
        delete card.view;
    }
}

// On a train the second row shows the status when it fits, else the train's number and where it goes,
// else where it goes alone; the row keeps the whole status as its name and help. Off a train the row
// is the status itself.
TEST(FloatingView, OnATrainTheStatusRowGivesWayToTheTrainAndWhereItGoes) {
    for (const Language language : {Language::en, Language::zhHans})
        for (const FloatingScale scale : {FloatingScale::standard, FloatingScale::large})
            for (const bool onTrain : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << rawValue(language) << " " << rawValue(scale) << " " << onTrain);
                Card card(State::walking, language, scale);
                AppModel& model = *card.world.model;
                JourneyState journey = *model.state();
                const Coordinate target = model.catalog()->city(journey.targetCityId).coordinate();
                journey.outboundSegments = std::vector<JourneySegment>{
                    JourneySegment::make(journey.homeCoordinate, target,
                                         onTrain ? JourneySegment::Mode::train : JourneySegment::Mode::walk,
                                         std::nullopt, std::nullopt, std::string("G1234"))};
                journey.segmentIndex = 0;
                model.setState(journey);
                const L10n l10n(language);
                const NotchDisplay display =
                    NotchDisplay::make(journey, model.care(), model.now(), *model.catalog(), l10n);
                EXPECT_EQ(display.trainNumber, onTrain ? std::optional<std::string>("G1234") : std::nullopt);
                LocalizedRoot root(environment(ThemeScheme::light, language), card.view);  // owns the card
                root.setAttribute(Qt::WA_DontShowOnScreen);
                root.resize(card.view->surfaceSize().toSize());
                root.show();
                const QImage picture = root.grab().toImage();
                if (const char* shots = std::getenv("TALLYROAM_FLOATING_SHOTS");
                    shots != nullptr && onTrain) {
                    std::filesystem::create_directories(shots);
                    picture.save(QString::fromStdString(std::string(shots) + "/train-" +
                                                        std::string(rawValue(language)) + "-" +
                                                        std::string(rawValue(scale)) + ".png"));
                }
                const QString status = PixelFont::drawnText(QString::fromStdString(display.status));
                const QString towards = PixelFont::drawnText(
                    QString::fromStdString(l10n("compact.destination", display.destination)));
                const QWidget* row = card.view->findChild<QWidget*>(QStringLiteral("floatingStatusLine"));
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(row->accessibleName(), QString::fromStdString(display.status));
                const QString shown = card.view->statusLine();
                const std::vector<WrappedText::Line>& lines = card.view->statusLines();
                if (onTrain) {
                    EXPECT_EQ(row->toolTip(), QString::fromStdString(display.status));
                    // The whole status on one line, else the train and where it goes on one, else where
                    // it goes, whole.
                    if (shown == status || shown == QStringLiteral("G1234 ") + towards)
                        EXPECT_EQ(lines.size(), 1u) << shown.toStdString();
                    else
                        EXPECT_EQ(shown, towards);
                } else {
                    EXPECT_EQ(shown, status) << "no train: the status, whole";
                }
                for (const WrappedText::Line& line : lines)
                    EXPECT_LE(line.width, row->width()) << line.text.toStdString();
            }
}

// A bond point the card hears of makes the pet fond of the user a moment later; asleep under its
// nightcap, or while the desktop asks for less motion, the pet shows nothing.
TEST(FloatingView, ABondIncreaseMakesThePetFondUnlessAsleepOrStill) {
    struct Case {
        State state;
        bool reducesMotion;
        bool fond;
    };
    for (const Case& c : {Case{State::walking, false, true}, Case{State::asleep, false, false},
                          Case{State::home, true, false}}) {
        SCOPED_TRACE(name(c.state));
        Card card(c.state, Language::en, FloatingScale::standard);
        DisplaySleepMonitor::shared().setReducesMotion(c.reducesMotion);
        ASSERT_TRUE(card.world.bond->recordBond(BondSource::pet));
        deliverSaves(*card.world.model);  // the card hears of the points once they are saved
        DisplaySleepMonitor::shared().setReducesMotion(false);
        ManualTimers::Timer* fond = running(card.timers, std::chrono::milliseconds(1200));
        ASSERT_EQ(fond != nullptr, c.fond);
        if (fond != nullptr) {
            fond->fire();
            ASSERT_TRUE(card.interaction.cue());
            EXPECT_EQ(card.interaction.cue()->kind, PetCue::Kind::fond);
        }
        delete card.view;
        EXPECT_FALSE(card.world.bond->onIncrease) << "the card stops listening when it goes";
    }
}

// The detail on the road, the pet peeking over its gift and a frame of each road show, in both
// languages, light and dark, at the smallest and largest size; kept under TALLYROAM_FLOATING_SHOTS.
TEST(FloatingView, DetailGiftAndShowPictures) {
    enum class Picture { detail, peek, snack, cat };
    const char* shots = std::getenv("TALLYROAM_FLOATING_SHOTS");
    for (const Picture picture : {Picture::detail, Picture::peek, Picture::snack, Picture::cat})
        for (const Language language : {Language::en, Language::zhHans})
            for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
                for (const FloatingScale scale : {FloatingScale::standard, FloatingScale::large}) {
                    Card card(picture == Picture::peek ? State::home : State::walking, language, scale);
                    AppModel& model = *card.world.model;
                    const char* name = "";
                    switch (picture) {
                        case Picture::detail: {
                            JourneyState journey = *model.state();
                            journey.legFuel = journey.legCost * 2 / 5;
                            model.setState(journey);
                            restOnText(card);
                            name = "detail";
                            break;
                        }
                        case Picture::peek:
                            offerGift(model, card.world.time);
                            card.view->refresh();
                            for (int step = 0; step < 10; ++step)
                                if (ManualTimers::Timer* timer =
                                        running(card.timers, std::chrono::milliseconds(25)))
                                    timer->fire();
                            EXPECT_EQ(card.view->peekHeight(), FloatingView::peekTop);
                            name = "peek";
                            break;
                        case Picture::snack:
                            card.view->setRoadShowPreview(RoadShowFrame{RoadShowFrame::Kind::snack, 2});
                            name = "snack";
                            break;
                        case Picture::cat:
                            card.view->setRoadShowPreview(RoadShowFrame{RoadShowFrame::Kind::cat, 4});
                            name = "cat";
                            break;
                    }
                    const QSize size = card.view->surfaceSize().toSize();
                    const QImage image = render(card.view, size, environment(scheme, language));
                    EXPECT_EQ(image.size(), size);
                    if (shots != nullptr) {
                        std::filesystem::create_directories(shots);
                        image.save(QString::fromStdString(std::string(shots) + "/" + name + "-" +
                                                          std::string(rawValue(language)) + "-" +
                                                          (scheme == ThemeScheme::light ? "light" : "dark") +
                                                          "-" + std::string(rawValue(scale)) + ".png"));
                    }
                }
}

// The card's pet on screen in a window of its own, so its scene counts as visible.
struct ShownCard {
    explicit ShownCard(Card& card) : root(new LocalizedRoot(card.world.model.get(), card.view)) {
        root->resize(card.view->sizeHint());
        root->show();
    }
    ~ShownCard() { delete root; }
    LocalizedRoot* root;
};

// The newest timer still running: the show's wait or its current frame.
ManualTimers::Timer* latestActive(ManualTimers& timers, std::size_t from) {
    for (std::size_t i = timers.made.size(); i > from; --i)
        if (timers.made[i - 1]->isActive())
            return timers.made[i - 1];
    return nullptr;
}

// A snack show on the day of arrival: it waits for its ready time, plays its five frames while the pet
// stays down, then ends; the day's show is taken, so a second card does not play it again.
TEST(FloatingView, ARoadShowWaitsForItsTimePlaysItsFramesOnceAndKeepsThePetDown) {
    Card card(State::home, Language::en, FloatingScale::standard);
    AppModel& model = *card.world.model;
    JourneyState journey = *model.state();
    journey.phase = JourneyPhase::staying;
    journey.phaseSince = card.world.time.advanced(-60);  // arrived a minute ago: ready in another one
    model.setState(journey);
    const std::size_t before = card.timers.made.size();
    ShownCard shown(card);
    ASSERT_TRUE(
        waitUntil([&] { return card.view->roadShowRequest().has_value(); }, std::chrono::seconds(20)));
    EXPECT_EQ(card.view->roadShowRequest()->performance, RoadPerformance::snack);

    ManualTimers::Timer* wait = latestActive(card.timers, before);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->schedule().interval, std::chrono::milliseconds(60'000))
        << "until two minutes after arriving";
    card.world.time = card.world.time.advanced(60);
    model.setNow(card.world.time);
    const int rest = card.view->pet()->y();
    model.setFloatingJump(true);
    wait->fire();
    std::vector<RoadShowFrame> frames;
    for (ManualTimers::Timer* step = latestActive(card.timers, before); step != nullptr && frames.size() < 10;
         step = latestActive(card.timers, before)) {
        ASSERT_TRUE(card.view->pet()->input().roadShow);
        frames.push_back(*card.view->pet()->input().roadShow);
        EXPECT_EQ(card.view->pet()->y(), rest) << "no hop during a show";
        step->fire();
    }
    ASSERT_EQ(frames.size(), 5U);
    EXPECT_EQ(frames.front(), (RoadShowFrame{RoadShowFrame::Kind::snack, 0}));
    EXPECT_EQ(frames.back(), (RoadShowFrame{RoadShowFrame::Kind::snack, 4}));
    EXPECT_FALSE(card.view->pet()->input().roadShow) << "the show ends";
    EXPECT_FALSE(card.interaction.roadShowFrame());
    EXPECT_FALSE(card.reactions.takeRoadShow(*card.view->roadShowRequest())) << "taken for the day";
}

// A show that has lost its request (the pet left) ends at once and takes its frame with it.
TEST(FloatingView, AShowEndsWithItsRequest) {
    Card card(State::home, Language::en, FloatingScale::standard);
    AppModel& model = *card.world.model;
    JourneyState journey = *model.state();
    journey.phase = JourneyPhase::staying;
    journey.phaseSince = card.world.time.advanced(-600);  // ready already
    model.setState(journey);
    const std::size_t before = card.timers.made.size();
    ShownCard shown(card);
    ASSERT_TRUE(
        waitUntil([&] { return card.view->roadShowRequest().has_value(); }, std::chrono::seconds(20)));
    latestActive(card.timers, before)->fire();
    ASSERT_TRUE(card.view->pet()->input().roadShow);

    journey.phase = JourneyPhase::returning;  // no snack on the way home
    journey.phaseSince = card.world.time;
    model.setState(journey);
    EXPECT_FALSE(card.view->roadShowRequest());
    EXPECT_FALSE(card.interaction.roadShowFrame());
    EXPECT_FALSE(card.view->pet()->input().roadShow);
}

}  // namespace
}  // namespace roam::app
