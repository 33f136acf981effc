#pragma once

// The encounter postcards among the pet's letters. Every kind hands its words (EncounterPostcardDetails)
// and its pixel picture to one frame: the picture with its badge, the place line, the heading with the
// day and a "POST" stamp, a rule, the pet's own words, a signature and, for a courier, its section.
// The views keep no state: they build their parts from the environment's theme and language, again
// when the language changes.
//
//     auto* card = new EncounterPostcardView({.photo = photo, .catalog = catalog,
//                                             .voice = voice, .imageDirectory = scenes.artDirectory()});
//     auto* ride = new SameRidePostcardView(card, *card.sameRidePhoto);

#include <filesystem>
#include <optional>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Views/Encounters/EncounterPostcardDetails.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QImage>
#include <QWidget>

namespace roam::app {

class AppModel;
class PenPalInvitation;

// The picture enlarged by the largest whole factor the width allows (never below its own size), so every
// pixel stays square and crisp, bordered in paperText, with the badge over its top-leading corner. A
// long badge wraps inside the picture rather than running past its edge.
class PostcardPicture final : public QWidget {
    Q_OBJECT

  public:
    PostcardPicture(const PixelBuffer& picture, std::string badge, QWidget* parent = nullptr);

    // The picture at rest: a 120-pixel transit photo four times, a scene picture three times.
    static int enlargement(const PixelBuffer& picture) { return picture.width == 120 ? 4 : 3; }
    const QImage& image() const { return image_; }
    // Screen pixels per picture pixel at this width.
    int scaleFor(int width) const;
    // The drawn picture at the current width, and the badge on it.
    QRect pictureBox() const;
    QRect badgeBox() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage source_;  // one pixel per picture pixel
    QImage image_;
    QString badge_;
};

// One line: the place's glyph, the place, and its name in the other language at the far end in
// paperMuted. The place keeps the line first; the other name gives way (elided) on a narrow page.
class PostcardPlaceLine final : public QWidget {
    Q_OBJECT

  public:
    PostcardPlaceLine(EncounterPostcardDetails::Icon icon, std::string place, std::string alternate,
                      QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The other-language name as it fits beside the place at the current width; may be empty.
    QString shownAlternate() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    EncounterPostcardDetails::Icon icon_;
    QString place_;
    QString alternate_;
};

class EncounterPostcardFrame final : public QWidget {
    Q_OBJECT

  public:
    struct Content {
        PixelBuffer picture;
        EncounterPostcardDetails details;
        std::string dateText;
        std::string voice;      // none: no paragraph
        std::string signature;  // none: no line
    };
    explicit EncounterPostcardFrame(const Content& content, QWidget* parent = nullptr);

    static constexpr int spacing = 12;
};

// What the three kinds share: they make the frame's content from the window's theme and language, and
// make it again when the language changes.
class EncounterPostcardHost : public QWidget {
    Q_OBJECT

  public:
    // What the frame shows now, in the window's language.
    const std::optional<EncounterPostcardFrame::Content>& content() const { return content_; }

  protected:
    explicit EncounterPostcardHost(QWidget* parent);
    // Called by each kind's constructor once its inputs are stored.
    void rebuild();
    virtual EncounterPostcardFrame::Content makeContent(const ViewEnvironment& environment) const = 0;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    std::optional<EncounterPostcardFrame::Content> content_;
    QWidget* frame_ = nullptr;
};

// A meeting in a city with another user's pet or a courier.
class EncounterPostcardView final : public EncounterPostcardHost {
    Q_OBJECT

  public:
    struct Input {
        EncounterPhoto photo;
        CityCatalog catalog;
        std::string dateText{};  // empty: the photo's day
        std::string voice{};
        std::string signature{};
        std::optional<std::filesystem::path> imageDirectory{};  // the downloaded scene pictures
    };
    explicit EncounterPostcardView(Input input, QWidget* parent = nullptr);

  private:
    EncounterPostcardFrame::Content makeContent(const ViewEnvironment& environment) const override;
    Input input_;
};

// A courier met on the road: its photo, its name as heading, its introduction as the words.
class RouteCourierPostcardView final : public EncounterPostcardHost {
    Q_OBJECT

  public:
    RouteCourierPostcardView(TransitEncounterCard card, RouteCourierPhoto photo, QWidget* parent = nullptr);

  private:
    EncounterPostcardFrame::Content makeContent(const ViewEnvironment& environment) const override;
    TransitEncounterCard card_;
    RouteCourierPhoto photo_;
};

// Two pets on the same vehicle: the ride's photo, the vehicle as heading, the other traveller as place.
// With the model, the invitation to write to that other pet follows the frame.
class SameRidePostcardView final : public EncounterPostcardHost {
    Q_OBJECT

  public:
    SameRidePostcardView(TransitEncounterCard card, SameRidePhoto photo, AppModel* model = nullptr,
                         QWidget* parent = nullptr);
    // Null without the model.
    PenPalInvitation* invitation() const { return invitation_; }

  private:
    EncounterPostcardFrame::Content makeContent(const ViewEnvironment& environment) const override;
    TransitEncounterCard card_;
    SameRidePhoto photo_;
    PenPalInvitation* invitation_ = nullptr;
};

}  // namespace roam::app
