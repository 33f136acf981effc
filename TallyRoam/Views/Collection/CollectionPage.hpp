#pragma once

// What the collection's pages share: a page made anew from the model whenever what it shows may have
// changed (the journey, the care state, the catalog, the save store's lock, the clock, the language,
// the theme, whose colours pictures take when they are made) while it shows, and when it shows again
// after a change while hidden; the clock only counts when it delivered a letter,
// and the row that shares its width equally between a grid and the card of its selection.
//
//     class BagCollectionView final : public CollectionPage {
//         QWidget* build(AppModel& model, const L10n& l10n) override;   // the page's content, or none
//     };

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"

#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace roam::app {

class CollectionPage : public QWidget {
    Q_OBJECT

  public:
    explicit CollectionPage(AppModel* model, QWidget* parent = nullptr);

  protected:
    // The content for the model as it is now; none shows nothing. Called with the page's own language.
    virtual QWidget* build(AppModel& model, const L10n& l10n) = 0;
    // Makes the content anew. The old content is removed at once and deleted later, so a button of it
    // may rebuild the page from its own click.
    void rebuild();
    AppModel* model() const { return model_; }

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void follow();
    std::size_t delivered() const;

    QPointer<AppModel> model_;
    QWidget* content_ = nullptr;
    Language builtFor_ = Language::en;
    AppTheme builtTheme_;
    bool stale_ = false;         // what it shows changed while the page was hidden
    std::size_t delivered_ = 0;  // the letters delivered when it was built
};

// Its widgets side by side in equal widths, `spacing` apart, tops aligned, each as tall as it needs
// for its width (a widget that expands vertically takes the row's height).
class EqualRow final : public ItemListLayout {
  public:
    explicit EqualRow(int spacing, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSize() const override;

  protected:
    int place(const QRect& rect, bool apply) const override;

  private:
    int gap_;
};

}  // namespace roam::app
