#pragma once

// The share sheet: what is shared (`ShareImageSource`), the card as it will be saved, the mileage
// switch and the privacy note, and Save and Copy. The card is composed anew from the model each time
// the sheet shows it or exports it, so it follows the current journey and language. Other views place a
// `ShareImageButton`, which presents the sheet over their window; the floating pet's moment capture
// shows the sheet in a window of its own and hands it the action that closes that window.
//
//     layout->addWidget(new ShareImageButton(ShareImageSource{letter}, model));
//     auto* sheet = new ShareImageSheet(ShareImageSource{ShareImageSource::Moment{content}}, model, close);

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <variant>

// The model first: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Model/AppModel.hpp"

#include "RoamCore/Display/Share/ShareCardContent.hpp"
#include "TallyRoam/Views/Moments/MomentShareCard.hpp"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QWidget>

namespace roam::app {

class LinkButton;
class PixelButton;
class PixelLabel;
class PixelScrollArea;
class PixelToggle;

struct ShareImageSource {
    struct StrayReply {
        StrayLetter letter;  // a stray letter the user passed on, come back with a reply
    };
    struct StrayReceipt {
        StrayLetterReceipt receipt;
    };
    struct Passport {
        JourneyState journey;
    };
    struct Journal {
        std::string month;  // "2025-06"
    };
    struct Moment {
        MomentShareCardContent content;
    };
    std::variant<Letter, StrayReply, StrayReceipt, Passport, Journal, Moment> value;

    // The card for this source in the model's language; none without a catalog, for a journal month
    // without a journey, for a letter not delivered yet, and always for a moment.
    std::optional<ShareCardContent> content(const AppModel& model, bool showMileage) const;
    bool isMoment() const { return std::holds_alternative<Moment>(value); }
};

class ShareImageSheet final : public QWidget {
    Q_OBJECT

  public:
    // The sheet's width: the card's and its inset on both sides.
    static constexpr int width = 480 + 48;

    ShareImageSheet(ShareImageSource source, AppModel* model, std::function<void()> closeWindow = {},
                    QWidget* parent = nullptr);

    // None while nothing can be shown (only the header row is there).
    QWidget* card() const { return card_; }
    const std::optional<ShareCardContent>& content() const { return content_; }
    PixelToggle* mileageSwitch() const { return mileage_; }
    PixelLabel* privacyNote() const { return privacy_; }
    PixelScrollArea* preview() const { return scroll_; }
    PixelButton* saveButton() const { return save_; }
    PixelButton* copyButton() const { return copy_; }
    QAbstractButton* closeButton() const { return close_; }
    // The line under the card after a failure, or empty.
    QString errorText() const;
    bool copied() const { return copied_; }

    void save();
    void copy();
    // The action that closes the window the sheet sits in, for a window made after the sheet; it adds
    // the row's close button.
    void setCloseWindow(std::function<void()> closeWindow);

  signals:
    // The header's close button, or Escape, in a presented sheet.
    void dismissed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void compose();
    void showCard();
    void setMileage(bool on);
    std::string png() const;
    void showState();

    ShareImageSource source_;
    QPointer<AppModel> model_;
    std::function<void()> closeWindow_;
    bool showMileage_ = false;
    std::exception_ptr error_;
    bool copied_ = false;

    std::optional<ShareCardContent> content_;
    QImage pet_;
    QWidget* card_ = nullptr;
    PixelScrollArea* scroll_ = nullptr;
    PixelToggle* mileage_ = nullptr;
    PixelLabel* privacy_ = nullptr;
    PixelLabel* error_label_ = nullptr;
    PixelLabel* copiedLabel_ = nullptr;
    PixelButton* save_ = nullptr;
    PixelButton* copy_ = nullptr;
    QAbstractButton* close_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
};

// A small underlined button that presents the share sheet over its window. Its label is the text of
// `titleKey`, "share.action" by default.
class ShareImageButton final : public QWidget {
    Q_OBJECT

  public:
    ShareImageButton(ShareImageSource source, AppModel* model, std::string titleKey = "share.action",
                     ThemeToken token = ThemeToken::paperText, QWidget* parent = nullptr);
    // The source made when the button is pressed (the passport as it is then); none presents nothing.
    using SourceMaker = std::function<std::optional<ShareImageSource>()>;
    ShareImageButton(SourceMaker source, AppModel* model, std::string titleKey = "share.action",
                     ThemeToken token = ThemeToken::paperText, QWidget* parent = nullptr);

    LinkButton* button() const { return button_; }
    // The dialog holding the sheet while it is presented.
    QDialog* presented() const { return dialog_; }
    ShareImageSheet* sheet() const;
    void present();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void retitle();

    SourceMaker source_;
    QPointer<AppModel> model_;
    std::string titleKey_;
    LinkButton* button_ = nullptr;
    QPointer<QDialog> dialog_;
};

}  // namespace roam::app
