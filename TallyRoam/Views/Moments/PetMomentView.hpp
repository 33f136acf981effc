#pragma once

// The card that celebrates a pet moment: a growth stage reached or a traveller identity settled. It
// shows the pet's name, a large framed portrait, the moment's title, caption and body, and two buttons
// that dismiss it. Once on screen it pins the moment as the displayed one and records it as seen, so it
// stays until dismissed. An identity portrait plays a short dressing: the pet waits, hops and lands in
// its new outfit (at once with reduced motion or a clock that stands still).
//
//     auto* card = new PetMomentView(&model, *petMoment(model));
//     card->continueButton()->click();     // the moment is seen and the card goes

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Rules/Pets/PetMoment.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace roam::app {

class HomeButton;
class PixelArtView;
class ViewTimer;
class ViewTimers;

struct PetMomentViewOptions {
    ViewTimers* timers = nullptr;  // the dressing's steps; none: Qt's
};

class PetMomentView final : public QWidget {
  public:
    using Options = PetMomentViewOptions;
    PetMomentView(AppModel* model, PetMoment moment, Options options = {}, QWidget* parent = nullptr);
    ~PetMomentView() override;

    const PetMoment& moment() const { return moment_; }
    // The identity portrait already wears the new identity / is lifted in its hop.
    bool dressed() const { return dressed_; }
    bool hopping() const { return hopping_; }
    // Without a catalog or a journey the card shows nothing.
    bool isEmpty() const { return content_ == nullptr; }
    // The card's texts, top to bottom (name, title, caption, body), for tests.
    const std::vector<std::string>& texts() const { return texts_; }
    QImage portrait() const;
    QString portraitLabel() const;
    HomeButton* skipButton() const { return skip_; }
    HomeButton* continueButton() const { return continue_; }

    // Dismisses the moment the model shows now, if any (what both buttons do).
    static void dismiss(AppModel& model);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    class Portrait;

    void build();
    void appear();
    void dress();
    void updatePortrait();
    Portrait* portraitBox(const std::string& label);
    void text(const LocalizedText& title, const LocalizedText& body, const std::string& caption);

    QPointer<AppModel> model_;
    PetMoment moment_;
    Options options_;
    QVBoxLayout* outer_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    Portrait* portrait_ = nullptr;
    HomeButton* skip_ = nullptr;
    HomeButton* continue_ = nullptr;
    std::vector<std::string> texts_;
    std::unique_ptr<ViewTimer> dressing_;
    bool appeared_ = false;
    bool dressed_ = false;
    bool hopping_ = false;
};

}  // namespace roam::app
