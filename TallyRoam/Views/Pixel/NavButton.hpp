#pragma once

// The flat button of the main window's tab bar and section rows: a label in the pixel font, padded 10
// points across and 6 down, selectedText on selectedFill while selected, else text on surfaceRaised,
// with an optional 6-point mark in newMailFill after the label. Its accessible name is the label.
//
//     auto* mail = new NavButton("nav.mail");
//     mail->setSelected(model.tab() == MainTab::mail);
//     mail->setMarked(unread > 0);

#include <string>

#include <QAbstractButton>

namespace roam::app {

class NavButton final : public QAbstractButton {
  public:
    explicit NavButton(std::string labelKey, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isMarked() const { return marked_; }
    void setMarked(bool marked);
    // The label in the window's language.
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int padX = 10;
    static constexpr int padY = 6;
    static constexpr int mark = 6;
    static constexpr int markGap = 4;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void relabel();

    std::string labelKey_;
    bool selected_ = false;
    bool marked_ = false;
};

}  // namespace roam::app
