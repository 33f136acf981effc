#pragma once

#include <QWidget>

namespace roam::app {

// An icon beside content, their tops aligned, 12 points apart; the content takes the rest of the width.
class CollectionHeading final : public QWidget {
    Q_OBJECT

  public:
    CollectionHeading(QWidget* icon, QWidget* content, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    static constexpr int gap = 12;
    int contentWidth(int width) const;
    QWidget* icon_;
    QWidget* content_;
};

}  // namespace roam::app
