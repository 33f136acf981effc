/*
 * Lays out the pen-pal section once, in the constructor, from the state it is given:
 * `penPalRelationships` turns state and letters into display rows, and one paper is made per
 * relationship. The section does not redraw itself. A click on a history row edits the caller's
 * `expanded` set, marks the card read when it opens, and then calls `toggled`; the new open state
 * shows once a section is made again from the same set. The reply action is the exception, as it
 * follows the model by itself.
 */
#include "TallyRoam/Views/Collection/PenPalCollectionView.hpp"

#include <utility>

#include "TallyRoam/Flows/Hub/PenPalActions.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "RoamCore/Display/Encounters/EncounterPostcardArt.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"

namespace roam::app {

// ---- the friends collection's section ----------------------------------------------------------------

namespace {

// One card of a history as a disclosure row: the day it was sent or received (in paperCompanionText
// while it waits to be read) over the card itself when open. Opening it marks the card read; closing
// it calls nothing. Private to the section.
class PenPalHistoryCard final : public QWidget {
  public:
    // `expanded` is kept by reference, so the caller's set must outlive this widget. From the row
    // only the card's id is kept, as a copy.
    PenPalHistoryCard(const PenPalRelationshipDisplay::Row& row, AppModel* model, const PetCatalog& pets,
                      std::set<Uuid>& expanded, std::function<void()> toggled, QWidget* parent = nullptr)
        : QWidget(parent),
          model_(model),
          id_(row.card.id),
          expanded_(expanded),
          toggled_(std::move(toggled)) {
        // The header wraps, so the height depends on the width. The policy flag makes a parent
        // layout ask `heightForWidth`, which passes the question on to the column.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setObjectName(QString::fromStdString("pen-pal-history-" + id_.text()));
        column_ = new PaperColumn(this);
        column_->setContentsMargins(0, 0, 0, 0);
        // Read once, while building. `toggle` changes the set but not these widgets, so a row
        // changes its look only by being made anew.
        const bool open = expanded_.contains(id_);
        auto* header = new PaperButton(
            {{std::string(open ? "\u25BE " : "\u25B8 ") + row.label,
              {.font = PixelFont::font(12),
               .colour = row.unread ? ThemeToken::paperCompanionText : ThemeToken::paperText}}},
            {.padding = 0, .borderWidth = 0});
        header->setObjectName(QStringLiteral("pen-pal-history-toggle"));
        connect(header, &QAbstractButton::clicked, this, [this] { toggle(); });
        column_->add(header, 0);
        if (open) {
            constexpr int cardPadding = 6;
            column_->add(new PenPalCardBody(row.card, pets), cardPadding);
            // The second argument of `add` is the gap above a row, so the space under the card
            // needs an empty widget of its own.
            auto* below = new QWidget;
            below->setFixedHeight(cardPadding);
            column_->add(below, 0);
        }
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return column_->heightForWidth(width); }
    QSize sizeHint() const override { return column_->sizeHint(); }

  private:
    void toggle() {
        // `erase` returns how many ids it removed: 1 means the row was open and is now closed, 0
        // means it was closed, so the id goes in. The insert comes before the card is marked read,
        // because that call may change the model and have the section made again, and the new
        // section must find the id already in the set.
        if (expanded_.erase(id_) == 0) {
            expanded_.insert(id_);
            if (!model_.isNull())
                markPenPalCardRead(*model_, id_);
        }
        if (toggled_)
            toggled_();
    }

    // Becomes null when the model is destroyed, so a later click still flips the row but marks
    // nothing.
    QPointer<AppModel> model_;
    Uuid id_;
    std::set<Uuid>& expanded_;
    std::function<void()> toggled_;
    PaperColumn* column_;
};

}  // namespace

namespace {

// The text fills the holder, whatever height the heading's row gives it.
class HeadingName final : public QWidget {
  public:
    explicit HeadingName(const std::string& name)
        : text_(new PaperText(name, {.font = PixelFont::font(24)}, this)) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return text_->heightForWidth(width); }
    QSize sizeHint() const override { return text_->sizeHint(); }
    QSize minimumSizeHint() const override { return text_->minimumSizeHint(); }

  protected:
    // No layout manages the text, so each resize has to hand it the whole rectangle; without this
    // it would keep its first geometry.
    void resizeEvent(QResizeEvent*) override { text_->setGeometry(rect()); }

  private:
    PaperText* text_;
};

}  // namespace

// Returned without a parent; whoever places it in a heading takes it over.
QWidget* collectionHeadingName(const std::string& name) {
    return new HeadingName(name);
}

PenPalCollectionView::PenPalCollectionView(AppModel* model, const PenPalState& pals, PetCatalog pets,
                                           const ViewEnvironment& environment, std::set<Uuid>& expanded,
                                           std::function<void()> toggled, QWidget* parent)
    : QWidget(parent) {
    const L10n l10n = environment.l10n();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without a model the letter list is empty. `penPalRelationships` then finds no letter
    // carrying any card, so received cards still unread drop out, while sent and read ones remain.
    relationships_ =
        penPalRelationships(pals,
                            model != nullptr ? LetterFlows(*model, [model] { return model->now(); }).letters()
                                             : std::vector<Letter>{},
                            l10n);
    const AppTheme& theme = environment.theme;
    // The placeholder figure of a species this catalog does not know, in the paper's ink; without a
    // theme definition the light standard's ink, as on the postmarks.
    const std::uint32_t ink = theme.definition ? theme.definition->color(ThemeToken::paperText) : 0x2A201A;

    auto* column = new PaperColumn(this);
    column->setContentsMargins(0, 0, 0, 0);
    constexpr int sectionGap = 12;
    column->add(
        new PaperText(l10n("penPal.title"), {.font = PixelFont::font(24), .colour = ThemeToken::text}), 0);
    for (const PenPalRelationshipDisplay& shown : relationships_) {
        auto* paper = new ItemPaper({.rare = false, .fillHeight = false});
        paper->setObjectName(QString::fromStdString("pen-pal-" + shown.id.text()));
        constexpr int petScale = 3;
        // The mask keeps the low 24 bits of the ink, so a value such as 0xFF2A201A is passed on as
        // 0x2A201A.
        auto* pet = new PixelArtView({.frames = {PixelImage::make(EncounterPostcardArt::sprite(
                                          shown.appearance, pets, ink & 0xFFFFFFu))},
                                      .scale = petScale});
        pet->setAccessibleName(QString::fromStdString(l10n.strayTraveler(shown.appearance)));
        paper->add(new CollectionHeading(pet, collectionHeadingName(l10n("stray.anonymousTraveler"))));
        const PaperText::Style muted{.font = PixelFont::font(12), .colour = ThemeToken::paperMuted};
        if (shown.postmarks)
            paper->add(new PaperText(*shown.postmarks, muted));
        if (shown.ended) {
            auto* ended = new PaperText(l10n("penPal.ended"), muted);
            ended->setObjectName(QStringLiteral("penPal.ended"));
            paper->add(ended);
        }
        // All relationships share the one `expanded` set, keyed by card id, so rows of several
        // papers can be open together.
        for (const PenPalRelationshipDisplay::Row& row : shown.rows)
            paper->add(new PenPalHistoryCard(row, model, pets, expanded, toggled));
        // An ended relationship keeps its postmarks and history but gets neither the reply nor the
        // link, since both act on a correspondence that is still running.
        if (!shown.ended) {
            paper->add(new PenPalReplyAction(shown.id, model));
            PaperText::Style link = muted;
            link.font.setUnderline(true);
            auto* end = new PaperButton({{l10n("penPal.end"), link}}, {.padding = 0, .borderWidth = 0});
            end->setObjectName(QStringLiteral("pen-pal-end"));
            // The handler owns a watched pointer and a copy of the id, so it depends neither on
            // the model still existing nor on the loop's `shown`.
            connect(end, &QAbstractButton::clicked, this, [model = QPointer<AppModel>(model), id = shown.id] {
                if (!model.isNull())
                    endPenPal(*model, id);
            });
            paper->add(end);
        }
        column->add(paper, sectionGap);
    }
}

}  // namespace roam::app
