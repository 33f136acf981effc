#pragma once

// An encounter postcard on paper, in place of a letter's page: the picture with its badge, the place
// line, the heading with the day and the postal stamp, a rule, the pet's words, the signature and, for
// a courier met in a city, the courier's own section. Every text wraps and nothing is cut except the
// place line's other-language name, which gives way to the place itself on a narrow page.
//
//     auto* card = new EncounterPostcard(cityPostcard(photo, input, words));

#include "TallyRoam/Views/Letters/Postcards/PostcardFace.hpp"

#include <QImage>
#include <QWidget>

namespace roam::app {

class EncounterPostcard final : public QWidget {
    Q_OBJECT

  public:
    explicit EncounterPostcard(PostcardFace face, QWidget* parent = nullptr);

    const PostcardFace& face() const { return face_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The space between the postcard's parts, and between the picture and its place line.
    static constexpr int partGap = 12;
    static constexpr int pictureGap = 6;

  private:
    PostcardFace face_;
};

// The postcard's picture enlarged by the largest whole factor the width allows (no smaller than its
// own size), bordered in paperText, with the badge over its top corner.
class LetterPostcardPicture final : public QWidget {
    Q_OBJECT

  public:
    LetterPostcardPicture(QImage picture, std::string badge, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    int scaleFor(int width) const;
    QRect badgeRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
    QString badge_;
};

// One line: the place's icon, the place, and the other-language name on the far side in paperMuted.
class PostcardPlaceLine final : public QWidget {
    Q_OBJECT

  public:
    PostcardPlaceLine(PostcardDetails::Icon icon, std::string place, std::string alternate,
                      QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The other-language name as it fits beside the place at the current width; may be empty.
    QString shownAlternate() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PostcardDetails::Icon icon_;
    QString place_;
    QString alternate_;
};

// The heading and the day on the leading side, the stamp on the trailing side.
class PostcardHeading final : public QWidget {
    Q_OBJECT

  public:
    PostcardHeading(const std::string& heading, const std::string& date, const std::string& stamp,
                    QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr int gap = 12;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    int place(int width, bool apply) const;

    QWidget* heading_;
    QWidget* date_;
    QWidget* stamp_;
};

}  // namespace roam::app
