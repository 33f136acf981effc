#pragma once

// The floating card: the living pet on the left in front of its scene, and one text column on the
// right. Outside a reaction the column shows today's distance (with a cup while tea is served) over
// where the pet is or goes; while the pointer rests on the card, the trip's detail, its progress in
// blocks on the road and the item the pet carries. A mark follows unread mail. During a reaction the
// column shows the spoken line under its partner tags. A full heart sits in the top-right corner once
// the bond is full, and a work-break gift in the bottom-right one, the pet peeking over it once when it
// comes. The view only draws: the panel's host turns the pointer into calls on the interaction, and
// the controller sets the panel's frame.
//
//     auto* card = new FloatingView(model, interaction, {.speech = &speech, .reactions = &reactions});
//     panel->setContent(card);   // inside a LocalizedRoot

#include <memory>
#include <optional>

#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "TallyRoam/Flows/Presence/FloatingReactions.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Journey/JourneyStatus.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/PetNews.hpp"
#include "TallyRoam/Views/Panels/PetRoadShow.hpp"
#include "TallyRoam/Views/Sprites/PetScene.hpp"
#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

namespace roam::app {

class BondFlows;
class FloatingSpeech;
class PetWeather;
class SpriteView;
class WardrobeFlows;

// The service number of the train the pet rides now: the segment's own, else its vehicle's; none off
// a train.
std::optional<std::string> floatingTrainNumber(const JourneyState& journey, const CityCatalog& catalog,
                                               Instant now);

class FloatingView final : public QWidget {
    Q_OBJECT

  public:
    struct Sources {
        const FloatingSpeech* speech = nullptr;  // required
        FloatingReactions* reactions = nullptr;  // none: no road shows
        const PetWeather* weather = nullptr;
        const WardrobeFlows* wardrobe = nullptr;
        ViewTimers* timers = nullptr;  // none: Qt's; the gift peek
        BondFlows* bond = nullptr;     // none: bond increases show no cue; else the card hears them
    };

    FloatingView(AppModel& model, FloatingInteraction& interaction, Sources sources,
                 QWidget* parent = nullptr);
    ~FloatingView() override;

    // The largest speech card the screen leaves room for; none: the layout's own limit.
    void setMaximumReactionSize(std::optional<QSizeF> maximum);
    // The normal card, or the speech card while a reaction shows.
    QSizeF surfaceSize() const;
    // A scene to show instead of the journey's (pictures of a ride without one).
    void setScenePreview(std::optional<FloatingScene> scene);
    // A road-show frame to show instead of the live one (pictures of a show).
    void setRoadShowPreview(std::optional<RoadShowFrame> frame);
    // The road show the card asks for now: none while the scene is hidden or motion is to be reduced.
    const std::optional<RoadShowRequest>& roadShowRequest() const { return roadShow_.request(); }
    // The pet's view (tests and snapshots look at its input).
    SpriteView* pet() const { return pet_; }
    // The work-break gift's mark as the accessibility tree sees it ("floatingGiftMark"): named with the
    // gift's line, shown only with the gift.
    QWidget* giftMark() const { return giftMark_; }
    // The second status row's text as drawn; on a train it may be shortened, and its full status is
    // the row's accessible name ("floatingStatusLine").
    const QString& statusLine() const { return statusLine_; }
    // How far the pet peeks over the gift now, in points at scale 1; none: it does not show.
    std::optional<double> peekHeight() const { return peekHeight_; }
    // The highest peek, and its timing: up, held, down (seconds).
    static constexpr double peekTop = 14;
    static constexpr double peekRise = 0.25, peekHold = 1.4;
    // Reads the model and the interaction again.
    void refresh();

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // The two status rows as laid out in a column: what they show and where.
    struct StatusRows {
        QFont font;
        double top = 0, baseline1 = 0, baseline2 = 0;
        std::int64_t count = 0;  // unread letters
        JourneyStatusDisplay status;
        bool detail = false;  // the trip's detail shows instead of the status
        QString shown;        // the second row as drawn
        QString full;         // the whole status, the row's name
        bool train = false;
        QRectF secondRow;
    };

    double factor() const;
    std::int64_t unread() const;
    // The status rows' column outside a reaction.
    QRectF statusColumn() const;
    StatusRows statusRows(const QRectF& column) const;
    // Names and places the status row's accessible child (outside painting).
    void placeStatusRow();
    void placePet(bool roadShow);
    void paintStatus(QPainter& painter, const QRectF& column);
    void paintSpeech(QPainter& painter, const QRectF& column);
    void paintHeart(QPainter& painter);
    void paintGift(QPainter& painter);
    // Where the gift's mark sits in the bottom-right corner.
    QRectF giftMarkFrame(const QImage& mark) const;
    QImage giftMarkImage() const;
    // The pet as it peeks over the gift, and where the lane it peeks from begins on the left.
    QImage peekingPetImage() const;
    double peekLaneLeft(const QRectF& markFrame, const QImage& pet) const;
    // The left edge of everything the gift draws in the corner: its mark and the pet's lane.
    double giftOverlayLeft() const;
    // Plays the pet's peek over a new gift, unless motion is to be reduced or this is a snapshot.
    void updateGift();
    void startPeek();
    void peekStep();

    AppModel& model_;
    FloatingInteraction& interaction_;
    Sources sources_;
    std::optional<QSizeF> maximumReactionSize_;
    std::optional<FloatingScene> scenePreview_;
    std::optional<RoadShowFrame> roadShowPreview_;
    bool sceneVisible_ = false;  // as the pet reports it; no show plays behind a hidden scene
    PetRoadShow roadShow_;
    PetNews news_;
    std::optional<WorkBreakObserver::Gift> lastGift_;
    std::optional<WorkBreakObserver::Gift> peekedGift_;  // the gift the peek has played for
    bool giftShown_ = false;
    std::optional<double> peekHeight_;
    int peekFrame_ = 0;
    std::unique_ptr<ViewTimer> peekTimer_;
    SpriteView* pet_ = nullptr;
    QWidget* giftMark_ = nullptr;
    QWidget* statusRow_ = nullptr;
    QString statusLine_;
};

}  // namespace roam::app
