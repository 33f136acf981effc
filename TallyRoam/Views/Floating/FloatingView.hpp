#pragma once

// The floating card: the living pet on the left in front of its scene, and one text column on the
// right. Outside a reaction the column shows today's distance (with a cup while tea is served) over
// where the pet is or goes, as the journey at a glance says it (`NotchDisplay`): on a train, the
// train and where it goes when the whole line does not fit; while the pointer rests on the card, the
// time or distance left, with the trip's progress in blocks on the road and the item the pet carries. A
// mark follows unread mail. The second row wraps onto a second line where one is too short, and the
// card grows wider (up to a speech card's width) only for what two lines cannot hold, so no status is
// ever cut. What the rows show is laid out when the model or the pointer changes them, never while the
// pet's frames repaint the card. During a reaction the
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
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/NotchDisplay.hpp"
#include "TallyRoam/Views/Panels/PetNews.hpp"
#include "TallyRoam/Views/Panels/PetRoadShow.hpp"
#include "TallyRoam/Views/Pixel/WrappedText.hpp"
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
    // The normal card (grown for its status where two lines of it do not fit), or the speech card while a
    // reaction shows.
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
    // The second status row's text as drawn, its lines joined by a space; on a train it may be the train
    // and where it goes, and its full status is the row's accessible name ("floatingStatusLine").
    const QString& statusLine() const { return statusLine_; }
    // The same, line by line.
    const std::vector<WrappedText::Line>& statusLines() const { return rows_.lines; }
    // How far the pet peeks over the gift now, in points at scale 1; none: it does not show.
    std::optional<double> peekHeight() const { return peekHeight_; }
    // The highest peek, and its timing: up, held, down (seconds).
    static constexpr double peekTop = 14;
    static constexpr double peekRise = 0.25, peekHold = 1.4;
    // Reads the model and the interaction again.
    void refresh();

    QSize sizeHint() const override;

  signals:
    // The card outside a reaction took another size (its controller resizes its panel).
    void statusSizeChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // The two status rows as laid out in a column of some width: what they show and where, the top of
    // the column at 0.
    struct StatusRows {
        QFont font;
        double baseline1 = 0;
        QString text;                          // the second row's whole text, as drawn
        std::vector<WrappedText::Line> lines;  // the same, line by line
        std::vector<double> baselines;         // of its lines
        double secondTop = 0;                  // where the second row begins
        double room = 0;                       // its width, clear of the gift in the corner
        double lineHeight = 0;                 // what a line's glyphs take above and below its baseline
        double height = 0;                     // of both rows
        double width = 0;                      // the widest row with what follows its text
        std::int64_t count = 0;                // unread letters
        bool detail = false;                   // the trip's detail shows instead of the status
        QString full;         // the whole status, the row's name
        bool train = false;
        bool fits = false;  // two lines at most, and each row within the column
    };

    double factor() const;
    std::int64_t unread() const;
    // The status rows' column outside a reaction, in a card of `surface`.
    QRectF statusColumn(QSizeF surface) const;
    // The rows in a column `width` wide, for `display`.
    StatusRows layOutStatus(const NotchDisplay& display, double width) const;
    // Lays the rows out for the model and the pointer now, grows the card for them where they do not
    // fit, and names and places the status row's accessible child (outside painting).
    void placeStatusRow();
    // The width the work-break gift and its peeking pet take in the bottom-right corner.
    double giftLaneWidth() const;
    // Where the rows' top stands in a card of `surface`.
    double statusTop(QSizeF surface) const;
    // Today's distance as row 1 says it.
    QString todayDistance() const;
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
    StatusRows rows_;                   // as last laid out, what the card paints
    std::optional<QSizeF> statusSize_;  // none until first laid out: the normal card
};

}  // namespace roam::app
