// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Passport/PassportShare.hpp"

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Views/Passport/PassportDisplay.hpp"
#include "TallyRoam/Views/Passport/PassportTab.hpp"
#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/LinkButton.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "TallyRoam/Views/Share/SaveDialog.hpp"

#include <filesystem>

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// The label has no parent until a layout takes it in. It wraps, so its height depends on the width
// it is given, which is why the card has to be measured before it is drawn.
PixelLabel* cardLine(const std::string& text, ThemeToken token, int points) {
    return new PixelLabel(
        PixelLabel::text(text),
        {.token = token, .points = points, .wraps = true, .alignment = Qt::AlignLeft | Qt::AlignTop});
}

// The card's own widgets; the environment it is drawn in gives their words and colours.
QWidget* cardWidget(const JourneyState& journey, const CityCatalog& catalog, const std::string& petName,
                    Instant now, const ViewEnvironment& environment) {
    const L10n l10n = environment.l10n();
    // Made without a parent, so whoever calls must take it over. The column is installed on the
    // card at once, and each widget added to it becomes the card's child.
    auto* card = new CardFrame;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(cardLine(petName.empty() ? l10n("nav.passport") : l10n("share.passportCard", petName),
                               ThemeToken::text, 24));
    // Counted as of `now` and over all countries, by the same function the passport page uses, so
    // card and page agree for the same moment.
    const std::size_t cities = passportCities(journey, catalog, now).size();
    column->addWidget(
        cardLine(l10n("passport.counts", Format::grouped(static_cast<std::int64_t>(journey.stamps.size())),
                      Format::grouped(static_cast<std::int64_t>(cities))),
                 ThemeToken::text, 16));
    // The same words, figures and rounding as the page's own distance line.
    column->addWidget(
        cardLine(l10n("passport.summary", Format::km(journey.totalKm),
                      l10n.decimal(earthLaps(journey.totalKm), 2), l10n.day(journey.startDate, true)),
                 ThemeToken::textMuted, 12));
    if (!journey.stamps.empty()) {
        auto* grid = new QGridLayout;
        grid->setSpacing(8);
        // All four columns get an equal stretch, used or not, so two stamps do not spread over the
        // whole row.
        for (int column = 0; column < 4; ++column)
            grid->setColumnStretch(column, 1);
        // With 15 stamps, 12 are shown and the line under the grid tells of the other 3; with 12
        // or fewer there is no such line.
        const std::size_t shown = std::min(journey.stamps.size(), PassportShare::cardStamps);
        // Filled row by row: the stamp at index 5 lands in row 1, column 1, both counted from 0.
        for (std::size_t i = 0; i < shown; ++i)
            grid->addWidget(stampTile(journey.stamps[i], catalog, l10n, environment.theme, false),
                            static_cast<int>(i / 4), static_cast<int>(i % 4));
        // The grid was made without a parent; adding it here hands it and its tiles over to the
        // card.
        column->addLayout(grid);
        if (journey.stamps.size() > shown)
            column->addWidget(cardLine(l10n("share.moreStamps", Format::grouped(static_cast<std::int64_t>(
                                                                    journey.stamps.size() - shown))),
                                       ThemeToken::textMuted, 12));
    }
    column->addWidget(cardLine(l10n("app.name"), ThemeToken::textMuted, 12));
    return card;
}

}  // namespace

QImage PassportShare::card(const JourneyState& journey, const CityCatalog& catalog,
                           const std::string& petName, Instant now, const ViewEnvironment& environment) {
    // Measured once in a root of the same environment, so the words that decide the height are the shown
    // ones.
    int height = 0;
    {
        // This card serves for measuring only. The picture gets a second one, built from the same
        // arguments so that the height found here fits it too.
        LocalizedRoot measure(environment, cardWidget(journey, catalog, petName, now, environment));
        height = measure.content()->heightForWidth(cardWidth);
        // Qt answers -1 when a widget's height does not depend on its width; the size hint then
        // gives the height.
        if (height <= 0)
            height = measure.content()->sizeHint().height();
    }
    return PngExport::capture(cardWidget(journey, catalog, petName, now, environment),
                              QSize(cardWidth, height), environment);
}

// The name changes only with the day, so two cards made on one day are proposed under the same
// name.
std::string PassportShare::proposedName(Instant now) {
    return "tallyroam-passport-" + DayKey::string(now, Calendar::current()) + ".png";
}

PassportShareButton::PassportShareButton(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    button_ = new LinkButton(ThemeToken::text);
    button_->setObjectName(QStringLiteral("share.action"));
    connect(button_, &QAbstractButton::clicked, this, &PassportShareButton::share);
    column->addWidget(button_, 0, Qt::AlignLeft);
    outcome_ = cardLine({}, ThemeToken::textMuted, 12);
    // Hidden explicitly, so that showing the button does not show the empty line with it;
    // `outcome` also reads this state as "nothing tried yet".
    outcome_->hide();
    column->addWidget(outcome_);
    button_->setLinkText(QString::fromStdString(environmentOf(this).l10n()("share.action")));
}

QString PassportShareButton::outcome() const {
    // `isHidden` rather than `isVisible`: it tells whether the line itself was hidden, so the
    // outcome can be read even while the window is not on screen.
    return outcome_->isHidden() ? QString() : outcome_->shownText();
}

void PassportShareButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        button_->setLinkText(QString::fromStdString(environmentOf(this).l10n()("share.action")));
}

void PassportShareButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The button may have been placed under another root since the constructor set its words, so
    // they are taken again from the environment it now shows in.
    button_->setLinkText(QString::fromStdString(environmentOf(this).l10n()("share.action")));
}

void PassportShareButton::share() {
    // `model_` turns null when the model is destroyed. Without a model, a state or a catalog there
    // is nothing to draw, and the click does nothing.
    if (!model_ || !model_->state() || !model_->catalog())
        return;
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    const std::string title = l10n("share.passportSave");
    const std::string proposed = PassportShare::proposedName(model_->now());
    // A chooser put in the runtime (the tests' scripted one) answers in place of the dialog.
    const std::optional<FileChooser>& scripted = settingsRuntime().chooser;
    // A runtime chooser without a `saveFile` function counts as none, and the dialog asks.
    const std::optional<std::filesystem::path> place = scripted && scripted->saveFile
                                                           ? scripted->saveFile(title, proposed)
                                                           : SaveDialog::ask(window(), title, proposed);
    if (!place)
        return;  // cancelled: nothing to tell
    // Drawn only once a place is chosen, so cancelling costs no drawing. Without care data the
    // pet's name is empty and the card takes the plain passport title.
    const QImage image = PassportShare::card(*model_->state(), *model_->catalog(),
                                             model_->care() ? model_->care()->petName : std::string(),
                                             model_->now(), environment);
    const bool kept = PngExport::write(image, *place);
    // Success names the file without its folder; every failure to write gets the same message.
    outcome_->setContent(
        PixelLabel::text(kept ? l10n("share.saved", place->filename().string()) : l10n("share.failed")));
    outcome_->show();
}

}  // namespace roam::app
