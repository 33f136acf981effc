#pragma once

// One letter of the pet as a page of paper: its heading (title, day, route stamps, revisit line), its
// photo, lead, sponsor tags, body and signature, then the replies and receipts enclosed from other
// users' pets. Made with the model it shows the model's selected letter and follows the journey, the
// selection and the language; made with a letter alone it shows that letter and leaves out everything
// that needs the model. It starts nothing when it comes on screen: the mail tab that hosts it opens
// the letter.
//
//     auto* view = new LetterView(&model);   // the selected letter, inside the mail tab's scroll area

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Widget/WidgetWriter.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Encounters/EncounterPostcardViews.hpp"
#include "TallyRoam/Views/Items/ItemDisplay.hpp"
#include "TallyRoam/Views/Letters/Actions/LetterActions.hpp"
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionView.hpp"
#include "TallyRoam/Views/Letters/LetterPage.hpp"
#include "TallyRoam/Views/Letters/LetterViewDisplay.hpp"
#include "TallyRoam/Views/Letters/Reply/ReplyArea.hpp"
#include "TallyRoam/Views/Letters/Scenes/MailRouteSceneArt.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QPointer>
#include <QWidget>

namespace roam::app {

class PaperColumn;

class LetterView final : public QWidget {
    Q_OBJECT

  public:
    // Which of the model's letters the page follows: the mail tab's selection, the reading ritual's, or
    // the one its host hands it (`showLetter`), as the mail tab's reading pane does.
    enum class Follows { selection, ritual, host };

    explicit LetterView(AppModel* model, QWidget* parent = nullptr);
    LetterView(AppModel* model, Follows follows, QWidget* parent = nullptr);
    // Without the model: this letter, composed with this catalog and pet name.
    LetterView(Letter letter, CityCatalog catalog, std::string petName, QWidget* parent = nullptr);
    // The same, its encounter postcard showing the scene pictures downloaded into `encounterImages`.
    LetterView(Letter letter, CityCatalog catalog, std::string petName,
               std::optional<std::filesystem::path> encounterImages, QWidget* parent = nullptr);

    // The letter shown, as last composed; none when the selection names no letter of the journey.
    const std::optional<LetterPage>& page() const { return page_; }
    std::optional<std::int64_t> letterID() const;
    // With `Follows::host`: the letter to show, as the host lists it; none shows an empty page. The page
    // is laid out again only when what it shows differs, so the host may hand the same letter often.
    void showLetter(std::optional<Letter> letter);
    // The road-recap lines and the wardrobe line under the letter, as last composed.
    const std::vector<std::string>& roadRecapLines() const { return recaps_; }
    const std::optional<std::string>& wardrobeLine() const { return wardrobe_; }
    // How many times the page's widgets were made: a page handed the same content keeps its widgets.
    int builds() const { return builds_; }
    // The reply area as last composed; none when the page shows none.
    const std::optional<ReplyArea>& replyArea() const { return replyArea_; }
    // The postcard shown in place of the letter page; none when the page shows.
    const EncounterPostcardHost* postcard() const { return postcard_; }

    // The padding inside the page and its border, in pixels.
    static constexpr int padding = 14;
    static constexpr int borderWidth = 3;
    static constexpr int pageGap = 10;  // between the page's parts

    // The clock the letter's answers are stamped with; the model's moment unless a host gives its own.
    void setClock(AppModel::Clock clock);
    // Where the postcard widget's files go, which decides whether a letter may be pinned to it; the
    // process's own folders unless a host gives others.
    void setWidgetFolders(WidgetWriter::Options folders);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();
    // What the page shows of `letter` now; the catalog is the model's, or the page's own without it.
    LetterViewDisplay display(const std::optional<Letter>& letter, const CityCatalog* catalog) const;
    // Cards that reached the shown letter since it was last built are marked read, after the change
    // that brought them.
    void markArrivedCards(const std::optional<Letter>& letter);
    // The page's widgets made again from `built_`.
    void replaceContent(const std::optional<Letter>& letter, const CityCatalog* catalog);
    void build(const Letter& letter, const CityCatalog& catalog);
    std::optional<Letter> currentLetter() const;
    void addFace(PaperColumn* stack, const LetterPage& page, const Letter& letter,
                 const CityCatalog& catalog);
    void addMailRouteScene(PaperColumn* stack, const Letter& letter, const CityCatalog& catalog);
    void addBrought(PaperColumn* stack, const CityCatalog& catalog);
    void addMemoryLinks(PaperColumn* stack);
    void addFacts(PaperColumn* stack);
    // The mishap's map with its itinerary behind a toggle, or else the plain itinerary.
    void addItinerary(PaperColumn* stack, const Letter& letter);
    void addRoadRecaps(PaperColumn* stack);
    void addShareButton(PaperColumn* stack, const Letter& letter);
    void addEnclosedCards(PaperColumn* stack, const LetterPage& page, const Letter& letter,
                          const CityCatalog& catalog);
    // The invitation to a returned stray letter's writer, and the pen pal's cards with their replies.
    void addPenPalCards(PaperColumn* stack, const Letter& letter, const CityCatalog& catalog);
    void addTransitCards(PaperColumn* stack, const Letter& letter, const CityCatalog& catalog);
    void addLocalPlace(PaperColumn* stack, const LetterPage& page);
    void addReplyArea(PaperColumn* stack, const ReplyArea& area);
    void addPinLink(PaperColumn* stack, const Letter& letter);
    void addInteraction(PaperColumn* stack, const Letter& letter, const CityCatalog& catalog);
    void followTime();
    void followCare();

    QPointer<AppModel> model_;
    Follows follows_ = Follows::selection;
    std::optional<Letter> ownLetter_;         // without the model
    std::optional<Letter> hostLetter_;        // with `Follows::host`
    std::optional<LetterViewDisplay> built_;  // what the widgets were last made from
    int builds_ = 0;
    std::vector<std::string> recaps_;
    std::optional<std::string> wardrobe_;
    std::optional<CityCatalog> ownCatalog_;
    std::string ownPetName_;
    std::optional<std::filesystem::path> ownEncounterImages_;
    std::optional<LetterPage> page_;
    std::optional<Letter> shownLetter_;  // as last built, to see which cards reached it since
    QPointer<EncounterPostcardHost> postcard_;
    std::optional<ReplyArea> replyArea_;
    std::unique_ptr<LetterFlows> flows_;  // with the model only
    WidgetWriter::Options widgetFolders_;
    bool builtDelivered_ = false;
    MailRouteSceneFrames sceneFrames_;  // whether the letter was delivered when last composed
    QWidget* content_ = nullptr;
    Language builtFor_ = Language::en;
    bool showsItinerary_ = false;  // the mishap's route listed under its map

    // What the user did to the letter's enclosure, kept across rebuilds while the letter is shown.
    LetterInteractionProgress interactionProgress_;
};

}  // namespace roam::app
