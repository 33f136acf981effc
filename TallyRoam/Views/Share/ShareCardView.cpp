// The core's headers first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Share/ShareCardView.hpp"

#include "TallyRoam/Views/Correspondence/StrayTravelerPostmark.hpp"
#include "TallyRoam/Views/Encounters/EncounterPostcardViews.hpp"
#include "TallyRoam/Views/Map/PixelMap.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <functional>

#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// The room left between the card's two side margins; CardPhoto takes this as its full width.
constexpr int contentWidth = ShareCardView::width - 2 * ShareCardView::inset;
// A place photo larger than this is not read: decoding is bounded whatever the file says.
constexpr int largestPhotoSide = 4096;

// The label comes back without a parent, so the caller has to put it into a layout, which then
// gives it an owner.
PixelLabel* line(const std::string& text, ThemeToken token = ThemeToken::paperText, int points = 12,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    return new PixelLabel(PixelLabel::text(text),
                          {.token = token, .points = points, .wraps = true, .alignment = alignment});
}

// Hands the label a text key instead of finished words, so no language has to be looked up while
// the card is being built.
PixelLabel* keyLine(const std::string& key, ThemeToken token = ThemeToken::paperMuted, int points = 12) {
    return new PixelLabel(
        PixelLabel::key(key),
        {.token = token, .points = points, .wraps = true, .alignment = Qt::AlignLeft | Qt::AlignTop});
}

// A picture at a whole enlargement, never smoothed, drawn for the window's theme (the footprint map's
// colours are the theme's) and optionally framed by a pixel border hugging it. Its size follows the
// picture the window's theme gives, so it is measured inside the card's root like the card's words.
class CardPicture final : public QWidget {
  public:
    using Maker = std::function<QImage(const AppTheme&)>;
    // The fixed policy stops a layout from stretching or squeezing the widget, which would leave
    // the picture out of step with its whole-number factor.
    CardPicture(Maker maker, int factor, int border = 0, QWidget* parent = nullptr)
        : QWidget(parent), maker_(std::move(maker)), factor_(factor), border_(border) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The border counts on both sides: a 16 by 10 picture at factor 3 with border 2 asks for 52 by
    // 34. Asking for the size can run the maker, since the picture has to exist to be measured.
    QSize sizeHint() const override {
        const QImage& image = current();
        return {image.width() * factor_ + 2 * border_, image.height() * factor_ + 2 * border_};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        const QImage& image = current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Drawing starts inside the strip that sizeHint reserved for the border.
        painter.drawImage(QPoint(border_, border_),
                          PixelImage::scaled(Sprites::readableIn(image, this), factor_));
        if (border_ > 0)
            PixelBorder::paint(painter, rect(), environmentOf(this).theme, std::nullopt, border_);
    }
    bool event(QEvent* event) override {
        // A card made before it sat in a root measured its picture in the defaults: measure again.
        if (event->type() == themeChangeEvent() || event->type() == QEvent::ParentChange ||
            event->type() == QEvent::Show || event->type() == QEvent::LanguageChange)
            updateGeometry();
        // updateGeometry above only tells the layout that its remembered size is out of date. The
        // picture itself is made again later, when sizeHint or paintEvent calls current and finds
        // another theme.
        return QWidget::event(event);
    }

  private:
    // A cache of one picture, keyed by the theme. The maker runs on first use and again when the
    // window's theme differs from the one last used, so repeated measuring and painting cost
    // nothing extra. The returned reference points at the cached member, whose content changes at
    // the next theme change, so it should not be kept.
    const QImage& current() const {
        const AppTheme& theme = environmentOf(this).theme;
        if (!drawnWith_ || !(*drawnWith_ == theme)) {
            image_ = maker_(theme);
            drawnWith_ = theme;
        }
        return image_;
    }

    Maker maker_;
    int factor_;
    int border_;
    // Mutable because the const sizeHint fills the cache too.
    mutable QImage image_;
    mutable std::optional<AppTheme> drawnWith_;
};

// The place photo fitted to the full width, centred, never smoothed, in a 2-point border.
class CardPhoto final : public QWidget {
  public:
    // Takes the smaller of the two ratios, so the photo fits a square of the inner width with its
    // proportions kept. If that width were 400, an 800 by 600 photo would show at 400 by 300, a
    // 400 by 800 one at 200 by 400, and a small 100 by 50 one would grow to 400 by 200. The image
    // must not be null, because its sides are divisors; readPhoto sees to that.
    explicit CardPhoto(QImage image, QWidget* parent = nullptr) : QWidget(parent), image_(std::move(image)) {
        const int inner = contentWidth - 4;
        const double fit = std::min(1.0 * inner / image_.width(), 1.0 * inner / image_.height());
        // Truncation could bring a very thin photo to nothing: at an inner width of 400, a 4000 by
        // 2 photo scales to a height of 0.2, which becomes 0 and is raised to 1.
        shown_ = QSize(std::max(1, static_cast<int>(image_.width() * fit)),
                       std::max(1, static_cast<int>(image_.height() * fit)));
        // The extra 4 is the 2-point border above and below, matching the 4 taken off the width.
        setFixedSize(contentWidth, shown_.height() + 4);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // A portrait photo is narrower than the widget, so the spare width is split evenly at its
        // sides; the 2 is the top border.
        const QRect target((width() - shown_.width()) / 2, 2, shown_.width(), shown_.height());
        painter.drawImage(target, image_);
        PixelBorder::paint(painter, rect(), environmentOf(this).theme, std::nullopt, 2);
    }

  private:
    QImage image_;
    QSize shown_;
};

// Asks the reader for the dimensions before decoding any pixels, so an oversized photo is turned
// away without the memory for it being used. A side of exactly 4096 still passes. A format that
// cannot report its size in advance is refused as well.
std::optional<QImage> readPhoto(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > largestPhotoSide || size.height() > largestPhotoSide)
        return std::nullopt;
    // The dimensions can be readable while the pixel data is damaged, so the decoded image is
    // tested too.
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// A passport stamp: filled with newPlaceFill, its words in onNewPlace, the date muted.
class StampBox final : public QWidget {
  public:
    // The 16-point margins keep the words clear of the 2-point border painted around the edge.
    explicit StampBox(const ShareCardContent::Stamp& stamp, QWidget* parent = nullptr) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(8);
        column->addWidget(line(stamp.country, ThemeToken::onNewPlace, 24));
        column->addWidget(line(stamp.city, ThemeToken::onNewPlace));
        column->addWidget(line(stamp.date, ThemeToken::paperMuted));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const AppTheme& theme = environmentOf(this).theme;
        // Colours are looked up at paint time, so a theme change needs a repaint and no
        // rebuilding. Qt paints child widgets after their parent, which puts the labels on top of
        // this fill.
        painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::newPlaceFill));
        PixelBorder::paint(painter, rect(), theme, std::nullopt, 2);
    }
};

// One souvenir or menu: its picture on the left, its words on the right. The row has no parent
// until the caller adds it to the column.
QWidget* keepsakeRow(const ShareCardContent::Keepsake& keepsake, const PetCatalog& pets) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const PixelSprite art = keepsake.art;
    // The maker runs later, during measuring and painting, when this function's locals are gone,
    // so it captures copies. It ignores the theme it is given.
    layout->addWidget(new CardPicture([art, pets](const AppTheme&) { return Sprites::image(art, pets); }, 2),
                      0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(8);
    words->addWidget(line(keepsake.name));
    if (keepsake.sponsorTag)
        words->addWidget(line(*keepsake.sponsorTag, ThemeToken::paperMuted));
    if (!keepsake.description.empty())
        words->addWidget(line(keepsake.description));
    // The stretch gives the words all the width beside the picture, which is what their wrapping
    // is measured against.
    layout->addLayout(words, 1);
    return row;
}

}  // namespace

// The card's column of blocks, built once from top to bottom in the constructor; afterwards
// relabel changes just the city line. It keeps a reference to the content, so the caller must pass
// an object that stays in place for as long as relabel can be called, not a temporary. The pet
// catalogue is copied.
class ShareCardBody final : public QWidget {
  public:
    ShareCardBody(const ShareCardContent& content, const QImage& pet, const CityCatalog& catalog,
                  QWidget* parent)
        : QWidget(parent), content_(content), pets_(catalog.pets()) {
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(0, 0, 0, 0);
        column_->setSpacing(ShareCardView::spacing);
        // Blocks appear in the order they are added, so the order of these calls is the order on
        // the card. Keepsakes, passport, mileage and the closing name are decided independently of
        // which header was drawn.
        header(pet, catalog);
        if (!content.souvenirs.empty() || !content.menus.empty())
            keepsakes();
        if (content.isPassport)
            passportBlock();
        if (content.mileage) {
            add(new PaperRule);
            add(line(*content.mileage, ThemeToken::paperMuted));
        }
        add(new PaperRule);
        add(line("Pikkapak", ThemeToken::paperMuted, 24, Qt::AlignHCenter | Qt::AlignTop));
    }

    // The journal's city line joins its names with the language's separator.
    void relabel() {
        // cityLine_ is set only while building a journal that has city names, so testing it first
        // also guards the access to content_.journal behind it.
        if (cityLine_ == nullptr || content_.journal->cityNames.empty())
            return;
        // The separator belongs to the language of the root the card sits in, which may not be
        // known yet at construction; ShareCardView therefore calls this again on later events.
        const std::string separator = environmentOf(this).l10n()("letter.citySeparator");
        std::string joined;
        // The separator goes in front of a name once something has been joined: with ", " the
        // names A, B and C give "A, B, C", with nothing trailing.
        for (const std::string& name : content_.journal->cityNames)
            joined += (joined.empty() ? "" : separator) + name;
        cityLine_->setContent(PixelLabel::text(joined));
    }

  private:
    // Adding to the column also makes the widget a child of this body, which then deletes it.
    void add(QWidget* widget, Qt::Alignment alignment = {}) { column_->addWidget(widget, 0, alignment); }

    void header(const QImage& pet, const CityCatalog& catalog) {
        const ShareCardContent& content = content_;
        // An encounter card gets its whole header from the postcard, including story and
        // signature. The return skips the title, journal, photo, lead, sponsor tags and the
        // separate story and signature lines below.
        if (content.encounter) {
            add(new EncounterPostcardView({.photo = content.encounter->photo,
                                           .catalog = catalog,
                                           .dateText = content.date,
                                           .voice = content.story,
                                           .signature = content.signature.value_or(""),
                                           .imageDirectory = content.encounter->imageDirectory}));
            return;
        }
        // The postmark takes the place of the row with pet picture, name, date and city, so the
        // pet image goes unused in this case.
        if (content.strayPostmark) {
            const auto& mark = *content.strayPostmark;
            add(new StrayTravelerPostmarkView({.appearance = mark.appearance,
                                               .label = mark.label,
                                               .city = mark.city,
                                               .origin = mark.origin},
                                              pets_, content.date));
        } else {
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(16);
            // Without a pet image no empty widget is added, and the words start at the left edge.
            if (!pet.isNull()) {
                auto* picture = new CardPicture([pet](const AppTheme&) { return pet; }, 3);
                picture->setObjectName(QStringLiteral("share.pet"));
                layout->addWidget(picture, 0, Qt::AlignVCenter);
            }
            auto* words = new QVBoxLayout;
            words->setSpacing(8);
            words->addWidget(line(content.petName, ThemeToken::paperCompanionText));
            words->addWidget(line(content.date, ThemeToken::paperMuted));
            if (!content.city.empty())
                words->addWidget(line(content.city));
            layout->addLayout(words, 1);
            add(row);
        }
        add(new PaperRule);
        add(line(content.title, ThemeToken::paperText, 24));
        if (content.journal)
            journalSections(*content.journal);
        // The credit and source lines belong to the same block as the photo, so if the file cannot
        // be read none of them appears and the rest of the card follows directly.
        if (content.photo)
            if (const std::optional<QImage> image = readPhoto(content.photo->file)) {
                auto* block = new QWidget;
                auto* layout = new QVBoxLayout(block);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->setSpacing(8);
                layout->addWidget(new CardPhoto(*image));
                layout->addWidget(line(content.photo->credit, ThemeToken::paperLink));
                layout->addWidget(line(content.photo->source, ThemeToken::paperMuted));
                add(block);
            }
        if (content.lead && !content.lead->empty())
            add(line(*content.lead, ThemeToken::paperCompanionText));
        for (const std::string& tag : content.sponsorTags)
            add(line(tag, ThemeToken::paperMuted));
        if (!content.story.empty())
            add(line(content.story));
        if (content.signature)
            add(line(*content.signature, ThemeToken::paperText, 12, Qt::AlignRight | Qt::AlignTop));
    }

    // The constructor calls this only when at least one of the two lists has entries, so the rule
    // is not left standing above nothing. Each heading is likewise tied to its own list.
    void keepsakes() {
        add(new PaperRule);
        if (!content_.souvenirs.empty()) {
            add(line(content_.souvenirHeading, ThemeToken::paperMuted));
            for (const auto& keepsake : content_.souvenirs)
                add(keepsakeRow(keepsake, pets_));
        }
        if (!content_.menus.empty()) {
            add(keyLine("collection.menus"));
            for (const auto& keepsake : content_.menus)
                add(keepsakeRow(keepsake, pets_));
        }
    }

    // With no stamps a line of text says so in their place, while the heading for the stayed
    // cities is shown even if no stay follows it.
    void passportBlock() {
        for (const auto& stamp : content_.stamps)
            add(new StampBox(stamp));
        if (content_.stamps.empty())
            add(keyLine("passport.empty"));
        add(new PaperRule);
        add(keyLine("passport.stayedCities", ThemeToken::paperText, 24));
        for (const auto& stay : content_.stays) {
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(line(stay.city), 1, Qt::AlignTop);
            layout->addSpacing(12);
            if (stay.stampIcon) {
                // Copied into locals so that the maker below can capture them by value and run
                // again after this loop has ended.
                const std::string icon = *stay.stampIcon;
                const PetCatalog pets = pets_;
                // Drawn here only to learn its size; CardPicture makes its own copy through the
                // maker.
                const QImage sample = Sprites::item(icon, pets);
                // Picks the largest whole factor that keeps the longer side within 24: an 8 by 12
                // icon gets 2 and shows at 16 by 24, a 10 by 10 one gets 2 and shows at 20. A
                // 32-pixel icon divides to 0, which is raised to 1, so it keeps its own size. A
                // missing icon takes 1 without dividing.
                const int factor =
                    sample.isNull() ? 1 : std::max(1, 24 / std::max(sample.width(), sample.height()));
                layout->addWidget(
                    new CardPicture([icon, pets](const AppTheme&) { return Sprites::item(icon, pets); },
                                    factor),
                    0, Qt::AlignTop);
            }
            if (stay.isRegular)
                layout->addWidget(keyLine("share.regular", ThemeToken::paperCompanionText), 0, Qt::AlignTop);
            add(row);
        }
    }

    void journalSections(const ShareCardContent::Journal& journal) {
        // The map is drawn again whenever the theme changes, long after this call, so the maker
        // holds its own copies of the coordinates.
        const Coordinate home = journal.home;
        const std::vector<Coordinate> cities = journal.cities;
        add(new CardPicture(
                [home, cities](const AppTheme& theme) {
                    return PixelMap::footprintImage(home, cities, theme);
                },
                3, 2),
            Qt::AlignHCenter);
        if (journal.cityNames.empty()) {
            add(keyLine("journal.footprintsEmpty"));
        } else {
            // The label starts empty and is stored before relabel runs, because relabel does
            // nothing while cityLine_ is null.
            cityLine_ = line({});
            add(cityLine_);
            relabel();
        }
        section("journal.learned", journal.learned, "journal.learnedEmpty");
        add(new PaperRule);
        add(keyLine("journal.keepsakes"));
        // Souvenir and menu are independent: either, both or neither may be there, and the empty
        // text appears only when both are missing.
        if (journal.souvenir)
            add(keepsakeRow(*journal.souvenir, pets_));
        if (journal.menu)
            add(keepsakeRow(*journal.menu, pets_));
        if (!journal.souvenir && !journal.menu)
            add(keyLine("journal.keepsakesEmpty"));
        section("journal.moment", journal.moment, "journal.momentEmpty");
    }

    // Shared by the learned and moment parts. The rule and heading are added either way; a missing
    // entry is followed by its empty text alone, a present one by its text, place and sponsor
    // tags.
    void section(const std::string& title, const std::optional<ShareCardContent::JournalLine>& journalLine,
                 const std::string& empty) {
        add(new PaperRule);
        add(keyLine(title));
        if (!journalLine) {
            add(keyLine(empty));
            return;
        }
        add(line(journalLine->text));
        add(line(journalLine->place, ThemeToken::paperMuted));
        for (const std::string& tag : journalLine->sponsorTags)
            add(line(tag, ThemeToken::paperMuted));
    }

    const ShareCardContent& content_;
    PetCatalog pets_;
    QVBoxLayout* column_ = nullptr;
    PixelLabel* cityLine_ = nullptr;
};

// The content is moved into the member first, and the body is given content_ rather than the
// parameter, which is moved from by then. The body refers to that member from then on.
ShareCardView::ShareCardView(ShareCardContent content, QImage pet, CityCatalog catalog, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
    setObjectName(QStringLiteral("share.card"));
    setFixedWidth(width);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(inset, inset, inset, inset);
    outer->setSpacing(0);
    body_ = new ShareCardBody(content_, pet, catalog, this);
    outer->addWidget(body_);
}

// The card's width is fixed, so the width asked about is ignored and the height is worked out for
// the card's own. The layout's total includes the margins around the body.
int ShareCardView::heightForWidth(int) const {
    return layout()->totalHeightForWidth(width);
}

// Wrapped lines make the height depend on the width, so the hint goes through heightForWidth
// instead of the layout's plain size hint.
QSize ShareCardView::sizeHint() const {
    return {width, heightForWidth(width)};
}

// These are the moments at which the surrounding environment may have become known or changed.
// Calling relabel for each is harmless: it sets the same text again when nothing differs, and
// returns at once on a card without journal cities.
bool ShareCardView::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::Show)
        body_->relabel();
    return QWidget::event(event);
}

void ShareCardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppTheme& theme = environmentOf(this).theme;
    // The paper covers the whole card, margins included, and the border is painted over its edge;
    // the body and its labels are drawn afterwards as children.
    painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::paper));
    PixelBorder::paint(painter, rect(), theme, std::nullopt, borderWidth);
}

}  // namespace roam::app
