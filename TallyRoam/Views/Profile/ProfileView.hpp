#pragma once

// The pet's profile page on the home tab: who it is (sprite, name, stage, companion days, home city,
// how far it has travelled), the bond hearts, its habits, what its letters taught, the next growth
// step, its wardrobe, the seven growth stages and the traveller it has settled into. What it says is a
// `ProfilePageDisplay` made from the model at each change; the page is drawn again when that differs.
// Its own actions are going back to the room and opening a letter. The page is made once the view is
// on screen, and made again when what it shows changes: its buttons are good until the next change.
//
//     auto* profile = new ProfileView(&model);
//     profile->backButton()->click();          // the home tab's room again

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Profile/ProfilePageDisplay.hpp"

#include <QPointer>
#include <QWidget>

// After the model: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"

class QVBoxLayout;

namespace roam::app {

class ProfileWardrobeView;
class SpriteView;

class ProfileView final : public QWidget {
  public:
    explicit ProfileView(AppModel* model, QWidget* parent = nullptr);

    // How wide the bar of a habit meter is on a track of `track` points.
    static int meterWidth(int track, std::int64_t score);
    // A delivered letter of the journey with that id: selects it and shows the mail tab.
    static bool openCollectionLetter(AppModel& model, std::int64_t id);

    // What the page shows now (for tests); none while the page is empty or before it is first shown.
    HomeButton* backButton() const { return back_; }
    const std::vector<HomeButton*>& learnedButtons() const { return learned_; }
    HomeButton* openLetterButton() const { return openLetter_; }
    HomeButton* petFormsButton() const { return petForms_; }
    // The window of the pet-forms sheets, once opened and while it is open.
    QWidget* petFormsWindow() const { return petFormsWindow_; }
    void openPetForms();
    std::optional<Stage> highlightedStage() const { return highlighted_; }
    std::vector<std::string> stageTexts() const { return stageTexts_; }
    std::vector<std::string> texts() const;  // the page's own texts, top to bottom
    SpriteView* pet() const { return pet_; }
    ProfileWardrobeView* wardrobe() const { return wardrobe_; }
    bool isEmpty() const { return page_ == nullptr; }
    void refresh();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // What the page shows now; none while the model lacks the journey, the pet's record or the content.
    std::optional<ProfilePageDisplay> makeDisplay(const L10n& l10n) const;
    void build(const ProfilePageDisplay& display);
    HomeCard* petCard(const ProfilePageDisplay& display);
    HomeCard* learnedCard(const ProfilePageDisplay& display);
    HomeCard* identityCard(const ProfilePageDisplay& display);
    // A label of the page's own, listed in its texts.
    PixelLabel* label(std::string text, PixelLabel::Style style = {});
    PixelLabel* muted(std::string text);

    QPointer<AppModel> model_;
    QVBoxLayout* outer_ = nullptr;
    QWidget* page_ = nullptr;
    HomeButton* back_ = nullptr;
    HomeButton* openLetter_ = nullptr;
    HomeButton* petForms_ = nullptr;
    QPointer<QWidget> petFormsWindow_;
    std::vector<HomeButton*> learned_;
    SpriteView* pet_ = nullptr;
    ProfileWardrobeView* wardrobe_ = nullptr;
    std::optional<Stage> highlighted_;
    std::vector<std::string> stageTexts_;
    std::vector<std::string> texts_;
    std::optional<ProfilePageDisplay> shown_;
};

}  // namespace roam::app
