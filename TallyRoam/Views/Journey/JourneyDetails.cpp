#include "TallyRoam/Views/Journey/JourneyDetails.hpp"

#include "RoamCore/Display/Encounters/EncounterPostcardArt.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/ClearLayout.hpp"
#include "TallyRoam/Views/Pixel/LinkButton.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/PlainText.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

constexpr int swatchSize = 6;
constexpr int entryGap = 6;  // swatch to text, and between stacked lines
constexpr int entrySpacing = 16;

struct LegendEntry {
    const char* key;
    ThemeToken colour;
};
constexpr LegendEntry legendEntries[] = {
    {"map.home", ThemeToken::mapMarker},
    {"map.current", ThemeToken::mapPosition},
    {"map.stayed", ThemeToken::mapStayed},
};

// A wrapping text at the top-leading corner of the space it is given.
PixelLabel* wrapping(ThemeToken token, int points) {
    return new PixelLabel(
        PixelLabel::text({}),
        {.token = token, .points = points, .wraps = true, .alignment = Qt::AlignLeft | Qt::AlignTop});
}

// A picture shown as large as fits in its box, its aspect kept, without smoothing.
class FittedPicture final : public QWidget {
  public:
    FittedPicture(QImage image, int box) : image_(std::move(image)) {
        setFixedSize(box, box);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull())
            return;
        const double scale = std::min(double(width()) / image_.width(), double(height()) / image_.height());
        const QSize size(qRound(image_.width() * scale), qRound(image_.height() * scale));
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
                          image_);
    }

  private:
    QImage image_;
};

}  // namespace

std::string travelerFootprintsSummary(const Footprints& footprints, const CityCatalog& catalog,
                                      const L10n& l10n) {
    const std::string city = l10n.cityName(catalog.city(footprints.cityId));
    switch (footprints.band) {
        case Footprints::Band::none:
            return l10n("journey.travelerFootprints.none", city);
        case Footprints::Band::few:
            return l10n("journey.travelerFootprints.few", city);
        case Footprints::Band::some:
            return l10n("journey.travelerFootprints.some", city);
        case Footprints::Band::many:
            return l10n("journey.travelerFootprints.many", city);
    }
    return l10n("journey.travelerFootprints.none", city);
}

std::vector<FootprintTile> footprintTiles(const roam::Footprints& footprints, const CityCatalog& catalog,
                                          const L10n& l10n) {
    const auto name = [&](const std::string& id) { return l10n.cityName(catalog.city(id)); };
    std::vector<FootprintTile> tiles;
    const std::int64_t visits = footprints.mostVisited.count;
    tiles.push_back({.title = l10n("footprints.mostVisited"),
                     .place = name(footprints.mostVisited.cityId),
                     .detail = visits == 0 ? std::nullopt
                               : visits == 1
                                   ? std::optional(l10n("footprints.stay", std::string("1")))
                                   : std::optional(l10n("footprints.stays", Format::grouped(visits)))});
    tiles.push_back(
        {.title = l10n("footprints.farthest"),
         .place = footprints.farthest ? name(footprints.farthest->cityId) : l10n("footprints.farthestEmpty"),
         .detail = footprints.farthest
                       ? std::optional(l10n("footprints.distance", Format::km(footprints.farthest->km)))
                       : std::nullopt});
    const auto& memorable = footprints.mostMemorable;
    tiles.push_back(
        {.title = l10n("footprints.mostMemorable"),
         .place = memorable ? name(memorable->cityId) : l10n("footprints.memorableEmpty"),
         .detail = !memorable ? std::nullopt
                   : memorable->count == 1
                       ? std::optional(l10n("footprints.memory", std::string("1")))
                       : std::optional(l10n("footprints.memories", Format::grouped(memorable->count)))});
    return tiles;
}

std::optional<std::string> transferLine(const std::vector<std::string>& names, const L10n& l10n) {
    if (names.empty())
        return std::nullopt;
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " \u2192 ") + name;
    return l10n("map.transfers", joined);
}

// ---- the legend

MapLegend::MapLegend(QWidget* parent) : QWidget(parent) {
    setFont(PixelFont::font(12));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MapLegend::setTransfers(std::vector<std::string> names) {
    if (names == transfers_)
        return;
    transfers_ = std::move(names);
    updateGeometry();
    update();
}

QString MapLegend::transferText() const {
    const std::optional<std::string> line = transferLine(transfers_, environmentOf(this).l10n());
    return line ? QString::fromStdString(*line) : QString();
}

int MapLegend::entriesWidth() const {
    const QFontMetrics metrics(font());
    const L10n l10n = environmentOf(this).l10n();
    int width = 0;
    for (const LegendEntry& entry : legendEntries)
        width += (width ? entrySpacing : 0) + swatchSize + entryGap +
                 metrics.horizontalAdvance(PixelFont::drawnText(QString::fromStdString(l10n(entry.key))));
    return width;
}

int MapLegend::layoutFor(int width, std::vector<Placed>* entries, QRect* transferSwatch,
                         QRect* transferText) const {
    const QFontMetrics metrics(font());
    const L10n l10n = environmentOf(this).l10n();
    const int line = metrics.height();
    const bool stack = entriesWidth() > width;
    int x = 0;
    int y = 0;
    for (const LegendEntry& entry : legendEntries) {
        const int textWidth =
            metrics.horizontalAdvance(PixelFont::drawnText(QString::fromStdString(l10n(entry.key))));
        if (entries)
            entries->push_back({QRect(x, y + (line - swatchSize) / 2, swatchSize, swatchSize),
                                QRect(x + swatchSize + entryGap, y, textWidth, line)});
        if (stack)
            y += line + entryGap;
        else
            x += swatchSize + entryGap + textWidth + entrySpacing;
    }
    if (!stack)
        y += line + entryGap;
    const QString transfers = this->transferText();
    if (transfers.isEmpty())
        return y - entryGap;
    const int textLeft = swatchSize + entryGap;
    const QRect bounds = metrics.boundingRect(QRect(textLeft, y, std::max(1, width - textLeft), 10000),
                                              Qt::TextWordWrap, PixelFont::drawnText(transfers));
    if (transferSwatch)
        *transferSwatch =
            QRect(0, y + (std::min(bounds.height(), line) - swatchSize) / 2, swatchSize, swatchSize);
    if (transferText)
        *transferText = QRect(textLeft, y, std::max(1, width - textLeft), bounds.height());
    return y + bounds.height();
}

int MapLegend::heightForWidth(int width) const {
    return layoutFor(width, nullptr, nullptr, nullptr);
}

QSize MapLegend::sizeHint() const {
    const int width = entriesWidth();
    return {width, heightForWidth(width)};
}

QSize MapLegend::minimumSizeHint() const {
    return {60, heightForWidth(60)};
}

void MapLegend::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        updateGeometry();
        update();
    }
}

void MapLegend::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateGeometry();
}

void MapLegend::paintEvent(QPaintEvent*) {
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    std::vector<Placed> entries;
    QRect swatch, text;
    layoutFor(width(), &entries, &swatch, &text);
    QPainter painter(this);
    painter.setFont(font());
    const QColor muted = ThemeColors::color(environment.theme, ThemeToken::textMuted);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        painter.fillRect(entries[i].swatch, ThemeColors::color(environment.theme, legendEntries[i].colour));
        painter.setPen(muted);
        painter.drawText(entries[i].text, Qt::AlignLeft | Qt::AlignVCenter,
                         PixelFont::drawnText(QString::fromStdString(l10n(legendEntries[i].key))));
    }
    const QString transfers = transferText();
    if (transfers.isEmpty())
        return;
    painter.fillRect(swatch, ThemeColors::color(environment.theme, ThemeToken::paperText));
    PixelBorder::paint(painter, swatch, environment.theme,
                       ThemeColors::color(environment.theme, ThemeToken::mapMarker), 1);
    painter.setPen(muted);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, PixelFont::drawnText(transfers));
}

// ---- a figure card

JourneyMetric::JourneyMetric(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    title_ = wrapping(ThemeToken::textMuted, 12);
    value_ = wrapping(figure_.colour, 24);
    detail_ = wrapping(ThemeToken::textMuted, 12);
    column->addWidget(title_);
    column->addWidget(value_);
    column->addWidget(detail_);
    column->addStretch(1);
}

void JourneyMetric::setFigure(JourneyFigure figure) {
    if (figure == figure_)
        return;
    if (figure.colour != figure_.colour) {
        auto* value = wrapping(figure.colour, 24);
        delete layout()->replaceWidget(value_, value);  // the old item, not its widget
        delete value_;
        value_ = value;
    }
    figure_ = std::move(figure);
    title_->setContent(PixelLabel::text(figure_.title));
    value_->setContent(PixelLabel::text(figure_.value));
    detail_->setContent(PixelLabel::text(figure_.detail));
    setAccessibleName(QString::fromStdString(figure_.title + " " + figure_.value + ", " + figure_.detail));
}

void JourneyMetric::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter, rect(), environmentOf(this).theme);
}

// ---- the road clue card

RoadClueView::RoadClueView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new PixelLabel(PixelLabel::key("journey.roadClue"), {.token = ThemeToken::textMuted}));
    foundBadge_ =
        new PixelLabel(PixelLabel::key("journey.roadClueFound"), {.token = ThemeToken::mileageText});
    foundBadge_->setObjectName(QStringLiteral("journey.roadClueFound"));
    header->addWidget(foundBadge_);
    header->addStretch(1);
    column->addLayout(header);
    column->addStretch(1);
    refresh();
}

void RoadClueView::setClue(std::optional<std::string> text, bool found) {
    if (text == text_ && found == found_)
        return;
    text_ = std::move(text);
    found_ = found;
    refresh();
}

bool RoadClueView::showsFoundBadge() const {
    return !foundBadge_->isHidden();
}

QString RoadClueView::shownText() const {
    return bodyText_;
}

void RoadClueView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void RoadClueView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void RoadClueView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter, rect(), environmentOf(this).theme);
}

void RoadClueView::refresh() {
    foundBadge_->setVisible(found_ && text_.has_value());
    const QString text =
        QString::fromStdString(text_ ? *text_ : environmentOf(this).l10n()("journey.roadClueEmpty"));
    setAccessibleName(text);
    if (body_ && text == bodyText_)
        return;
    // The clue is prose: the letters' body font, with room between its lines.
    auto* body = new PaperText(text.toStdString(),
                               {.font = PaperText::bodyFont(), .colour = ThemeToken::text, .lineSpacing = 4});
    // Its hint is measured at the width it had before the card laid it out: the height it needs at
    // the width it gets must not be capped by that hint.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    body->setSizePolicy(policy);
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (body_) {
        delete column->replaceWidget(body_, body);  // the old item, not its widget
        delete body_;
    } else {
        column->insertWidget(1, body);
    }
    body_ = body;
    bodyText_ = text;
}

// ---- the other travellers' footprints

TravelerFootprintsRow::TravelerFootprintsRow(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    summary_ = new PixelLabel(PixelLabel::text({}), {.wraps = true});
    row->addWidget(summary_, 1, Qt::AlignVCenter);
    picturesRow_ = new QHBoxLayout;
    picturesRow_->setSpacing(4);
    row->addLayout(picturesRow_);
}

void TravelerFootprintsRow::setFootprints(const Footprints& footprints, const CityCatalog& catalog) {
    if (footprints_ == footprints && catalog_ == &catalog)
        return;
    footprints_ = footprints;
    catalog_ = &catalog;
    refresh();
}

QString TravelerFootprintsRow::summary() const {
    return summary_->shownText();
}

void TravelerFootprintsRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void TravelerFootprintsRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();  // the silhouettes take the theme's text colour
}

void TravelerFootprintsRow::refresh() {
    clearLayout(picturesRow_);
    pictures_.clear();
    if (!footprints_ || !catalog_) {
        summary_->setContent(PixelLabel::text({}));
        return;
    }
    const ViewEnvironment& environment = environmentOf(this);
    summary_->setContent(
        PixelLabel::text(travelerFootprintsSummary(*footprints_, *catalog_, environment.l10n())));
    // A resolved theme without a definition still has a text colour: the system one.
    const std::uint32_t silhouette =
        ThemeColors::color(environment.theme, ThemeToken::text).rgb() & 0xFFFFFFu;
    for (const EncounterAppearance& appearance : footprints_->appearances) {
        auto* picture = new FittedPicture(
            PixelImage::make(EncounterPostcardArt::sprite(appearance, catalog_->pets(), silhouette)), 24);
        picturesRow_->addWidget(picture, 0, Qt::AlignVCenter);
        pictures_.push_back(picture);
    }
}

// ---- the footprints card

FootprintsView::FootprintsView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    title_ = plainLabel(24);
    header->addWidget(title_, 0, Qt::AlignTop);
    header->addStretch(1);
    passport_ = new LinkButton(ThemeToken::text);
    passport_->setObjectName(QStringLiteral("footprints.passport"));
    connect(passport_, &QAbstractButton::clicked, this, [this] {
        if (onOpenPassport)
            onOpenPassport();
    });
    header->addWidget(passport_, 0, Qt::AlignTop);
    column->addLayout(header);
    tilesRow_ = new QHBoxLayout;
    tilesRow_->setSpacing(12);
    column->addLayout(tilesRow_);
    refresh();
}

void FootprintsView::setFootprints(const roam::Footprints& footprints, const CityCatalog& catalog) {
    if (footprints_ == footprints && catalog_ == &catalog)
        return;
    footprints_ = footprints;
    catalog_ = &catalog;
    refresh();
}

void FootprintsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void FootprintsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void FootprintsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter, rect(), environmentOf(this).theme);
}

void FootprintsView::refresh() {
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    paintLabel(title_, environment.theme, ThemeToken::text);
    title_->setText(QString::fromStdString(l10n("footprints.title")));
    passport_->setLinkText(QString::fromStdString(l10n("footprints.passport")));

    tiles_ = footprints_ && catalog_ ? footprintTiles(*footprints_, *catalog_, l10n)
                                     : std::vector<FootprintTile>{};
    clearLayout(tilesRow_);
    for (const FootprintTile& tile : tiles_) {
        auto* box = new QWidget;
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        QLabel* title = plainLabel(12, true);
        paintLabel(title, environment.theme, ThemeToken::textMuted);
        title->setText(QString::fromStdString(tile.title));
        lines->addWidget(title);
        // The place stands at twice the cell: a name to read at a glance.
        QLabel* place = plainLabel(24, true);
        paintLabel(place, environment.theme, ThemeToken::text);
        place->setText(QString::fromStdString(tile.place));
        lines->addWidget(place);
        if (tile.detail) {
            QLabel* detail = plainLabel(12, true);
            paintLabel(detail, environment.theme, ThemeToken::textMuted);
            detail->setText(QString::fromStdString(*tile.detail));
            lines->addWidget(detail);
        }
        lines->addStretch(1);
        tilesRow_->addWidget(box, 1, Qt::AlignTop);
    }
}

}  // namespace roam::app
