// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Correspondence/StrayTravelerPostmark.hpp"

#include "RoamCore/Display/Encounters/EncounterPostcardArt.hpp"
#include "RoamCore/Display/Share/ShareCardComposer.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "TallyRoam/Views/Paper/LetterPhrases.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Falls back to the "city.unknown" text when the composer finds no name, so both card builders
// below have something to show. A stray letter is treated differently: sender gives up with
// nullopt instead.
std::string placeOrUnknown(const LocalizedText& names, const L10n& l10n) {
    return ShareCardComposer::hubPlaceName(&names, l10n).value_or(l10n("city.unknown"));
}

}  // namespace

PixelBuffer silhouette(const EncounterAppearance& appearance, const PetCatalog& pets, const AppTheme& theme) {
    // Without a theme definition the light standard's ink, as on the encounter postcards.
    const std::uint32_t ink = theme.definition ? theme.definition->color(ThemeToken::paperText) : 0x2A201A;
    // The sprite is drawn with the ink first, then flattened below. Only its outline matters here,
    // as the loop overwrites the colours.
    PixelBuffer sprite = EncounterPostcardArt::sprite(appearance, pets, ink);
    // Pixels without a value stay empty, which keeps the pet's shape; recolouring them too would
    // give a solid block. The mask keeps the low 24 bits, so 0xFF2A201A would be stored as
    // 0x2A201A.
    for (std::optional<std::uint32_t>& pixel : sprite.pixels)
        if (pixel)
            pixel = ink & 0xFFFFFF;
    return sprite;
}

std::optional<StrayTravelerPostmark> StrayTravelerPostmark::sender(const StrayLetter& letter,
                                                                   const L10n& l10n) {
    // The share card's postmark and this one are the same lines: one rule, in the core.
    const auto mark = ShareCardComposer::senderPostmark(letter, l10n);
    // An empty mark passes straight through, so callers must test the result before building a
    // view from it.
    if (!mark)
        return std::nullopt;
    return StrayTravelerPostmark{
        .appearance = mark->appearance, .label = mark->label, .city = mark->city, .origin = mark->origin};
}

StrayTravelerPostmark StrayTravelerPostmark::receipt(const StrayLetterReceipt& receipt, const L10n& l10n) {
    const auto mark = ShareCardComposer::receiptPostmark(receipt, l10n);
    return {.appearance = mark.appearance, .label = mark.label, .city = mark.city, .origin = mark.origin};
}

StrayTravelerPostmark StrayTravelerPostmark::card(const PenPalCard& card, const L10n& l10n) {
    // Looked up once because the name is used twice: alone as the city, and inside the
    // "stray.originCity" phrase.
    const std::string city = placeOrUnknown(card.cityNames, l10n);
    return {.appearance = card.appearance,
            .label = l10n(card.delivery ? "stray.anonymousTraveler" : "penPal.sent"),
            .city = city,
            .origin = l10n("stray.originCity", city)};
}

StrayTravelerPostmark StrayTravelerPostmark::card(const TransitEncounterCard& card, const L10n& l10n) {
    // A shared ride gives a region rather than a city. The same text fills both fields, without
    // the phrase that a pen-pal card puts around its origin.
    const std::string region = placeOrUnknown(regionLabel(card.region), l10n);
    return {.appearance = card.partner,
            .label = l10n("stray.anonymousTraveler"),
            .city = region,
            .origin = region};
}

// Builds the row once, with the silhouette on the left and two or three text lines on the right.
// Later changes of theme or language go through refresh and keep these widgets.
StrayTravelerPostmarkView::StrayTravelerPostmarkView(StrayTravelerPostmark postmark, PetCatalog pets,
                                                     std::optional<std::string> date, QWidget* parent)
    : QWidget(parent), postmark_(std::move(postmark)), pets_(std::move(pets)), date_(std::move(date)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    silhouette_ = new PixelArtView({.scale = 2});
    row->addWidget(silhouette_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    lines_.push_back(new PixelLabel(PixelLabel::text(postmark_.label),
                                    {.token = ThemeToken::paperCompanionText, .wraps = true}));
    lines_.push_back(
        new PixelLabel(PixelLabel::text(postmark_.origin), {.token = ThemeToken::paperMuted, .wraps = true}));
    if (date_)
        lines_.push_back(
            new PixelLabel(PixelLabel::text(*date_), {.token = ThemeToken::paperMuted, .wraps = true}));
    // The labels have no parent yet. They become children of this view when the column joins the
    // row, whose layout is already installed on it.
    for (PixelLabel* line : lines_)
        column->addWidget(line);
    row->addLayout(column, 1);
    // Must come after silhouette_ is created, because refresh dereferences it.
    refresh();
}

// Reads the labels in the order they were added: label, origin, then the date if there is one. The
// city field is not among them.
std::vector<QString> StrayTravelerPostmarkView::lines() const {
    std::vector<QString> shown;
    for (const PixelLabel* line : lines_)
        shown.push_back(line->shownText());
    return shown;
}

QSize StrayTravelerPostmarkView::silhouetteSize() const {
    return silhouette_->sizeHint();
}

// Made before it joins a window, it reads the window's theme and language once it shows.
void StrayTravelerPostmarkView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the view again under an unchanged theme and language costs no redraw.
    if (const ViewEnvironment& now = environmentOf(this); shownWith_ != std::pair(now.theme, now.language))
        refresh();
}

void StrayTravelerPostmarkView::changeEvent(QEvent* event) {
    // The root announces a theme change the same way as a language change.
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

// Redraws the sprite and renews its accessible name. The text lines were finished before they
// reached the view and are left alone.
void StrayTravelerPostmarkView::refresh() {
    // Records what this drawing uses, so that showEvent can compare against it later.
    shownWith_ = std::pair(environmentOf(this).theme, environmentOf(this).language);
    const ViewEnvironment& environment = environmentOf(this);
    const PixelBuffer sprite = silhouette(postmark_.appearance, pets_, environment.theme);
    // The cast holds because the constructor assigns a PixelArtView to silhouette_ and nothing
    // else replaces it. One frame makes a still picture.
    static_cast<PixelArtView*>(silhouette_)->setFrames({PixelImage::make(sprite)});
    silhouette_->setAccessibleName(
        QString::fromStdString(environment.l10n().strayTraveler(postmark_.appearance)));
}

}  // namespace roam::app
