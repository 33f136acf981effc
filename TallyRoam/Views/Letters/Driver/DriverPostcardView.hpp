#pragma once

// The postcard a befriended ride crew sends, inside the letter that carries it: who wrote it (the
// vehicle's sprite and the crew's name), the crew's message, the city the driver hopes the pet will
// visit as its next wish, and the pet's answer, a choice of three kinds of card, or the answer sent.
// Without the model it shows what the postcard itself holds: the writer from the roster, the message
// and an answer already written.
//
//     auto* postcard = new DriverPostcardView(*letter.driverPostcard, letter, catalog, &model, clock);

#include <optional>
#include <string>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Rides/DriverPostcard.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Paper/PaperSection.hpp"

#include <QPointer>
#include <QWidget>

class QMenu;

namespace roam::app {

struct DriverPostcardDisplay {
    struct Wish {
        std::string label;     // "rides.wishSaved", "rides.wish" or "rides.replaceWish" with the city
        bool saved = false;    // the wish already is that city: a line, not a button
        bool enabled = false;  // the button may be pressed
    };
    enum class Reply { none, text, menu };

    std::string title;                        // "rides.postcardFrom" with the writer, else "rides.postcard"
    std::optional<PixelSprite> sprite = {};   // the ticket's, else the roster's
    std::optional<std::string> message = {};  // the crew's words
    std::optional<Wish> wish = {};            // read letters only, with the model
    Reply reply = Reply::none;
    std::string replyText = {};  // "rides.yourReply" with the answer sent
    bool menuEnabled = false;    // the category menu while the saves are open
};

struct DriverPostcardInput {
    const DriverPostcard& card;
    const Letter& letter;
    const CityCatalog& catalog;
    const L10n& l10n;
    AppModel* model = nullptr;  // none: the postcard alone
};

DriverPostcardDisplay driverPostcardDisplay(const DriverPostcardInput& input);

class DriverPostcardView final : public PaperSection {
    Q_OBJECT

  public:
    // `model` (optional) takes the wish and the answer; `clock` stamps them (the model's moment when
    // none is given).
    DriverPostcardView(DriverPostcard card, Letter letter, CityCatalog catalog, AppModel* model,
                       AppModel::Clock clock = {}, QWidget* parent = nullptr);

    const DriverPostcardDisplay& display() const { return display_; }
    // The category menu of the answer; null when the postcard offers none.
    QMenu* replyMenu() const { return menu_; }

  protected:
    void fill(PaperColumn* column, const ViewEnvironment& environment) override;

  private:
    DriverPostcard card_;
    Letter letter_;
    CityCatalog catalog_;
    QPointer<AppModel> model_;
    AppModel::Clock clock_;
    DriverPostcardDisplay display_;
    QMenu* menu_ = nullptr;
};

}  // namespace roam::app
