#include "TallyRoam/Views/Encounters/EncounterPostcardViews.hpp"

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Services/Encounters/EncounterPostcardArt.hpp"
#include "TallyRoam/Views/Letters/PaperColumn.hpp"
#include "TallyRoam/Views/Letters/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

constexpr int pictureBorder = 2;
constexpr int badgeInset = 8;  // from the picture's edges
constexpr int badgePadX = 6;
constexpr int badgePadY = 4;
constexpr int badgeSquare = 6;

PaperText::Style pixelStyle(int points, ThemeToken colour = ThemeToken::paperText) {
    return {.font = PixelFont::font(points), .colour = colour};
}

// The place line's small pixel glyph: a map pin, or two travellers side by side (8 × 8 each).
class DetailIcon final : public QWidget {
  public:
    explicit DetailIcon(EncounterPostcardDetails::Icon icon, QWidget* parent = nullptr)
        : QWidget(parent), icon_(icon) {
        setFixedSize(icon == EncounterPostcardDetails::Icon::pin ? QSize(8, 10) : QSize(14, 10));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor ink = ThemeColors::color(environmentOf(this).theme, ThemeToken::paperText);
        const auto rows =
            icon_ == EncounterPostcardDetails::Icon::pin
                ? std::vector<const char*>{"..####..", ".######.", "###..###", "###..###", ".######.",
                                           "..####..", "...##...", "...##...", "........", "........"}
                : std::vector<const char*>{"..##....##....", ".####..####...", ".####..####...",
                                           "..##....##....", "..............", ".####..####...",
                                           "##############", "######..######", "######..######",
                                           ".............."};
        for (int y = 0; y < static_cast<int>(rows.size()); ++y)
            for (int x = 0; x < width() && rows[y][x] != '\0'; ++x)
                if (rows[y][x] == '#')
                    painter.fillRect(x, y, 1, 1, ink);
    }

  private:
    EncounterPostcardDetails::Icon icon_;
};

// The stamp in the heading's corner: the code in a 1-pixel border, both in paperCompanionText.
PaperText* stamp(const std::string& code) {
    PaperText::Style style = pixelStyle(12, ThemeToken::paperCompanionText);
    style.paddingX = 8;
    style.paddingY = 4;
    style.borderWidth = 1;
    auto* label = new PaperText(code, style);
    // As wide as its one line, so the heading beside it keeps the rest of the row.
    const QFontMetrics metrics(style.font);
    const int width = metrics.horizontalAdvance(QString::fromStdString(code)) + 2 * (style.paddingX + 1) + 2;
    label->setFixedSize(width, label->heightForWidth(width));
    return label;
}

// The day a key names, in the language's full day format; a text that is no day key as it is.
std::string dayText(const std::string& dayKey, const L10n& l10n) {
    return l10n.day(dayKey, true);
}

}  // namespace

// ---- the picture ----------------------------------------------------------------------------------

PostcardPicture::PostcardPicture(const PixelBuffer& picture, std::string badge, QWidget* parent)
    : QWidget(parent),
      image_(PixelImage::scaled(PixelImage::make(picture), enlargement(picture))),
      badge_(QString::fromStdString(badge)) {
    setAccessibleName(QString());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PostcardPicture::heightForWidth(int width) const {
    if (image_.isNull() || image_.width() == 0)
        return 2 * pictureBorder;
    const int inner = std::max(0, width - 2 * pictureBorder);
    return inner * image_.height() / image_.width() + 2 * pictureBorder;
}

QSize PostcardPicture::sizeHint() const {
    const int width = image_.isNull() ? 2 * pictureBorder : image_.width() + 2 * pictureBorder;
    return {width, heightForWidth(width)};
}

QRect PostcardPicture::badgeBox() const {
    const QFontMetrics metrics(PixelFont::font(12));
    const int textWidth = metrics.horizontalAdvance(badge_);
    const int width = badgePadX * 2 + badgeSquare + 6 + textWidth + 2;
    const int height = badgePadY * 2 + std::max(badgeSquare, metrics.height()) + 2;
    return {pictureBorder + badgeInset, pictureBorder + badgeInset, width, height};
}

void PostcardPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppTheme& theme = environmentOf(this).theme;
    const QColor ink = ThemeColors::color(theme, ThemeToken::paperText);
    const QRect inner = rect().adjusted(pictureBorder, pictureBorder, -pictureBorder, -pictureBorder);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!image_.isNull())
        painter.drawImage(inner, image_);
    PixelBorder::paint(painter, rect(), theme, ink, pictureBorder);

    // The badge: a small square and the word, on paper, in a 1-pixel border.
    const QRect box = badgeBox();
    painter.fillRect(box, ThemeColors::color(theme, ThemeToken::paper));
    PixelBorder::paint(painter, box, theme, ink, 1);
    const QRect content = box.adjusted(1 + badgePadX, 1 + badgePadY, -1 - badgePadX, -1 - badgePadY);
    painter.fillRect(
        QRect(content.left(), content.center().y() - badgeSquare / 2 + 1, badgeSquare, badgeSquare), ink);
    painter.setFont(PixelFont::font(12));
    painter.setPen(ink);
    painter.drawText(content.adjusted(badgeSquare + 6, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, badge_);
}

// ---- the frame ------------------------------------------------------------------------------------

EncounterPostcardFrame::EncounterPostcardFrame(const Content& content, QWidget* parent) : QWidget(parent) {
    const EncounterPostcardDetails& details = content.details;
    auto* column = new PaperColumn(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* picture = new PostcardPicture(content.picture, details.badge);
    picture->setAccessibleName(QString::fromStdString(details.accessibilityLabel));
    column->add(picture, 0);

    // The place line: glyph, place, and the other language's name at the far end.
    auto* place = new QWidget;
    auto* placeRow = new QHBoxLayout(place);
    placeRow->setContentsMargins(0, 0, 0, 0);
    placeRow->setSpacing(8);
    placeRow->addWidget(new DetailIcon(details.detailIcon), 0, Qt::AlignVCenter);
    // One line: the place keeps its room first, the other language's name gives way.
    auto* location = new PixelLabel(PixelLabel::text(details.location), {.token = ThemeToken::paperText});
    location->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    placeRow->addWidget(location, 0);
    placeRow->addStretch(1);
    placeRow->addSpacing(4);
    auto* alternate =
        new PixelLabel(PixelLabel::text(details.alternateName),
                       {.token = ThemeToken::paperMuted, .alignment = Qt::AlignRight | Qt::AlignVCenter});
    alternate->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    alternate->setToolTip(QString::fromStdString(details.alternateName));
    placeRow->addWidget(alternate, 1);
    column->add(place, 6);

    // The heading with the day, and the stamp in its corner.
    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(12);
    auto* titles = new QWidget;
    auto* titleColumn = new PaperColumn(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->add(new PaperText(details.heading, pixelStyle(24)), 0);
    titleColumn->add(new PaperText(content.dateText, pixelStyle(12, ThemeToken::paperMuted)), 4);
    QSizePolicy grow(QSizePolicy::Expanding, QSizePolicy::Preferred);
    grow.setHeightForWidth(true);
    titles->setSizePolicy(grow);
    headingRow->addWidget(titles, 1, Qt::AlignTop);
    headingRow->addWidget(stamp(details.stampCode), 0, Qt::AlignTop);
    column->add(heading, spacing);

    column->add(new PaperRule, spacing);
    if (!content.voice.empty())
        column->add(new PaperText(content.voice, {.font = PaperText::bodyFont(), .lineSpacing = 4}), spacing);
    if (!content.signature.empty()) {
        PaperText::Style style = pixelStyle(12, ThemeToken::paperMuted);
        style.alignment = Qt::AlignTrailing;
        column->add(new PaperText(content.signature, style), spacing);
    }
    if (details.courier && details.courierHeading) {
        column->add(new PaperRule, spacing);
        column->add(new PaperText(*details.courierHeading, pixelStyle(12, ThemeToken::paperMuted)), spacing);
        column->add(new PaperText(details.courier->name, pixelStyle(24)), 6);
        if (!details.courier->intro.empty())
            column->add(
                new PaperText(details.courier->intro, {.font = PaperText::bodyFont(), .lineSpacing = 4}), 6);
    }
}

// ---- the three kinds ------------------------------------------------------------------------------

EncounterPostcardHost::EncounterPostcardHost(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void EncounterPostcardHost::rebuild() {
    content_ = makeContent(environmentOf(this));
    if (frame_ != nullptr) {
        // Deleted later: a root handing a language change down still holds a list of these widgets.
        frame_->hide();
        frame_->setParent(nullptr);
        frame_->deleteLater();
    }
    frame_ = new EncounterPostcardFrame(*content_, this);
    layout()->addWidget(frame_);
    frame_->show();
    layout()->activate();
}

void EncounterPostcardHost::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void EncounterPostcardHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rebuild();  // now under its root: the root's theme and language
}

EncounterPostcardView::EncounterPostcardView(Input input, QWidget* parent)
    : EncounterPostcardHost(parent), input_(std::move(input)) {
    rebuild();
}

EncounterPostcardFrame::Content EncounterPostcardView::makeContent(const ViewEnvironment& environment) const {
    const L10n l10n = environment.l10n();
    const City city = input_.catalog.city(input_.photo.cityId);
    return {.picture = EncounterPostcardArt::image(input_.photo, city, input_.catalog.pets(),
                                                   environment.theme, input_.imageDirectory),
            .details = EncounterPostcardDetails::city(input_.photo, city, input_.catalog, l10n),
            .dateText = input_.dateText.empty() ? dayText(input_.photo.localDate, l10n) : input_.dateText,
            .voice = input_.voice,
            .signature = input_.signature};
}

RouteCourierPostcardView::RouteCourierPostcardView(TransitEncounterCard card, RouteCourierPhoto photo,
                                                   QWidget* parent)
    : EncounterPostcardHost(parent), card_(std::move(card)), photo_(std::move(photo)) {
    rebuild();
}

EncounterPostcardFrame::Content RouteCourierPostcardView::makeContent(
    const ViewEnvironment& environment) const {
    const L10n l10n = environment.l10n();
    const CourierDisplay display = CourierDisplay::of(photo_.courier, l10n);
    return {.picture = EncounterPostcardArt::transitPicture(photo_.pixels()),
            .details = EncounterPostcardDetails::routeCourier(card_, display, l10n),
            .dateText = dayText(card_.passageDay, l10n),
            .voice = display.intro,
            .signature = {}};
}

SameRidePostcardView::SameRidePostcardView(TransitEncounterCard card, SameRidePhoto photo, QWidget* parent)
    : EncounterPostcardHost(parent), card_(std::move(card)), photo_(std::move(photo)) {
    rebuild();
}

EncounterPostcardFrame::Content SameRidePostcardView::makeContent(const ViewEnvironment& environment) const {
    const L10n l10n = environment.l10n();
    return {.picture = EncounterPostcardArt::transitPicture(photo_.pixels()),
            .details = EncounterPostcardDetails::sameRide(card_, photo_, l10n),
            .dateText = dayText(card_.passageDay, l10n),
            .voice = LetterComposer::localized(card_.texts, l10n).value_or(""),
            .signature = {}};
}

}  // namespace roam::app
