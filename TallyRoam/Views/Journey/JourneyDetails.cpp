#include "TallyRoam/Views/Journey/JourneyDetails.hpp"

#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"
#include "TallyRoam/Views/Main/CardFrame.hpp"
#include "TallyRoam/Views/Main/LinkButton.hpp"
#include "TallyRoam/Views/Main/PlainText.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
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
constexpr int entryGap = 6;     // swatch to text, and between stacked lines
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

}  // namespace

std::vector<FootprintTile> footprintTiles(const roam::Footprints& footprints, const CityCatalog& catalog, const L10n& l10n) {
    const auto name = [&](const std::string& id) { return l10n.cityName(catalog.city(id)); };
    std::vector<FootprintTile> tiles;
    const std::int64_t visits = footprints.mostVisited.count;
    tiles.push_back({.title = l10n("footprints.mostVisited"),
                     .place = name(footprints.mostVisited.cityId),
                     .detail = visits == 0   ? std::nullopt
                               : visits == 1 ? std::optional(l10n("footprints.stay", std::string("1")))
                                             : std::optional(l10n("footprints.stays", Format::grouped(visits)))});
    tiles.push_back({.title = l10n("footprints.farthest"),
                     .place = footprints.farthest ? name(footprints.farthest->cityId) : l10n("footprints.farthestEmpty"),
                     .detail = footprints.farthest
                                   ? std::optional(l10n("footprints.distance", Format::km(footprints.farthest->km)))
                                   : std::nullopt});
    const auto& memorable = footprints.mostMemorable;
    tiles.push_back(
        {.title = l10n("footprints.mostMemorable"),
         .place = memorable ? name(memorable->cityId) : l10n("footprints.memorableEmpty"),
         .detail = !memorable             ? std::nullopt
                   : memorable->count == 1 ? std::optional(l10n("footprints.memory", std::string("1")))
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
                 metrics.horizontalAdvance(QString::fromStdString(l10n(entry.key)));
    return width;
}

int MapLegend::layoutFor(int width, std::vector<Placed>* entries, QRect* transferSwatch, QRect* transferText) const {
    const QFontMetrics metrics(font());
    const L10n l10n = environmentOf(this).l10n();
    const int line = metrics.height();
    const bool stack = entriesWidth() > width;
    int x = 0;
    int y = 0;
    for (const LegendEntry& entry : legendEntries) {
        const int textWidth = metrics.horizontalAdvance(QString::fromStdString(l10n(entry.key)));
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
                                              Qt::TextWordWrap, transfers);
    if (transferSwatch)
        *transferSwatch = QRect(0, y + (std::min(bounds.height(), line) - swatchSize) / 2, swatchSize, swatchSize);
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
                         QString::fromStdString(l10n(legendEntries[i].key)));
    }
    const QString transfers = transferText();
    if (transfers.isEmpty())
        return;
    painter.fillRect(swatch, ThemeColors::color(environment.theme, ThemeToken::paperText));
    PixelBorder::paint(painter, swatch, environment.theme, ThemeColors::color(environment.theme, ThemeToken::mapMarker),
                       1);
    painter.setPen(muted);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, transfers);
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

    tiles_ = footprints_ && catalog_ ? footprintTiles(*footprints_, *catalog_, l10n) : std::vector<FootprintTile>{};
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
        QLabel* place = plainLabel(12, true);
        QFont system = font();
        system.setPointSize(16);
        system.setWeight(QFont::DemiBold);
        place->setFont(system);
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
