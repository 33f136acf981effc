#pragma once

// A part of the letter page that fills a column of its own from the window's environment: filled again
// when the language or theme changes and when it first shows under a root other than the one it was
// made for (views are often made before they are placed). It adds no frame, padding or background:
// its pieces sit as the page's own parts would.
//
//     class PortholeView final : public PaperSection {
//         void fill(PaperColumn* column, const ViewEnvironment& environment) override { … }
//     };

#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Model/ViewRoot.hpp"

#include <QWidget>

namespace roam::app {

class PaperColumn;

class PaperSection : public QWidget {
    Q_OBJECT

  public:
    explicit PaperSection(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    // Fills the empty column; called again on every rebuild.
    virtual void fill(PaperColumn* column, const ViewEnvironment& environment) = 0;
    // Fills the section again now.
    void rebuild();
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* content_ = nullptr;
    Language builtFor_ = Language::en;
    AppTheme themeBuiltFor_;
    bool builtWithPets_ = false;
};

}  // namespace roam::app
