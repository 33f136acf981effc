#pragma once

// One share card on a sheet of pixel paper, 480 points wide and as tall as what it holds: the pet (or a
// stray traveller's postmark, or an encounter postcard), the title, a month's journal, the photo, the
// letter's words, its keepsakes, the passport's stamps and stays, the mileage and the product name. It
// draws what the content record says and decides only which blocks show; colours come from the paper
// tokens of the window's theme, so the card reads as paper in every theme.
//
//     auto* card = new ShareCardView(content, petPicture, catalog);   // under a LocalizedRoot
//     const std::string png = ShareImageExport::png(card, environment);

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Share/ShareCardContent.hpp"

#include <QImage>
#include <QWidget>

namespace roam::app {

class ShareCardBody;

class ShareCardView final : public QWidget {
  public:
    static constexpr int width = 480;
    static constexpr int inset = 28;
    static constexpr int spacing = 20;
    static constexpr int borderWidth = 3;

    // `pet`: the pet's resting frame at one pixel a sprite pixel; `catalog` for item art, icons, the
    // encounter picture and the postmark's traveller.
    ShareCardView(ShareCardContent content, QImage pet, CityCatalog catalog, QWidget* parent = nullptr);

    const ShareCardContent& content() const { return content_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    ShareCardContent content_;
    ShareCardBody* body_ = nullptr;
};

}  // namespace roam::app
