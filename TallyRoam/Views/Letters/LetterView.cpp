/*
 * Shows one letter on a bordered paper panel and keeps it in step with the journey, the pet, the
 * time, the lock and the language. Signals, setters and Qt events lead to rebuild(), which picks
 * the letter, has display() turn it into a comparable value, and replaces the widgets only when
 * that value differs from the one last built. build() then lays the page out from top to bottom
 * through the add methods, which read built_ and page_ and so rely on rebuild() having filled
 * them. Clicks go out through flows_ or the model, whose signals bring the change back into
 * rebuild(). A view made without a model shows the letter and catalog it was given and connects to
 * no signals.
 */
#include "TallyRoam/Views/Letters/LetterView.hpp"

#include <algorithm>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Letters/ArrivedCards.hpp"
#include "TallyRoam/Flows/Letters/PostcardPin.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Views/Correspondence/PenPalView.hpp"
#include "TallyRoam/Views/Correspondence/StrayTravelerPostmark.hpp"
#include "TallyRoam/Views/Encounters/LetterPostcard.hpp"
#include "TallyRoam/Views/Letters/Actions/BroughtItemsView.hpp"
#include "TallyRoam/Views/Letters/Actions/LetterActions.hpp"
#include "TallyRoam/Views/Letters/Actions/MishapMapView.hpp"
#include "TallyRoam/Views/Letters/Driver/DriverPostcardView.hpp"
#include "TallyRoam/Views/Letters/Scenes/MailRouteSceneView.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/ShareImageSheet.hpp"

#include <QDesktopServices>
#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace roam::app {

namespace {

PaperText::Style pixelStyle(int points, ThemeToken colour = ThemeToken::paperText) {
    return {.font = PixelFont::font(points), .colour = colour};
}

// The line spacing of 4 is a default for running text; callers with single lines or tighter blocks
// overwrite it on the returned style.
PaperText::Style bodyStyle(ThemeToken colour = ThemeToken::paperText, bool semibold = false) {
    return {.font = PaperText::bodyFont(semibold), .colour = colour, .lineSpacing = 4};
}

// A picture file the letter names; none when it is missing or holds no image.
std::optional<QImage> readPhoto(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

}  // namespace

LetterView::LetterView(AppModel* model, QWidget* parent) : LetterView(model, Follows::selection, parent) {}

// The mode decides where currentLetter() looks and which signals are worth hearing: a host pushes
// its letter through showLetter(), while the other two follow an id held by the model. A null
// model is accepted and leaves flows_ empty, so code that uses flows_ has to know that a model
// exists.
LetterView::LetterView(AppModel* model, Follows follows, QWidget* parent)
    : QWidget(parent), model_(model), follows_(follows) {
    // Installed before the first rebuild(), because replaceContent() casts layout() to QVBoxLayout
    // without testing it.
    new QVBoxLayout(this);
    if (model != nullptr) {
        flows_ = std::make_unique<LetterFlows>(*model, [model] { return model->now(); });
        // A host hands the letter again whenever the journey or the catalog changes.
        if (follows != Follows::host) {
            connect(model, &AppModel::stateChanged, this, &LetterView::rebuild);
            connect(model, &AppModel::catalogChanged, this, &LetterView::rebuild);
        }
        // Care and time change far more than this page shows, so these two signals go through
        // filters that decide whether a rebuild is due; the others rebuild directly.
        connect(model, &AppModel::careChanged, this, &LetterView::followCare);
        connect(model, &AppModel::isLockedChanged, this, &LetterView::rebuild);
        connect(model, &AppModel::deferredReplyLetterIDChanged, this, &LetterView::rebuild);
        connect(model, &AppModel::nowChanged, this, &LetterView::followTime);
        if (follows == Follows::ritual)
            connect(model, &AppModel::ritualLetterIDChanged, this, &LetterView::rebuild);
        else if (follows == Follows::selection)
            connect(model, &AppModel::selectedLetterIDChanged, this, &LetterView::rebuild);
    }
    // The first build may run before the widget has its final place in the tree; showEvent()
    // builds again if the language turns out to be another one.
    rebuild();
}

LetterView::LetterView(Letter letter, CityCatalog catalog, std::string petName, QWidget* parent)
    : LetterView(std::move(letter), std::move(catalog), std::move(petName), std::nullopt, parent) {}

// With no model, the letter stays the one passed in, flows_ stays empty, and the parts that need a
// model (pin link, interaction, share buttons) are skipped.
LetterView::LetterView(Letter letter, CityCatalog catalog, std::string petName,
                       std::optional<std::filesystem::path> encounterImages, QWidget* parent)
    : QWidget(parent),
      ownLetter_(std::move(letter)),
      ownCatalog_(std::move(catalog)),
      ownPetName_(std::move(petName)),
      ownEncounterImages_(std::move(encounterImages)) {
    new QVBoxLayout(this);
    rebuild();
}

// Replaces the whole flows object, since the clock is handed over when it is made. Buttons already
// on the page pick up the new one because their handlers read flows_ at the click. The delivery
// checks in this view go on using the model's own time.
void LetterView::setClock(AppModel::Clock clock) {
    if (!model_.isNull())
        flows_ = std::make_unique<LetterFlows>(*model_, std::move(clock));
}

// The folders take part in deciding whether the postcard can be pinned, so the page is worked out
// again. If the answer is the same the widgets stay, and the pin button still uses the new folders
// because it reads them when clicked.
void LetterView::setWidgetFolders(WidgetWriter::Options folders) {
    widgetFolders_ = std::move(folders);
    rebuild();
}

// Compares "delivered by now" with what the last build recorded. For a letter due at 100, a tick
// at 99 gives false against false and does nothing; the tick at 100 gives true against false and
// rebuilds, after which later ticks match again. Connected only when there is a model, hence no
// null test.
void LetterView::followTime() {
    // The page changes with the time only when the letter arrives; rebuilding on every tick would take
    // the keyboard's place away. Every change of the letter or of which letter is shown builds the page
    // again, so the letter last built is the current one: the tick copies no letter to learn this.
    if (shownLetter_ && (shownLetter_->deliverAt <= model_->now()) != builtDelivered_)
        rebuild();
}

// Works out the two care-dependent values afresh and compares them with those on the page, which
// is cheaper than composing the whole display.
void LetterView::followCare() {
    // Of the pet's record the page shows only what the letter brought and the clothes it enclosed (and,
    // through the revision, what the enclosures read themselves): anything else changes nothing here.
    if (!built_ || !built_->letter || model_.isNull() || !model_->catalog()) {
        // With no built letter, model or catalog there is nothing to compare against, so the full
        // path decides.
        rebuild();
        return;
    }
    const Letter& letter = *built_->letter;
    const L10n l10n = environmentOf(this).l10n();
    const CareState* care = model_->care() ? &*model_->care() : nullptr;
    // A revision other than 0 means the page holds parts whose content the two comparisons cannot
    // see, so any care change then goes to rebuild(). The cheap test comes first and spares both
    // lookups.
    if (built_->revision != 0 || broughtItems(letter, care, *model_->catalog(), l10n) != built_->brought ||
        WardrobeFlows(*model_).wardrobeEnclosure(letter, l10n) != built_->wardrobe)
        rebuild();
}

// Looks the letter up anew on each call, mailbox entry included, rather than reading a stored id;
// empty when no letter is shown.
std::optional<std::int64_t> LetterView::letterID() const {
    const std::optional<Letter> letter = currentLetter();
    return letter ? std::optional(letter->id) : std::nullopt;
}

// Returns a copy, so the caller's letter stays valid while the journey changes. Without a model it
// is the view's own letter, under a host the last one handed over, and otherwise the entry for the
// ritual or selected id. No id or no journey gives an empty result, which shows as a blank page.
std::optional<Letter> LetterView::currentLetter() const {
    if (model_.isNull())
        return ownLetter_;
    if (follows_ == Follows::host)
        return hostLetter_;
    const auto& selected =
        follows_ == Follows::ritual ? model_->ritualLetterID() : model_->selectedLetterID();
    const auto& journey = model_->state();
    if (!selected || !journey)
        return std::nullopt;
    // As the mailbox lists it: with the replies, receipts and cards delivered into it.
    return Mailbox::entry(*journey, *selected);
}

// An empty letter clears the page. The stored value is read only in host mode, so in the other
// modes this call does not change which letter is shown.
void LetterView::showLetter(std::optional<Letter> letter) {
    hostLetter_ = std::move(letter);
    rebuild();
}

// The single way to refresh the page. It may be called freely: composing the display costs some
// work, but the widgets are touched only when the result differs.
void LetterView::rebuild() {
    builtFor_ = environmentOf(this).language;
    const std::optional<Letter> letter = currentLetter();
    markArrivedCards(letter);
    // A borrowed pointer into the view's own catalog or the model's, null when there is none. It
    // is used within this call and not kept.
    const CityCatalog* catalog = model_.isNull() ? (ownCatalog_ ? &*ownCatalog_ : nullptr)
                                                 : (model_->catalog() ? &*model_->catalog() : nullptr);
    LetterViewDisplay next = display(letter, catalog);
    // Copied out before the comparison, so these fields match the newest display even when the
    // method returns early.
    builtDelivered_ = next.delivered;
    recaps_ = next.recaps;
    wardrobe_ = next.wardrobe;
    page_ = next.page;
    replyArea_ = next.reply;
    // Equal displays keep the existing widgets, and with them the keyboard focus and the state
    // they hold. On the first call built_ is empty, which compares unequal to any display, so a
    // page is built.
    if (built_ == next && content_ != nullptr)
        return;
    // Must be set before replaceContent(), because the add methods read the mishap map, facts,
    // links and pin state from built_.
    built_ = std::move(next);
    replaceContent(letter, catalog);
}

// Compares the letter shown until now with the one about to be shown, so rebuild() calls it once
// per pass, before composing the display. On the first pass there is no earlier letter and nothing
// counts as arrived.
void LetterView::markArrivedCards(const std::optional<Letter>& letter) {
    // Cards that reached the letter while it was shown have been seen; those it opened with are not
    // this page's to mark.
    const ArrivedCards arrived =
        shownLetter_ && letter ? arrivedCards(*shownLetter_, *letter) : ArrivedCards{};
    // Replaced only after the comparison above; the other way round, the letter would be compared
    // with itself and no card would count as arrived.
    shownLetter_ = letter;
    // After the change that brought them has reached every listener: each mark stores and saves the
    // journey, and the page is built again from it.
    if (!arrived.empty() && !model_.isNull())
        QTimer::singleShot(0, this, [this, arrived] {
            if (!model_.isNull())
                markArrivedCardsRead(*model_, arrived);
        });
}

// Gathers what the page depends on into one input and leaves the composing to
// LetterViewDisplay::make. Anything that should make the page change has to enter through this
// input, since rebuild() sees differences only in the result.
LetterViewDisplay LetterView::display(const std::optional<Letter>& letter, const CityCatalog* catalog) const {
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    const std::string petName = model_.isNull() ? ownPetName_ : model_->petName();
    LetterViewInput in{.letter = letter ? &*letter : nullptr,
                       .catalog = catalog,
                       .l10n = l10n,
                       .language = environment.language,
                       .theme = environment.theme,
                       .petName = petName,
                       .showsItinerary = showsItinerary_,
                       .model = std::nullopt};
    // The model part is filled only when letter, catalog and model are all there; otherwise it
    // stays empty and the display is made from the letter, catalog and surroundings alone. flows_
    // exists here because it is made together with the model link.
    if (letter && catalog != nullptr && !model_.isNull()) {
        const JourneyState* journey = model_->state() ? &*model_->state() : nullptr;
        // The pointers refer to the model's live journey and care, or are null when it has none,
        // so the input is for use within this call.
        in.model = LetterViewInput::Model{.journey = journey,
                                          .care = model_->care() ? &*model_->care() : nullptr,
                                          .dataDirectory = model_->dataDirectory(),
                                          .now = model_->now(),
                                          .deferredReplyLetterID = model_->deferredReplyLetterID(),
                                          .isLocked = model_->isLocked(),
                                          .followUp = flows_->followUp(*letter),
                                          .wardrobe = WardrobeFlows(*model_).wardrobeEnclosure(*letter, l10n),
                                          .pinnable = canPinPostcard(*model_, *letter, widgetFolders_),
                                          .snackCities = journey != nullptr
                                                             ? snackCities(*journey, model_->defaults())
                                                             : std::map<std::string, std::string>{},
                                          .calendar = Calendar::current(),
                                          .revision = model_->revision()};
    }
    return LetterViewDisplay::make(in);
}

// Swaps the whole page in one go rather than patching parts. Old widgets are parked and deleted
// later, the new content is filled, and only then does it enter the layout.
void LetterView::replaceContent(const std::optional<Letter>& letter, const CityCatalog* catalog) {
    if (content_ != nullptr) {
        // Deleted later: a root handing a language change down still holds a list of these widgets.
        // Until then it waits under the window itself: taking it out of the window would walk the
        // window's whole focus chain, which grows with every row the mail list holds.
        QWidget* parking = window() == this ? nullptr : window();
        content_->hide();
        // The new parent takes the widget out of this view's layout as well. When this view is
        // itself the window there is nowhere to park it, so it stands alone, hidden, until
        // deletion.
        content_->setParent(parking);
        // A rebuild can start from a click on a button inside this very content, as the itinerary
        // toggle does. Deleting at once would destroy the button while its signal is still being
        // delivered.
        content_->deleteLater();
        content_ = nullptr;
    }
    // Belongs to the page just removed. addTransitCards() also reads it as a flag, so a stale
    // pointer would make it skip the first card of the next letter.
    postcard_ = nullptr;
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // Border plus padding on each side, which keeps the content clear of the frame that
    // paintEvent() draws along the edge.
    outer->setContentsMargins(borderWidth + padding, borderWidth + padding, borderWidth + padding,
                              borderWidth + padding);
    content_ = new QWidget(this);
    // Without a letter or catalog an empty column takes the page's place, so the panel is still
    // there but blank.
    if (letter && catalog != nullptr)
        build(*letter, *catalog);
    else
        new PaperColumn(content_);
    // Counts pages actually replaced, not calls to rebuild(): a call that finds an equal display
    // leaves it alone.
    ++builds_;
    outer->addWidget(content_, 0, Qt::AlignTop);
    // A page rebuilt while on screen shows and lays out at once, so what is read right after is placed.
    content_->show();
    outer->activate();
    update();
}

// Expects rebuild() to have set built_ and page_ from this same letter; page_ is dereferenced
// without a test.
void LetterView::build(const Letter& letter, const CityCatalog& catalog) {
    const LetterPage& page = *page_;
    // A null result means the letter has no postcard form, and addFace() draws the ordinary
    // heading, picture and text instead. With a postcard, the face is left out entirely, including
    // its photo and wardrobe line.
    postcard_ = makeLetterPostcard(
        letter, {.catalog = catalog,
                 .dateText = page.date,
                 .voice = page.voice,
                 .signature = page.signature,
                 .imageDirectory = model_.isNull() ? ownEncounterImages_
                                                   : std::optional(model_->dataDirectory() / "encounter-art"),
                 .model = model_.data()});
    auto* column = new PaperColumn(content_);
    column->setContentsMargins(0, 0, 0, 0);
    // The page's parts in their fixed order; a part with nothing to show takes no space.
    if (postcard_)
        column->add(postcard_, pageGap);
    else
        addFace(column, page, letter, catalog);
    addPinLink(column, letter);
    addEnclosedCards(column, page, letter, catalog);
    if (letter.driverPostcard)
        column->add(
            new DriverPostcardView(*letter.driverPostcard, letter, catalog, model_.data(), {}, content_),
            pageGap);
    addPenPalCards(column, letter, catalog);
    addTransitCards(column, letter, catalog);
    addMemoryLinks(column);
    addFacts(column);
    addLocalPlace(column, page);
    addItinerary(column, letter);
    addBrought(column, catalog);
    addRoadRecaps(column);
    addInteraction(column, letter, catalog);
    if (replyArea_)
        addReplyArea(column, *replyArea_);
    addShareButton(column, letter);
}

// A letter due exactly now counts as delivered, the same boundary followTime() uses, so the button
// can appear with the rebuild that the arrival triggers.
void LetterView::addShareButton(PaperColumn* stack, const Letter& letter) {
    // Last, under the reply area: a delivered letter, unless it is a stray letter that carries cards.
    if (model_.isNull() || letter.deliverAt > model_->now())
        return;
    if (letter.kind == Letter::Kind::stray && (letter.penPalCards || letter.transitEncounterCards))
        return;
    stack->add(new ShareImageButton(ShareImageSource{letter}, model_.data(), "share.action",
                                    ThemeToken::paperText, content_),
               pageGap);
}

// Adds the letter's own words and pictures in reading order. The text is added in any case, while
// the optional lines around it take up no space when they are absent.
void LetterView::addFace(PaperColumn* stack, const LetterPage& page, const Letter& letter,
                         const CityCatalog& catalog) {
    // The heading's lines stand closer together than the page's parts.
    constexpr int headingGap = 6;
    stack->add(new PaperText(page.title, pixelStyle(24)), pageGap);
    stack->add(new PaperText(page.date, pixelStyle(12, ThemeToken::paperMuted)), headingGap);
    const L10n l10n = environmentOf(this).l10n();
    for (const std::string& name : page.routeStamps) {
        PaperText::Style style = pixelStyle(12, ThemeToken::paperCompanionText);
        style.paddingX = 8;
        style.paddingY = 4;
        style.borderWidth = 2;
        auto* stamp = new PaperText(name, style);
        // Gives assistive tools a full phrase around the name, since the visible stamp shows the
        // bare name.
        stamp->setAccessibleName(QString::fromStdString(l10n("letter.routeStamp", name)));
        stack->add(stamp, headingGap);
    }
    if (page.revisit)
        stack->add(new PaperText(*page.revisit, pixelStyle(12, ThemeToken::paperCompanionText)), headingGap);
    if (page.postmark) {
        auto* postmark = new StrayTravelerPostmarkView(*page.postmark, catalog.pets());
        postmark->setObjectName(QStringLiteral("stray-postmark"));
        stack->add(postmark, pageGap);
    }
    addMailRouteScene(stack, letter, catalog);

    // A file that cannot be read leaves the picture out without a gap, and the rest of the page
    // follows as usual.
    if (page.photo)
        if (std::optional<QImage> image = readPhoto(*page.photo)) {
            auto* photo = new PaperPhoto(std::move(*image));
            photo->setAccessibleName(QString::fromStdString(page.photoLabel));
            stack->add(photo, pageGap);
        }
    if (page.lead)
        stack->add(new PaperText(*page.lead, bodyStyle(ThemeToken::paperCompanionText, true)), pageGap);
    for (const std::string& tag : page.sponsorTags)
        stack->add(new PaperText(tag, pixelStyle(12, ThemeToken::paperMuted)), pageGap);
    stack->add(new PaperText(page.voice, bodyStyle()), pageGap);
    if (!page.signature.empty()) {
        PaperText::Style style = pixelStyle(12);
        // Trailing rather than right, so that the side can follow the reading direction.
        style.alignment = Qt::AlignTrailing;
        stack->add(new PaperText(page.signature, style), pageGap);
    }
    if (built_->wardrobe) {
        PaperText::Style style = bodyStyle(ThemeToken::paperCompanionText, true);
        style.lineSpacing = 0;
        auto* wardrobe = new PaperText(*built_->wardrobe, style);
        wardrobe->setObjectName(QStringLiteral("wardrobe-line"));
        stack->add(wardrobe, pageGap);
    }
}

// Needs both a settlement on the letter and a scene in the catalog for its route and chapter; if
// either is absent the page simply has no scene.
void LetterView::addMailRouteScene(PaperColumn* stack, const Letter& letter, const CityCatalog& catalog) {
    if (!letter.mailRouteSettlement)
        return;
    const MailRouteScene* scene =
        catalog.mailRoutes().scene(letter.mailRouteSettlement->routeId, letter.mailRouteSettlement->chapter);
    if (scene == nullptr)
        return;
    const bool withModel = !model_.isNull();
    // The frames are owned by sceneFrames_, a field of the view, and come back as a reference.
    // Without a model the pet is drawn as a hatchling with no identity.
    const std::vector<QImage>& frames =
        sceneFrames_.frames({.scene = *scene,
                             .pet = letter.pet,
                             .form = withModel ? petForm(*model_) : PetForm::hatchling,
                             .identity = withModel ? petIdentity(*model_) : std::nullopt,
                             .pets = catalog.pets()});
    auto* view = new MailRouteSceneView(frames, static_cast<int>(scene->width()),
                                        static_cast<int>(scene->height()), scene->interval);
    const L10n l10n = environmentOf(this).l10n();
    // If the chapter title has no text to offer, the name is left empty rather than the scene
    // being dropped.
    view->setAccessibleName(QString::fromStdString(
        LetterComposer::localized(letter.mailRouteSettlement->chapterTitle, l10n).value_or(std::string())));
    stack->add(view, pageGap);
}

void LetterView::addBrought(PaperColumn* stack, const CityCatalog& catalog) {
    if (!built_->brought)
        return;
    stack->add(new PaperRule, pageGap);
    stack->add(new BroughtItemsView(*built_->brought, catalog.pets(), environmentOf(this).l10n()), pageGap);
}

// The first link opens the memories tab; the second, present only when there is a letter to go
// back to, opens that letter.
void LetterView::addMemoryLinks(PaperColumn* stack) {
    const std::optional<MemoryLinks>& links = built_->memory;
    if (!links)
        return;
    PaperText::Style style = pixelStyle(12, ThemeToken::paperLink);
    style.font.setUnderline(true);
    auto* memory = new PaperButton({{links->openMemory, style}}, {.padding = 0, .borderWidth = 0});
    memory->setObjectName(QStringLiteral("open-memory"));
    connect(memory, &QAbstractButton::clicked, this, [this] {
        // The tab is chosen before navigating, so the collection opens on the memories at once.
        model_->setCollectionTab(CollectionTab::memories);
        model_->navigate(MainTab::collection);
    });
    stack->add(memory, pageGap);
    if (links->openLetter) {
        auto* open = new PaperButton({{*links->openLetter, style}}, {.padding = 0, .borderWidth = 0});
        open->setObjectName(QStringLiteral("open-remembered-letter"));
        // The id is copied into the handler, because links refers into built_, which the next
        // rebuild replaces. The display must supply rememberedLetter whenever it supplies
        // openLetter, as it is dereferenced here without a test.
        connect(open, &QAbstractButton::clicked, this,
                [this, id = *links->rememberedLetter] { flows_->openCollectionLetter(id); });
        stack->add(open, pageGap);
    }
}

// Rule and heading come only with at least one fact. Within a fact the smaller gap of 4 ties the
// summary and sources to their name, while the page gap separates one fact from the next.
void LetterView::addFacts(PaperColumn* stack) {
    if (built_->facts.empty())
        return;
    stack->add(new PaperRule, pageGap);
    auto* heading =
        new PaperText(environmentOf(this).l10n()("letter.sights"), pixelStyle(12, ThemeToken::paperMuted));
    heading->setObjectName(QStringLiteral("letter-sights"));
    stack->add(heading, pageGap);
    for (const FactBlock& fact : built_->facts) {
        constexpr int factGap = 4;
        stack->add(new PaperText(fact.name, pixelStyle(12)), pageGap);
        if (fact.summary)
            stack->add(new PaperText(*fact.summary, bodyStyle()), factGap);
        for (const FactBlock::Source& source : fact.sources) {
            PaperText::Style style{.font = PaperText::bodyFont(), .colour = ThemeToken::paperLink};
            auto* link = new PaperButton({{source.title, style}}, {.padding = 0, .borderWidth = 0});
            link->setAccessibleDescription(QString::fromStdString(source.url));
            // Holds its own copy of the address, since the fact it comes from lives in built_ and
            // may be replaced while the button still exists.
            connect(link, &QAbstractButton::clicked, this,
                    [url = source.url] { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); });
            stack->add(link, factGap);
        }
    }
}

// A mishap letter shows its map, with the itinerary folded behind a toggle, and returns there; the
// plain list below is for letters without a map.
void LetterView::addItinerary(PaperColumn* stack, const Letter& letter) {
    const L10n l10n = environmentOf(this).l10n();
    if (const std::optional<MishapMap>& map = built_->mishap) {
        stack->add(new PaperRule, pageGap);
        stack->add(new PaperText(map->title, pixelStyle(12, ThemeToken::paperMuted)), pageGap);
        auto* picture = new MishapMapView(PixelImage::make(map->picture));
        picture->setObjectName(QStringLiteral("mishap-map"));
        picture->setAccessibleName(QString::fromStdString(map->legend));
        stack->add(picture, pageGap);
        stack->add(new PaperText(map->legend, pixelStyle(12)), pageGap);
        PaperText::Style link = pixelStyle(12, ThemeToken::paperMuted);
        link.font.setUnderline(true);
        auto* toggle = new PaperButton(
            {{l10n(showsItinerary_ ? "letter.mishapHideItinerary" : "letter.mishapShowItinerary"), link}},
            {.padding = 0, .borderWidth = 0});
        toggle->setObjectName(QStringLiteral("mishap-itinerary"));
        connect(toggle, &QAbstractButton::clicked, this, [this] {
            // The flag lives in the view, so it outlasts the page swap. It also goes into
            // display(): rebuild() replaces the widgets only for a differing display, so the
            // toggle shows its effect through that input.
            showsItinerary_ = !showsItinerary_;
            rebuild();
        });
        stack->add(toggle, pageGap);
        if (showsItinerary_)
            for (const std::string& line : map->itinerary)
                stack->add(new PaperText(line, bodyStyle()), pageGap);
        return;
    }
    const std::vector<std::string>& itinerary = page_->itinerary;
    if (itinerary.empty())
        return;
    stack->add(new PaperRule, pageGap);
    // A logbook letter is its itinerary: it needs no heading over it.
    if (letter.kind != Letter::Kind::logbook) {
        auto* heading = new PaperText(l10n("letter.itinerary"), pixelStyle(12, ThemeToken::paperMuted));
        heading->setObjectName(QStringLiteral("letter-itinerary"));
        stack->add(heading, pageGap);
    }
    for (const std::string& line : itinerary)
        stack->add(new PaperText(line, pixelStyle(12)), pageGap);
}

void LetterView::addRoadRecaps(PaperColumn* stack) {
    PaperText::Style style{.font = PaperText::bodyFont(), .colour = ThemeToken::paperMuted};
    for (const std::string& line : built_->recaps) {
        auto* recap = new PaperText(line, style);
        recap->setObjectName(QStringLiteral("road-recap"));
        stack->add(recap, pageGap);
    }
}

// One button serves both directions: the wording comes from the pinned state at build time, and
// the click calls the same toggle with a copied letter id.
void LetterView::addPinLink(PaperColumn* stack, const Letter& letter) {
    if (model_.isNull() || !built_->pinnable)
        return;
    const bool pinned = built_->pinned;
    PaperText::Style style = pixelStyle(12, ThemeToken::paperLink);
    style.font.setUnderline(true);
    auto* pin = new PaperButton(
        {{environmentOf(this).l10n()(pinned ? "widget.postcard.unpin" : "widget.postcard.pin"), style}},
        {.padding = 0, .borderWidth = 0});
    pin->setObjectName(QStringLiteral("pin-postcard"));
    connect(pin, &QAbstractButton::clicked, this,
            [this, id = letter.id] { togglePinnedPostcard(*model_, id, widgetFolders_); });
    stack->add(pin, pageGap);
}

// Cards and postmarks are two lists matched by position. With a reply and two receipts, card 0 is
// the reply, card 1 is receipt 0 and card 2 is receipt 1; without a reply, card 0 is receipt 0.
// Changing the order of one list means changing the other.
void LetterView::addEnclosedCards(PaperColumn* stack, const LetterPage& page, const Letter& letter,
                                  const CityCatalog& catalog) {
    // Who sent each card, in the page's order of cards: the stray reply first, then the receipts.
    const L10n l10n = environmentOf(this).l10n();
    // An entry may itself be empty; it still takes its place, so that the postmarks after it keep
    // matching their cards.
    std::vector<std::optional<StrayTravelerPostmark>> postmarks;
    if (letter.kind != Letter::Kind::stray) {
        if (letter.strayReply)
            postmarks.push_back(StrayTravelerPostmark::sender(*letter.strayReply, l10n));
        if (letter.strayReceipts)
            for (const StrayLetterReceipt& receipt : *letter.strayReceipts)
                postmarks.push_back(StrayTravelerPostmark::receipt(receipt, l10n));
    }
    for (std::size_t i = 0; i < page.enclosedCards.size(); ++i) {
        const EnclosedCard& card = page.enclosedCards[i];
        stack->add(new PaperRule, pageGap);
        stack->add(new PaperText(card.title, pixelStyle(12, ThemeToken::paperCompanionText)), pageGap);
        // The bounds test matters for stray letters, whose postmark list is left empty although
        // the page may enclose cards.
        if (i < postmarks.size() && postmarks[i])
            stack->add(new StrayTravelerPostmarkView(*postmarks[i], catalog.pets()), pageGap);
        stack->add(new PaperText(card.text, bodyStyle()), pageGap);
        if (model_.isNull() || letter.kind == Letter::Kind::stray)
            continue;
        // The reply first, then the receipts, as the cards stand.
        const bool isReply = letter.strayReply && i == 0;
        // A reply whose sender appearance is not recorded is shown without a share button.
        if (isReply && letter.strayReply->senderAppearance)
            stack->add(
                new ShareImageButton(ShareImageSource{ShareImageSource::StrayReply{*letter.strayReply}},
                                     model_.data(), "stray.sharePostcard", ThemeToken::paperText, content_),
                pageGap);
        // With a reply present, card 0 gives 0 - 1, which wraps to the largest size_t value. That
        // number is not used as an index, because isReply is tested first and the size test would
        // reject it as well.
        const std::size_t receipt = i - (letter.strayReply ? 1 : 0);
        if (!isReply && letter.strayReceipts && receipt < letter.strayReceipts->size())
            stack->add(new ShareImageButton(
                           ShareImageSource{ShareImageSource::StrayReceipt{(*letter.strayReceipts)[receipt]}},
                           model_.data(), "stray.shareReceipt", ThemeToken::paperText, content_),
                       pageGap);
    }
}

// Two separate offers: starting a friendship from a stray reply, and answering cards from existing
// pen pals. A letter may lead to both.
void LetterView::addPenPalCards(PaperColumn* stack, const Letter& letter, const CityCatalog& catalog) {
    // The writer of a stray letter that came back may become a pen pal.
    if (!model_.isNull() && letter.strayReply)
        stack->add(new PenPalStartAction(*letter.strayReply, model_.data(), ThemeToken::paperCompanionText,
                                         content_),
                   pageGap);
    if (!letter.penPalCards)
        return;
    const L10n l10n = environmentOf(this).l10n();
    for (const PenPalCard& card : *letter.penPalCards) {
        // A stray-kind entry is the card itself: its page already shows the card's words.
        if (letter.kind != Letter::Kind::stray) {
            stack->add(new PaperRule, pageGap);
            stack->add(new PaperText(l10n("penPal.postcard"), pixelStyle(12, ThemeToken::paperCompanionText)),
                       pageGap);
            stack->add(new PenPalCardBody(card, catalog.pets(), content_), pageGap);
        }
        // Stands outside the kind test above, so a stray entry that does not repeat its card can
        // still be answered.
        if (!model_.isNull())
            stack->add(new PenPalReplyAction(card.relationshipId, model_.data(), content_), pageGap);
    }
}

// When a postcard already fills the page the loop starts at 1: of three cards, the second and
// third are added, and a single card adds nothing. Each card gets one form, and a shared-ride
// photo wins over a route photo.
void LetterView::addTransitCards(PaperColumn* stack, const Letter& letter, const CityCatalog& catalog) {
    if (!letter.transitEncounterCards)
        return;
    const L10n l10n = environmentOf(this).l10n();
    // A card from the road: its picture postcard when it has one, else who was met and what they said.
    // The card a stand-alone entry shows in place of its page is not repeated.
    for (std::size_t i = postcard_ ? 1 : 0; i < letter.transitEncounterCards->size(); ++i) {
        const TransitEncounterCard& card = (*letter.transitEncounterCards)[i];
        stack->add(new PaperRule, pageGap);
        if (card.sameRidePhoto) {
            stack->add(new SameRidePostcardView(card, *card.sameRidePhoto, model_.data()), pageGap);
        } else if (card.routePhoto) {
            stack->add(new RouteCourierPostcardView(card, *card.routePhoto), pageGap);
        } else {
            stack->add(new PaperText(l10n("transitEncounter.postcard"),
                                     pixelStyle(12, ThemeToken::paperCompanionText)),
                       pageGap);
            stack->add(new StrayTravelerPostmarkView(StrayTravelerPostmark::card(card, l10n), catalog.pets()),
                       pageGap);
            auto* text = new PaperText(LetterComposer::localized(card.texts, l10n).value_or(std::string()),
                                       bodyStyle());
            text->setObjectName(QStringLiteral("transit-card-text"));
            stack->add(text, pageGap);
        }
    }
}

// Weather and place are independent; either one alone is enough to bring the rule, and the missing
// one is skipped.
void LetterView::addLocalPlace(PaperColumn* stack, const LetterPage& page) {
    if (!page.weather && !page.place)
        return;
    stack->add(new PaperRule, pageGap);
    PaperText::Style small = bodyStyle();
    small.lineSpacing = 0;
    if (page.weather)
        stack->add(new PaperText(environmentOf(this).l10n()("letter.weatherSource", *page.weather), small),
                   pageGap);
    if (page.place) {
        stack->add(new PaperText(page.place->title, pixelStyle(12)), pageGap);
        small.lineSpacing = 3;
        stack->add(new PaperText(page.place->summary, small), pageGap);
    }
}

// Offered only once the letter has arrived and a model is there to record the outcome, because
// completing it goes through flows_.
void LetterView::addInteraction(PaperColumn* stack, const Letter& letter, const CityCatalog& catalog) {
    if (!letter.interaction || model_.isNull() || letter.deliverAt > model_->now())
        return;
    const std::int64_t letterId = letter.id;
    // The progress object is a field of this view rather than of the content, so it outlasts a
    // page swap. The completion handler carries the copied id, since the letter reference belongs
    // to the rebuild in progress.
    auto* view = new LetterInteractionView({.letter = letter,
                                            .interaction = *letter.interaction,
                                            .journey = model_->sharedState(),
                                            .catalog = catalog,
                                            .complete =
                                                [this, letterId](std::optional<std::int64_t> choice) {
                                                    flows_->completeInteraction(letterId, choice);
                                                }},
                                           interactionProgress_, content_);
    stack->add(view, pageGap);
}

// Draws one of two forms: the reply already given, with an optional follow-up link, or the choices
// with a button to put the answer off. Runs only while a letter is shown, so letterID() has a
// value.
void LetterView::addReplyArea(PaperColumn* stack, const ReplyArea& area) {
    stack->add(new PaperRule, pageGap);
    const std::int64_t letterId = *letterID();
    if (area.state == ReplyArea::State::answered) {
        stack->add(new PaperText(area.yourReply, {.font = PaperText::bodyFont()}), pageGap);
        stack->add(new PaperText(area.remembered, pixelStyle(12, ThemeToken::paperCompanionText)), pageGap);
        if (area.followUp) {
            auto* button = new PaperButton({{*area.followUp, pixelStyle(12, ThemeToken::paperCompanionText)}},
                                           {.padding = 0, .borderWidth = 0});
            // The display must give the id along with the follow-up text, since it is dereferenced
            // here on the strength of the text alone.
            const std::int64_t followUpId = *area.followUpID;
            connect(button, &QAbstractButton::clicked, this, [this, followUpId] {
                // The follow-up is looked up by id in the journey as it stands at the click, not
                // as it stood when the page was built. If the journey or that letter is gone, the
                // click does nothing.
                const auto& journey = model_->state();
                if (!journey)
                    return;
                for (const Letter& letter : journey->letters)
                    if (letter.id == followUpId)
                        return flows_->openFollowUp(letter);
            });
            stack->add(button, pageGap);
        }
        return;
    }
    stack->add(new PaperText(area.heading, pixelStyle(12, ThemeToken::paperMuted)), pageGap);
    for (const ReplyOption& option : area.options) {
        auto* button = new PaperButton({{option.text, {.font = PaperText::bodyFont()}},
                                        {option.habit, pixelStyle(12, ThemeToken::paperCompanionText)}},
                                       {.border = ThemeToken::paperCompanionText});
        // The option id makes each button's name distinct: an id of "yes" gives "reply-yes".
        button->setObjectName(QString::fromStdString("reply-" + option.id));
        // While replies are not allowed the choices stay readable but cannot be clicked; the
        // button for later is not affected.
        button->setEnabled(area.optionsEnabled);
        connect(button, &QAbstractButton::clicked, this,
                [this, letterId, id = option.id] { flows_->reply(letterId, id); });
        stack->add(button, pageGap);
    }
    auto* later = new PaperButton({{area.later, pixelStyle(12)}}, {});
    later->setObjectName(QStringLiteral("reply-later"));
    // Only stores the id in the model. The page itself changes through
    // deferredReplyLetterIDChanged, which the constructor connects to rebuild().
    connect(later, &QAbstractButton::clicked, this,
            [this, letterId] { model_->setDeferredReplyLetterID(letterId); });
    stack->add(later, pageGap);
}

// The words are composed into the display and not translated by the widgets themselves, so a new
// language needs a rebuild.
void LetterView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

// Comparing with the language of the last build keeps ordinary hiding and showing from composing
// the page again.
void LetterView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Made before it was placed under a root, the page may have been composed in the default words.
    if (environmentOf(this).language != builtFor_)
        rebuild();
}

// The theme is read at each paint, so panel and frame take the current colours without a rebuild.
// The border is given the same width that replaceContent() reserves in the margins; the two have
// to change together.
void LetterView::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::paper));
    PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::paperBorder),
                       borderWidth);
}

}  // namespace roam::app
