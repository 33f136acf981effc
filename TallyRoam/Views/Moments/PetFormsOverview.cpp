// The core's headers first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Moments/PetFormsOverview.hpp"

#include <algorithm>

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// A tile is the picture's 160 × 168 frame, padded by 12 on every side: 184 × 192 points.
constexpr int tileWidth = 184;
constexpr int tileHeight = 192;
constexpr int tilePadding = 12;
// Width of the leading column. Row titles and the header's `spacer` share it, which keeps the
// header cells above their tiles.
constexpr int nameWidth = 100;
constexpr int spacing = 16;
// At 8 points a pixel, a picture of 20 × 21 pixels exactly fills the 160 × 168 frame.
constexpr int pictureScale = 8;
constexpr int previewScale = 3;

QColor colour(const QWidget* view, ThemeToken token) {
    return ThemeColors::color(environmentOf(view).theme, token);
}

void paintPaper(QPainter& painter, const QWidget* view) {
    painter.fillRect(view->rect(), colour(view, ThemeToken::paper));
    PixelBorder::paint(painter, view->rect(), environmentOf(view).theme,
                       colour(view, ThemeToken::paperBorder), 2);
}

// The target rectangle for an image at a whole-number scale, so every source pixel covers an equal
// square: 20 × 21 pixels at scale 3 become 60 × 63 points.
QRect scaledAt(const QImage& image, int scale, QPoint topLeft) {
    return {topLeft, QSize(image.width() * scale, image.height() * scale)};
}

// One pet picture on paper, every pixel an 8-point block, standing on the bottom of its frame.
class PictureTile final : public QWidget {
  public:
    explicit PictureTile(QImage picture) : picture_(std::move(picture)) {
        setFixedSize(tileWidth, tileHeight);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintPaper(painter, this);
        const QSize size = picture_.size() * pictureScale;
        // Centred across the frame but aligned to its bottom, so pictures of different heights
        // share one ground line. A picture of 16 × 18 pixels scales to 128 × 144: x is 12 + (160 -
        // 128) / 2 = 28 and y is 192 - 12 - 144 = 36, which puts its lower edge at 180, 12 above
        // the tile's.
        const int x = tilePadding + (tileWidth - 2 * tilePadding - size.width()) / 2;
        const int y = tileHeight - tilePadding - size.height();
        painter.drawImage(QRect(QPoint(x, y), size), Sprites::readableIn(picture_, this));
    }

  private:
    QImage picture_;
};

// One identity cell: the picture at 8 points a pixel over two 3-point previews, the second on the
// room's wall colour.
class OutfitCell final : public QWidget {
  public:
    explicit OutfitCell(QImage picture) : picture_(std::move(picture)) {
        const QSize big = picture_.size() * pictureScale;
        const QSize small = picture_.size() * previewScale;
        // This sum must match the steps in `paintEvent`: padding, large picture, gap of 8, then
        // the wall patch, which is 8 taller than a preview, and padding again. For 20 × 21 pixels
        // that is 12 + 168 + 8 + 63 + 8 + 12 = 271. The height follows the picture, unlike the
        // fixed `PictureTile`.
        setFixedSize(tileWidth, tilePadding + big.height() + 8 + small.height() + 8 + tilePadding);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintPaper(painter, this);
        const QImage picture = Sprites::readableIn(picture_, this);
        const QSize big = picture_.size() * pictureScale;
        painter.drawImage(scaledAt(picture_, pictureScale, QPoint((width() - big.width()) / 2, tilePadding)),
                          picture);
        const QSize small = picture_.size() * previewScale;
        // Plain preview, gap of 12, then the wall patch with 4 points of margin on either side of
        // its preview. With a picture 20 pixels wide the row is 60 + 12 + 60 + 8 = 140, so it
        // starts at (184 - 140) / 2 = 22 and the patch spans 94 to 162, leaving 22 on the right as
        // well.
        const int rowWidth = small.width() + 12 + small.width() + 8;
        const int rowTop = tilePadding + big.height() + 8;
        const int left = (width() - rowWidth) / 2;
        // Lowered by 4 to stand level with the second preview, which sits 4 points inside the wall
        // patch.
        painter.drawImage(scaledAt(picture_, previewScale, QPoint(left, rowTop + 4)), picture);
        const QRect wall(left + small.width() + 12, rowTop, small.width() + 8, small.height() + 8);
        painter.fillRect(wall, colour(this, ThemeToken::roomWall));
        painter.drawImage(scaledAt(picture_, previewScale, wall.topLeft() + QPoint(4, 4)), picture);
    }

  private:
    QImage picture_;
};

// Falls back to the raw id both when the catalog lacks the species and when it has no usable name,
// so a gap in the content still gives a label that can be traced.
std::string speciesName(const PetCatalog& catalog, const PetID& id, const L10n& l10n) {
    if (const PetDefinition* pet = catalog.find(id))
        if (std::optional<std::string> name = LetterComposer::localized(pet->names, l10n))
            return *name;
    return id.rawValue;
}

std::string itemName(const WardrobeItem& item, const L10n& l10n) {
    return LetterComposer::localized(item.names, l10n).value_or(item.id);
}

// Forms have no texts of their own here and borrow those of the matching stages. Teen leaves the
// switch for the final return, so every path returns a value, while the missing default lets a
// compiler warn about an unhandled new form.
std::string formName(PetForm form, const L10n& l10n) {
    switch (form) {
        case PetForm::hatchling:
            return l10n(L10nKeys::stageKey(Stage::hatchling));
        case PetForm::juvenile:
            return l10n(L10nKeys::stageKey(Stage::juvenile));
        case PetForm::teen:
            break;
    }
    return l10n(L10nKeys::stageKey(Stage::teen));
}

// The layout has no parent yet. The caller must add it to another layout, which then takes
// ownership.
QHBoxLayout* row() {
    auto* line = new QHBoxLayout;
    line->setSpacing(spacing);
    line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return line;
}

// Fills the corner above the row titles; without it the header would start one column too early.
QWidget* spacer() {
    auto* gap = new QWidget;
    gap->setFixedSize(nameWidth, 24);
    return gap;
}

}  // namespace

// Building waits for the first show because `fill` is pure virtual and can't be reached from the
// base constructor, and because the language is looked up through the widget. Until then `tiles`
// and `texts` are empty. Later shows keep the sheet already made.
void PetSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!sheet_)
        build();
}

void PetSheet::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Labels hold finished text, not keys, so a new language needs a full rebuild. Before the
    // first show there is nothing to replace, and the first build reads the language of that time.
    if (event->type() == QEvent::LanguageChange && sheet_)
        build();
}

// The theme is looked up on each paint, so the background needs a repaint, not a rebuild, to
// follow it.
void PetSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), ThemeColors::background(environmentOf(this).theme));
}

QWidget* PetSheet::label(std::string text, int width, Qt::Alignment alignment, int points) {
    // Copied before the text is moved into the label below. The list keeps call order, so `fill`
    // has to create its labels in reading order.
    texts_.push_back(text);
    auto* shown = new PixelLabel(PixelLabel::text(std::move(text)),
                                 {.points = points, .wraps = width > 0, .alignment = alignment});
    if (width > 0)
        shown->setFixedWidth(width);
    return shown;
}

void PetSheet::build() {
    // `fill` appends to both lists, so without clearing them a rebuild would list every picture
    // and text twice.
    tiles_.clear();
    texts_.clear();
    if (sheet_) {
        // `deleteLater` leaves the old sheet alive until control returns to the event loop; hiding
        // it now keeps it from showing beside the new one.
        sheet_->hide();
        sheet_->deleteLater();
    }
    // Made once and kept across rebuilds, since a widget that already has a layout won't accept
    // another. Only the inner sheet is replaced.
    if (!layout()) {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
    }
    sheet_ = new QWidget(this);
    layout()->addWidget(sheet_);
    // A column padded by 24, every text in the pixel font, aligned top-leading.
    auto* column = new QVBoxLayout(sheet_);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    fill(column, environmentOf(this).l10n());
    // Added after the rows, so spare height gathers below them instead of spreading them apart.
    column->addStretch(1);
    // This widget can already be visible here, and a child created under a visible parent starts
    // out hidden.
    sheet_->show();
}

// The catalog is held as a member because it is read long after construction: at the first show
// and again at each language change.
PetFormsOverview::PetFormsOverview(PetCatalog catalog, Mode mode, QWidget* parent)
    : PetSheet(parent), catalog_(std::move(catalog)), mode_(mode) {}

std::vector<PetForm> PetFormsOverview::forms(Mode mode) {
    if (mode == Mode::nightcaps)
        return {PetForm::juvenile, PetForm::teen};
    return {allPetForms.begin(), allPetForms.end()};
}

std::vector<WardrobeItem> PetFormsOverview::trialItems(const PetCatalog& catalog, Mode mode) {
    std::vector<WardrobeItem> items;
    if (mode != Mode::wardrobeTrial)
        return items;
    for (const WardrobeSlot slot : allWardrobeSlots) {
        // Stops at the first match. If the catalog lists a and b for one slot and c for the next,
        // the result is a, c.
        const auto found = std::ranges::find_if(catalog.wardrobe(),
                                                [&](const WardrobeItem& item) { return item.slot == slot; });
        // A slot without an item is skipped, so the result can be shorter than the slot list, or
        // empty.
        if (found != catalog.wardrobe().end())
            items.push_back(*found);
    }
    return items;
}

std::vector<WardrobeItem> PetFormsOverview::selectedItems(const PetCatalog& catalog, Mode mode) {
    std::vector<WardrobeItem> items;
    for (const WardrobeItem& item : catalog.playerWardrobe()) {
        // The gifts sheet keeps items whose id yields a friend id, the new-items sheet those in
        // the rules' id set. Any other mode keeps nothing.
        const bool kept = mode == Mode::wardrobeGifts ? WardrobeRules::friendID(item.id).has_value()
                          : mode == Mode::wardrobeNew ? WardrobeRules::newItemIDs().contains(item.id)
                                                      : false;
        if (kept)
            items.push_back(item);
    }
    return items;
}

// The keys are string literals, so the returned view stays valid for the whole run. `PetFormsPage`
// uses the same keys for its button titles.
std::string_view PetFormsOverview::titleKey(Mode mode) {
    switch (mode) {
        case Mode::forms:
            return "snapshot.petForms";
        case Mode::nightcaps:
            return "snapshot.petNightcaps";
        case Mode::wardrobeTrial:
            return "snapshot.wardrobeTrial";
        case Mode::wardrobeNew:
            return "wardrobe.snapshotNew";
        case Mode::wardrobeGifts:
            return "wardrobe.snapshotGifts";
        case Mode::raincoat:
            break;
    }
    return "rain.snapshot.overview";
}

// Records the key along with making the widget, so calls must follow the order on screen. Nightcap
// and raincoat come from the mode and apply to the whole sheet; the items worn are the caller's
// choice for each tile.
QWidget* PetFormsOverview::tile(const PetID& pet, PetForm form,
                                const std::map<WardrobeSlot, std::string>& wearing) {
    const Sprites::CacheKey key{.pet = pet,
                                .form = form,
                                .identity = std::nullopt,
                                .frame = PetFrame::rest,
                                .nightcap = mode_ == Mode::nightcaps,
                                .wearing = wearing,
                                .raincoat = mode_ == Mode::raincoat};
    tiles_.push_back(key);
    return new PictureTile(Sprites::image(key, catalog_));
}

void PetFormsOverview::fill(QVBoxLayout* column, const L10n& l10n) {
    column->addWidget(label(l10n(titleKey(mode_)), 0, Qt::AlignLeft | Qt::AlignVCenter, 24));
    // The two wardrobe modes group the sheet by item, the other four by species.
    if (mode_ == Mode::wardrobeNew || mode_ == Mode::wardrobeGifts)
        wardrobeOverview(column, l10n);
    else
        formsOverview(column, l10n);
}

void PetFormsOverview::formsOverview(QVBoxLayout* column, const L10n& l10n) {
    const std::vector<PetForm> columns = forms(mode_);
    const std::vector<WardrobeItem> trial = trialItems(catalog_, mode_);
    // `trialItems` gives at most one item per slot, so no entry overwrites another and the map
    // dresses a pet in the whole trial at once. In the other modes it stays empty and the tiles
    // wear nothing.
    std::map<WardrobeSlot, std::string> wearingAll;
    for (const WardrobeItem& item : trial)
        wearingAll[item.slot] = item.id;

    QHBoxLayout* header = row();
    header->addWidget(spacer());
    for (const PetForm form : columns)
        header->addWidget(label(formName(form, l10n), tileWidth, Qt::AlignCenter));
    column->addLayout(header);

    for (const PetDefinition& pet : catalog_.all()) {
        auto* block = new QVBoxLayout;
        block->setSpacing(8);
        QHBoxLayout* forms = row();
        forms->addWidget(
            label(speciesName(catalog_, pet.id, l10n), nameWidth, Qt::AlignLeft | Qt::AlignVCenter));
        for (const PetForm form : columns)
            forms->addWidget(tile(pet.id, form, wearingAll));
        block->addLayout(forms);
        // Adds a second row with each trial item worn alone, on the teen form only. With three
        // trial items a species gets three fully dressed tiles, one per form, and then three
        // single ones.
        if (!trial.empty()) {
            QHBoxLayout* single = row();
            single->addWidget(
                label(l10n("snapshot.wardrobeTrialSingle"), nameWidth, Qt::AlignLeft | Qt::AlignVCenter));
            for (const WardrobeItem& item : trial) {
                auto* stack = new QVBoxLayout;
                stack->setSpacing(4);
                stack->addWidget(tile(pet.id, PetForm::teen, {{item.slot, item.id}}), 0, Qt::AlignHCenter);
                stack->addWidget(label(itemName(item, l10n), tileWidth, Qt::AlignCenter));
                single->addLayout(stack);
            }
            block->addLayout(single);
        }
        column->addLayout(block);
    }
}

// One block per item, with forms as rows and species as columns under a single header. Two items,
// three forms and four species make 24 tiles. If no item is selected, only the title and the
// header remain.
void PetFormsOverview::wardrobeOverview(QVBoxLayout* column, const L10n& l10n) {
    QHBoxLayout* header = row();
    header->addWidget(spacer());
    for (const PetDefinition& pet : catalog_.all())
        header->addWidget(label(speciesName(catalog_, pet.id, l10n), tileWidth, Qt::AlignCenter));
    column->addLayout(header);
    for (const WardrobeItem& item : selectedItems(catalog_, mode_)) {
        auto* block = new QVBoxLayout;
        block->setSpacing(8);
        block->addWidget(label(itemName(item, l10n), 0, Qt::AlignLeft | Qt::AlignVCenter, 18));
        for (const PetForm form : allPetForms) {
            QHBoxLayout* line = row();
            line->addWidget(label(formName(form, l10n), nameWidth, Qt::AlignLeft | Qt::AlignVCenter));
            for (const PetDefinition& pet : catalog_.all())
                line->addWidget(tile(pet.id, form, {{item.slot, item.id}}));
            block->addLayout(line);
        }
        column->addLayout(block);
    }
}

PetOutfitsOverview::PetOutfitsOverview(CityCatalog catalog, PetFrame frame, bool nightcap, QWidget* parent)
    : PetSheet(parent), catalog_(std::move(catalog)), frame_(frame), nightcap_(nightcap) {}

void PetOutfitsOverview::fill(QVBoxLayout* column, const L10n& l10n) {
    const PetCatalog& pets = catalog_.pets();
    column->addWidget(label(l10n("snapshot.petOutfits"), 0, Qt::AlignLeft | Qt::AlignVCenter, 24));
    QHBoxLayout* header = row();
    header->addWidget(spacer());
    for (const TravellerIdentity identity : allTravellerIdentities) {
        // Valid content names every identity; its raw value stands in for one without a name.
        const IdentityContent::Entry* entry = catalog_.identities().entry(identity);
        // A missing entry and an entry without a usable name both end as none, so one fallback
        // covers the two cases.
        const std::optional<std::string> name =
            entry ? LetterComposer::localized(entry->name, l10n) : std::nullopt;
        header->addWidget(label(name.value_or(std::string(enumText(identity))), tileWidth, Qt::AlignCenter));
    }
    column->addLayout(header);
    for (const PetDefinition& pet : pets.all()) {
        QHBoxLayout* line = row();
        line->addWidget(label(speciesName(pets, pet.id, l10n), nameWidth, Qt::AlignLeft | Qt::AlignVCenter));
        for (const TravellerIdentity identity : allTravellerIdentities) {
            // Only species and identity vary from cell to cell. Form, frame and nightcap are the
            // same across the sheet and no wardrobe item is worn, so differences within a row come
            // from the identity.
            const Sprites::CacheKey key{.pet = pet.id,
                                        .form = PetForm::teen,
                                        .identity = identity,
                                        .frame = frame_,
                                        .nightcap = nightcap_,
                                        .wearing = {},
                                        .raincoat = false};
            // Recorded by hand, as these cells don't go through `tile`; keep it next to the cell's
            // creation so the list matches the screen.
            tiles_.push_back(key);
            line->addWidget(new OutfitCell(Sprites::image(key, pets)));
        }
        column->addLayout(line);
    }
}

}  // namespace roam::app
