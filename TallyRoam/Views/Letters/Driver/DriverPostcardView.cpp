/*
 * Shows a crew's postcard by first deciding everything in driverPostcardDisplay and then letting
 * fill turn that result into widgets. The decision reads the postcard, its letter, the catalog
 * and, when there is one, the model; fill adds no rules of its own beyond colours and layout. A
 * click on the wish or on a kind of answer changes nothing here directly: it hands the letter's id
 * to WishFlows or PresenceFlows. Signals from the model and its WishEditor then bring a rebuild,
 * which decides afresh.
 */
#include "TallyRoam/Views/Letters/Driver/DriverPostcardView.hpp"

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "TallyRoam/Flows/Presence/PresenceFlows.hpp"
#include "TallyRoam/Flows/Wishes/WishEditor.hpp"
#include "TallyRoam/Flows/Wishes/WishFlows.hpp"
#include "TallyRoam/Views/Correspondence/PenPalView.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

namespace roam::app {

namespace {

constexpr int blockSpacing = 12;
constexpr int headerSpacing = 10;
constexpr int spriteScale = 2;

// Null when there is no model, no state or no entry for the crew. The result points into the
// model's state, so use it at once and don't store it.
const RideTicket* ticketOf(const DriverPostcardInput& input) {
    if (input.model == nullptr || !input.model->state())
        return nullptr;
    const auto& book = input.model->state()->rideBook;
    const auto found = book.find(input.card.vehicleId);
    return found == book.end() ? nullptr : &found->second;
}

// The sprite beside the title, the title beside it: one row, the title wrapping in what is left.
class HeaderRow final : public QWidget {
  public:
    // Takes both widgets over by reparenting them. The sprite may be null, the title may not.
    HeaderRow(PixelArtView* sprite, PaperText* title) : sprite_(sprite), title_(title) {
        if (sprite_ != nullptr)
            sprite_->setParent(this);
        title_->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // The height is measured at the very width the hint proposes.
    QSize sizeHint() const override { return {480, heightForWidth(480)}; }

  protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

  private:
    // Measures and places with the same arithmetic, so the height promised by heightForWidth
    // matches what resizeEvent lays out. A 32 by 32 sprite in a width of 200 puts the title at 32
    // + 10 = 42 with 158 pixels to wrap in; if it needs 20 in height, the row is 32 high and the
    // title starts at (32 - 20) / 2 = 6.
    int place(int width, bool apply) const {
        const QSize art = sprite_ != nullptr ? sprite_->sizeHint() : QSize(0, 0);
        const int left = sprite_ != nullptr ? art.width() + headerSpacing : 0;
        // Keeps the width positive when the row is narrower than the sprite and its gap.
        const int textWidth = std::max(1, width - left);
        const int textHeight = title_->heightForWidth(textWidth);
        const int height = std::max(art.height(), textHeight);
        if (apply) {
            if (sprite_ != nullptr)
                sprite_->setGeometry(0, (height - art.height()) / 2, art.width(), art.height());
            title_->setGeometry(left, (height - textHeight) / 2, textWidth, textHeight);
        }
        return height;
    }

    PixelArtView* sprite_;
    PaperText* title_;
};

}  // namespace

DriverPostcardDisplay driverPostcardDisplay(const DriverPostcardInput& input) {
    const L10n& l10n = input.l10n;
    DriverPostcardDisplay display;
    const RideTicket* ticket = ticketOf(input);
    // The ticket's own vehicle wins over the roster's. Both may be missing, and then the title
    // names no writer.
    const RideVehicle* vehicle =
        ticket != nullptr ? &ticket->vehicle : input.catalog.vehicles().vehicle(input.card.vehicleId);
    const std::optional<std::string> writer =
        vehicle != nullptr ? LetterComposer::localized(vehicle->crew.names, l10n) : std::nullopt;
    display.title = writer ? l10n("rides.postcardFrom", *writer) : l10n("rides.postcard");
    // Falls back separately from the name: a ticket without a sprite still gives the writer while
    // the picture comes from the roster.
    if (ticket != nullptr && ticket->sprite)
        display.sprite = ticket->sprite;
    else if (const PixelSprite* sprite = input.catalog.vehicles().sprite(input.card.vehicleId))
        display.sprite = *sprite;
    display.message = LetterComposer::localized(input.card.texts, l10n);

    AppModel* model = input.model;
    // Gates the wish and the answer menu. An answer already written is shown regardless, further
    // down.
    const bool offers = model != nullptr && input.letter.read;
    if (offers) {
        const WishFlows wishes(*model, {});
        if (const std::optional<City> city = wishes.driverWishCity(input.card)) {
            const std::string name = l10n.cityName(*city);
            if (wishes.isWishingFor(*city)) {
                display.wish =
                    DriverPostcardDisplay::Wish{.label = l10n("rides.wishSaved", name), .saved = true};
            } else {
                // Only chooses the wording. This branch means the postcard's city is not the
                // current wish, so an existing wish would be replaced by pressing the button.
                const bool hasWish = model->care() && model->care()->wish.has_value();
                // One of the three conditions is enough to disable the button, but it stays
                // visible. The unsaved draft counts so that a press can't cut across an edit in
                // progress.
                display.wish = DriverPostcardDisplay::Wish{
                    .label = l10n(hasWish ? "rides.replaceWish" : "rides.wish", name),
                    .saved = false,
                    .enabled = !model->isLocked() && !model->isSavingWish() &&
                               !WishEditor::of(*model).hasUnsavedChanges()};
            }
        }
    }
    // A written answer comes before the menu. When the card has a reply but no text results from
    // it, neither branch applies and Reply::none stays, so no second answer is offered.
    if (const std::optional<std::string> reply = LetterComposer::localized(input.card.replyTexts, l10n)) {
        display.reply = DriverPostcardDisplay::Reply::text;
        display.replyText = l10n("rides.yourReply", *reply);
    } else if (offers && !input.card.reply) {
        display.reply = DriverPostcardDisplay::Reply::menu;
        // `offers` already implies a model, so the pointer needs no check here.
        display.menuEnabled = !model->isLocked();
    }
    return display;
}

DriverPostcardView::DriverPostcardView(DriverPostcard card, Letter letter, CityCatalog catalog,
                                       AppModel* model, AppModel::Clock clock, QWidget* parent)
    : PaperSection(parent),
      card_(std::move(card)),
      letter_(std::move(letter)),
      catalog_(std::move(catalog)),
      model_(model),
      clock_(std::move(clock)) {
    if (model != nullptr) {
        if (!clock_)
            clock_ = [m = QPointer<AppModel>(model)] { return m->now(); };
        // The page itself follows the journey and the lock; the wish's own state is followed here.
        connect(model, &AppModel::careChanged, this, [this] { rebuild(); });
        // A save under way and an unsaved draft both disable the wish button, so without these two
        // connections it would keep an outdated state.
        connect(model, &AppModel::isSavingWishChanged, this, [this] { rebuild(); });
        connect(&WishEditor::of(*model), &WishEditor::draftChanged, this, [this] { rebuild(); });
    }
    rebuild();
}

void DriverPostcardView::fill(PaperColumn* column, const ViewEnvironment& environment) {
    // Cleared first, so that a build without an answer menu leaves replyMenu null instead of
    // pointing to the previous one.
    menu_ = nullptr;
    const L10n l10n = environment.l10n();
    // The input holds only references, one of them to the local l10n, and must not outlive this
    // call. The display it returns holds values and can be kept.
    display_ = driverPostcardDisplay(
        {.card = card_, .letter = letter_, .catalog = catalog_, .l10n = l10n, .model = model_.data()});
    PixelArtView* sprite = nullptr;
    if (display_.sprite) {
        sprite = new PixelArtView(
            {.frames = {Sprites::image(*display_.sprite, catalog_.pets())}, .scale = spriteScale});
        sprite->setAccessibleName({});  // decoration: the title says who wrote
    }
    auto* title = new PaperText(display_.title,
                                {.font = PixelFont::font(16), .colour = ThemeToken::paperCompanionText});
    title->setObjectName(QStringLiteral("driver-postcard-title"));
    // A null sprite is fine here: the title then gets the whole width.
    column->add(new HeaderRow(sprite, title), blockSpacing);
    if (display_.message)
        column->add(new PaperText(*display_.message, {.font = PaperText::bodyFont(), .lineSpacing = 4}),
                    blockSpacing);
    if (display_.wish) {
        PaperText::Style style{
            .font = PixelFont::font(12),
            .colour = display_.wish->saved ? ThemeToken::paperCompanionText : ThemeToken::paperText};
        if (display_.wish->saved) {
            column->add(new PaperText(display_.wish->label, style), blockSpacing);
        } else {
            // The underline marks the label as something to press, since the button has neither
            // border nor padding.
            style.font.setUnderline(true);
            auto* button = new PaperButton({{display_.wish->label, style}}, {.padding = 0, .borderWidth = 0});
            button->setObjectName(QStringLiteral("driver-postcard-wish"));
            button->setEnabled(display_.wish->enabled);
            const std::int64_t id = letter_.id;
            // The model is checked at the click because it may be gone by then while the view
            // still stands. Only the letter's id is passed on, not the city named on the label.
            connect(button, &QAbstractButton::clicked, this, [this, id] {
                if (!model_.isNull())
                    WishFlows(*model_, {}, clock_).setDriverWish(id);
            });
            column->add(button, blockSpacing);
        }
    }
    if (display_.reply == DriverPostcardDisplay::Reply::text) {
        column->add(new PaperText(
                        display_.replyText,
                        {.font = PaperText::bodyFont(), .colour = ThemeToken::paperMuted, .lineSpacing = 4}),
                    blockSpacing);
    } else if (display_.reply == DriverPostcardDisplay::Reply::menu) {
        const std::int64_t id = letter_.id;
        auto* write = new PenPalCategoryMenu(l10n, {}, [this, id](PenPalCategory category) {
            if (!model_.isNull())
                PresenceFlows(*model_, clock_).replyToDriver(id, category);
        });
        write->setObjectName(QStringLiteral("driver-postcard-reply"));
        write->button()->setEnabled(display_.menuEnabled);
        // Borrowed from the category menu widget, so it is valid only as long as that widget.
        menu_ = write->menu();
        column->add(write, blockSpacing);
    }
}

}  // namespace roam::app
