/*
 * Drives the pixel controls through clicks, mouse events and state changes, then compares their
 * geometry and single pixels with what the theme asks for. Where colours matter, a control sits in
 * a LocalizedRoot or goes through the render helper, either of which is given the environment, and
 * a picture of it is sampled. The sample points carry the meaning: the corner (0, 0) shows the
 * border or the outermost fill, and a point a few pixels in shows what lies inside it. Expected
 * colours come from token on the same environment, so no colour values are written here.
 */
#include <gtest/gtest.h>

#include <array>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;

TEST(PixelScrollBar, TheKnobIsTwoUnitsInsideTheBarWithAMinimumSize) {
    ensureApplication();
    struct Case {
        int barWidth;
        int pageStep;  // of a 0…1000 range, over a 106-pixel bar
        int thickness;
        int length;
    };
    // A 6-pixel knob part is drawn 8 long; a 15-wide bar has a 7-thick knob, a 10-wide one the minimum 4.
    constexpr std::array cases{Case{15, 6, 7, 8}, Case{10, 6, 4, 8}, Case{15, 400, 7, 38}};
    for (const Case& test : cases) {
        PixelScrollBar bar(Qt::Vertical);
        // Qt takes the document's length as the range plus the page step, so the maximum is 1000
        // less the page. With a page of 400 the range ends at 600 and the page is 0.4 of the
        // whole: about 42 of the bar's 106 pixels, for a drawn knob of 38.
        bar.setRange(0, 1000 - test.pageStep);
        bar.setPageStep(test.pageStep);
        bar.resize(test.barWidth, 106);
        const QRect knob = bar.knobRect();
        EXPECT_EQ(knob.width(), test.thickness) << test.barWidth;
        EXPECT_EQ(knob.height(), test.length) << test.pageStep;
        EXPECT_EQ(knob.top(), bar.knobPart().top() + PixelScrollBar::unit);
    }
    PixelScrollBar idle(Qt::Horizontal);
    // An empty range means there is nothing to scroll, and then there is no knob to draw or grab.
    idle.setRange(0, 0);
    idle.resize(100, 12);
    EXPECT_TRUE(idle.knobRect().isEmpty());
}

TEST(PixelScrollBar, DraggingTheKnobScrollsAndItsColourShowsTheDrag) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    auto* content = new QLabel("rows");
    content->setMinimumHeight(1000);
    auto* area = new PixelScrollArea;
    area->setWidget(content);
    LocalizedRoot root(light, area);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(200, 100);
    root.show();
    auto* bar = dynamic_cast<PixelScrollBar*>(area->verticalScrollBar());
    // The cast gives null if the area kept Qt's own scroll bar, and the lines below dereference
    // it.
    ASSERT_NE(bar, nullptr);
    const QPointF grip = bar->knobRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, grip, bar->mapToGlobal(grip), Qt::LeftButton, Qt::LeftButton,
                      {});
    // sendEvent runs the handler before it returns, so the result can be read on the next line,
    // and it does not delete the event, which is a local here.
    QCoreApplication::sendEvent(bar, &press);
    EXPECT_EQ(QColor(bar->grab().toImage().pixel(bar->knobRect().center())), token(light, ThemeToken::text));
    const QPointF down = grip + QPointF(0, 40);
    // A move names no button as its cause; the left button in the held set is what makes it a
    // drag.
    QMouseEvent move(QEvent::MouseMove, down, bar->mapToGlobal(down), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(bar, &move);
    EXPECT_GT(bar->value(), 0);
    QMouseEvent release(QEvent::MouseButtonRelease, down, bar->mapToGlobal(down), Qt::LeftButton,
                        Qt::NoButton, {});
    QCoreApplication::sendEvent(bar, &release);
    const QImage after = bar->grab().toImage();
    // The knob has moved with the drag, so its centre is asked for anew; the release has turned it
    // back from text to border.
    EXPECT_EQ(QColor(after.pixel(bar->knobRect().center())), token(light, ThemeToken::border));
    // The leftmost column has a colour of its own, while the rightmost one shows surfaceRaised.
    EXPECT_EQ(QColor(after.pixel(0, 1)), token(light, ThemeToken::borderMuted));
    EXPECT_EQ(QColor(after.pixel(bar->width() - 1, 1)), token(light, ThemeToken::surfaceRaised));
}

TEST(PixelButton, PressedFillsDisabledFadesAndTheBorderStays) {
    ensureApplication();
    const ViewEnvironment dark = environment(ThemeScheme::dark);
    auto* pressed = new PixelButton("nav.journey");
    pressed->setDown(true);
    const QImage down = render(pressed, {120, 32}, dark);
    EXPECT_EQ(pixel(down, 3, 3), token(dark, ThemeToken::surfaceRaised));
    EXPECT_EQ(pixel(down, 0, 0), token(dark, ThemeToken::border));

    auto* disabled = new PixelButton("nav.journey");
    disabled->setEnabled(false);
    const QImage faded = render(disabled, {120, 32}, dark);
    const QColor border = token(dark, ThemeToken::border);
    const QColor back = token(dark, ThemeToken::background);
    const QColor seen = pixel(faded, 0, 0);
    // Half opacity over the background gives the mean of the two colours: channels of 200 and 20
    // would show 110. The margin of 2 absorbs rounding in the blend and in the integer division.
    EXPECT_NEAR(seen.red(), (border.red() + back.red()) / 2, 2);
    EXPECT_NEAR(seen.green(), (border.green() + back.green()) / 2, 2);
    EXPECT_EQ(pixel(faded, 3, 3), back);
}

TEST(PixelToggle, AClickFlipsItAndTheBoxStaysTwentySquare) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    auto* toggle = new PixelToggle("mail.empty");
    LocalizedRoot root(light, toggle);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(600, 40);
    root.show();
    EXPECT_EQ(toggle->boxRect().size(), QSize(20, 20));
    // QRect::right() is left plus width minus one, so this puts the box flush with the right edge:
    // in a toggle 600 wide it covers columns 580 to 599.
    EXPECT_EQ(toggle->boxRect().right(), toggle->width() - 1);
    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    const QImage on = toggle->grab().toImage();
    const QRect box = toggle->boxRect();
    EXPECT_EQ(QColor(on.pixel(box.left() + 3, box.top() + 3)), token(light, ThemeToken::selectedFill));
    EXPECT_EQ(QColor(on.pixel(box.left(), box.top())), token(light, ThemeToken::border));
    toggle->click();
    const QImage off = toggle->grab().toImage();
    EXPECT_EQ(QColor(off.pixel(box.left() + 3, box.top() + 3)), token(light, ThemeToken::background));
}

TEST(PixelChip, OnIsItsOwnersAndOnlyTheOutlinedLookHasABorder) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    struct Case {
        PixelChip::Look look;
        bool on;
        std::optional<ThemeToken> corner;  // the outermost pixel; none: the background shows
        std::optional<ThemeToken> inside;  // past the border, beside the title
    };
    const std::array cases{
        Case{PixelChip::Look::filled, true, ThemeToken::selectedFill, ThemeToken::selectedFill},
        Case{PixelChip::Look::filled, false, ThemeToken::surfaceRaised, ThemeToken::surfaceRaised},
        Case{PixelChip::Look::outlined, false, ThemeToken::border, std::nullopt}};
    for (const Case& test : cases) {
        auto* chip = new PixelChip(PixelLabel::text("Codex"), test.look);
        chip->setOn(test.on);
        int clicks = 0;
        QObject::connect(chip, &QAbstractButton::clicked, [&] { ++clicks; });
        LocalizedRoot root(light, chip);
        root.setAttribute(Qt::WA_DontShowOnScreen);
        // With the root exactly the chip's size, the picture's corner is the chip's outermost
        // pixel.
        root.resize(chip->sizeHint());
        root.show();
        const QImage picture = root.grab().toImage();
        const auto expected = [&](std::optional<ThemeToken> t) {
            return token(light, t.value_or(ThemeToken::background));
        };
        EXPECT_EQ(pixel(picture, 0, 0), expected(test.corner)) << test.on;
        EXPECT_EQ(pixel(picture, 3, picture.height() / 2), expected(test.inside)) << test.on;
        EXPECT_EQ(chip->sizeHint().height(), QFontMetrics(PixelFont::font()).height() + 2 * PixelChip::padY);
        // A click runs the action and leaves the on state, which assistive technology reads, as it was.
        chip->click();
        EXPECT_EQ(clicks, 1);
        // A checkable QAbstractButton normally flips itself on a click. The chip is checkable and
        // yet must keep the value its owner gave to setOn: after setOn(false), a click still
        // leaves it false.
        EXPECT_EQ(chip->isOn(), test.on);
        EXPECT_TRUE(chip->isCheckable());
        EXPECT_EQ(chip->focusPolicy(), Qt::StrongFocus);
    }
}

TEST(PixelChip, AKeyedTitleFollowsTheWindowsLanguageAndAnOutlinedOneMayShrink) {
    ensureApplication();
    auto* week = new PixelChip(PixelLabel::key("period.week"));
    auto* filter = new PixelChip(PixelLabel::text("claude-3-opus-20240229"), PixelChip::Look::outlined);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(week);
    layout->addWidget(filter);
    LocalizedRoot root(environment(ThemeScheme::dark, Language::zhHans), row);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.show();
    EXPECT_EQ(week->text().toStdString(), L10n(Language::zhHans)("period.week"));
    EXPECT_EQ(week->accessibleName(), week->text());
    // A filled chip does not offer to go below its full size, while the outlined one reports a
    // smaller minimum, so a layout short of room can take it from there.
    EXPECT_EQ(week->minimumSizeHint(), week->sizeHint());
    EXPECT_LT(filter->minimumSizeHint().width(), filter->sizeHint().width());
    root.setEnvironment(environment(ThemeScheme::dark, Language::en));
    // Lets anything the change has posted, such as layout requests, run before the text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(week->text().toStdString(), L10n(Language::en)("period.week"));
}

TEST(PixelChip, KeyboardFocusFramesItInText) {
    ensureApplication();
    const ViewEnvironment dark = environment(ThemeScheme::dark);
    auto* chip = new PixelChip(PixelLabel::text("Week"));
    LocalizedRoot root(dark, chip);
    // WA_DontShowOnScreen is left out here: keyboard focus needs a window that is really active,
    // and where the platform grants none the test is skipped.
    root.show();
    root.activateWindow();
    if (!QTest::qWaitForWindowActive(&root))
        GTEST_SKIP() << "this platform gives the window no focus";
    chip->clearFocus();  // the window's only focusable view took focus when the window did
    EXPECT_EQ(QColor(chip->grab().toImage().pixel(0, 0)), token(dark, ThemeToken::surfaceRaised));
    chip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(chip->hasFocus());
    const QImage focused = chip->grab().toImage();
    EXPECT_EQ(QColor(focused.pixel(0, 0)), token(dark, ThemeToken::text));
    EXPECT_EQ(QColor(focused.pixel(3, chip->height() / 2)), token(dark, ThemeToken::surfaceRaised));
    int clicks = 0;
    QObject::connect(chip, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::keyClick(chip, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
}

TEST(CardFrame, ALookLightensTheFillAndRecoloursTheBorder) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    const QImage plain = render(new CardFrame, {60, 40}, light);
    EXPECT_EQ(pixel(plain, 0, 0), token(light, ThemeToken::border));
    EXPECT_EQ(pixel(plain, 10, 10), token(light, ThemeToken::surfaceRaised));

    const QImage tinted =
        render(new CardFrame({.fillOpacity = 0.45, .edge = ThemeToken::surfaceRaised}), {60, 40}, light);
    // The fill is translucent in this look, so the full surfaceRaised colour here comes from the
    // border, which therefore reaches the second pixel.
    EXPECT_EQ(pixel(tinted, 1, 1), token(light, ThemeToken::surfaceRaised));
    const QColor raised = token(light, ThemeToken::surfaceRaised);
    const QColor back = token(light, ThemeToken::background);
    const QColor seen = pixel(tinted, 10, 10);
    // The fill is mixed as back + 0.45 × (raised − back): from 200 towards 240 that is 218.
    EXPECT_NEAR(seen.red(), back.red() + 0.45 * (raised.red() - back.red()), 2);
    EXPECT_NEAR(seen.blue(), back.blue() + 0.45 * (raised.blue() - back.blue()), 2);
}

TEST(PixelDisclosure, TheHeaderShowsAndHidesTheContent) {
    ensureApplication();
    auto* content = new QLabel("inside");
    auto* group = new PixelDisclosure("nav.postOffice", content);
    LocalizedRoot root(environment(ThemeScheme::light), group);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.show();
    EXPECT_FALSE(group->isExpanded());
    // isVisible is true only when the ancestors are shown as well, so root.show() has to come
    // first for this to say something about the group.
    EXPECT_FALSE(content->isVisible());
    group->header()->click();
    EXPECT_TRUE(group->isExpanded());
    EXPECT_TRUE(content->isVisible());
    group->header()->click();
    EXPECT_FALSE(content->isVisible());
}

}  // namespace
}  // namespace roam::app
