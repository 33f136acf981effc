// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Moments/PetFormsPage.hpp"

#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Pairs a column of buttons with the one sheet they select. A click reaches `choose`, which stores
// the choice, restyles the buttons through `label` and puts a newly built sheet in the scroll
// area. The list here sets the button order, and `label` relies on it: button i belongs to entry
// i. Sheets are built on demand from the model's catalog, so only the chosen one is kept.
const std::vector<PetFormsPage::Sheet>& sheets() {
    static const std::vector<PetFormsPage::Sheet> all = [] {
        std::vector<PetFormsPage::Sheet> list(PetFormsOverview::allModes.begin(),
                                              PetFormsOverview::allModes.end());
        list.push_back(std::nullopt);
        return list;
    }();
    return all;
}

constexpr int sideWidth = 220;  // room for the longest title on one line

HomeButton::Style buttonStyle(bool chosen) {
    return {.text = chosen ? ThemeToken::companionOnFill : ThemeToken::text,
            .fill = chosen ? std::optional(ThemeToken::companionFill) : std::nullopt,
            .border = ThemeToken::border,
            .padding = 8,
            .stretches = true};
}

std::string_view titleKey(const PetFormsPage::Sheet& sheet) {
    return sheet ? PetFormsOverview::titleKey(*sheet) : "snapshot.petOutfits";
}

}  // namespace

PetFormsPage::PetFormsPage(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    // The sheets' buttons down the leading side, their titles wrapping, the sheet beside them.
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(12, 12, 12, 12);
    page->setSpacing(12);
    auto* list = new QVBoxLayout;
    list->setSpacing(8);
    for (const Sheet& sheet : sheets()) {
        auto* button = new HomeButton(buttonStyle(false));
        button->setObjectName(
            QString::fromUtf8(titleKey(sheet).data(), static_cast<int>(titleKey(sheet).size())));
        button->setFixedWidth(sideWidth);
        // The lambda keeps its own copy of the entry, so each button goes on selecting the sheet
        // it was made for.
        connect(button, &QAbstractButton::clicked, this, [this, sheet] { choose(sheet); });
        buttons_.push_back(button);
        list->addWidget(button);
    }
    list->addStretch(1);
    page->addLayout(list);
    scroll_ = new PixelScrollArea;
    scroll_->setWidgetResizable(true);
    page->addWidget(scroll_, 1);
    label();
    choose(chosen_);
}

void PetFormsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Labelled for the window it is shown in.
    label();
}

void PetFormsPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only the buttons are handled here: Qt passes the language change on to child widgets, and
    // the sheet rebuilds itself.
    if (event->type() == QEvent::LanguageChange)
        label();
}

void PetFormsPage::label() {
    const L10n l10n = environmentOf(this).l10n();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // Two empty optionals compare equal, so this test also marks the outfits button, whose
        // entry is none.
        buttons_[i]->setStyle(buttonStyle(sheets()[i] == chosen_));
        buttons_[i]->setLabel(l10n(titleKey(sheets()[i])));
    }
}

void PetFormsPage::choose(Sheet sheet) {
    chosen_ = sheet;
    label();
    // Cleared first because `setWidget` below deletes the old sheet. Without a model or a catalog
    // the pointer stays null and a blank widget takes the sheet's place.
    sheet_ = nullptr;
    if (model_ && model_->catalog()) {
        if (sheet)
            sheet_ = new PetFormsOverview(model_->catalog()->pets(), *sheet);
        else
            sheet_ = new PetOutfitsOverview(*model_->catalog(), PetFrame::rest, false);
    }
    // The scroll area deletes the sheet it showed before.
    scroll_->setWidget(sheet_ ? sheet_ : new QWidget);
}

}  // namespace roam::app
