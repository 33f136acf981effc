#pragma once

// The sheet of every friend of the content, for snapshots: each friend's picture three times its size
// above its name in the sheet's language, three to a row in id order, on the raised surface colour. It
// reads only the content it is given and the theme, words and pets of the root it is drawn in.
//
//     Snapshots::render(new FriendSpritesSheet(catalog.friends()), {600, 300}, "friends-sprites-en-dark",
//                       folder, model);

#include "RoamCore/Records/Road/FriendContent.hpp"

#include <QWidget>

namespace roam::app {

class FriendSpritesSheet final : public QWidget {
  public:
    explicit FriendSpritesSheet(FriendContent friends, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    FriendContent friends_;
    bool built_ = false;
};

}  // namespace roam::app
