// The core's headers first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Moments/MomentShareSheet.hpp"

#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "TallyRoam/Views/Share/SaveDialog.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Builds a share card over a copy and a save button and carries out both actions. Each action
// renders the picture anew from the card's content, so the clipboard and the file start from the
// same data, and each reports through the one status label. Saving first asks
// `options_.chooseFile` for a target; the constructor puts the save dialog there when the caller
// gave none, so `save` can call it without a check.
std::optional<std::filesystem::path> askForFile(QWidget* parent, const std::string& suggested) {
    return SaveDialog::ask(parent, environmentOf(parent).l10n()("share.moment.saveTitle"), suggested);
}

}  // namespace

MomentShareSheet::MomentShareSheet(MomentShareCardContent content, Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    if (!options_.chooseFile)
        options_.chooseFile = askForFile;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    card_ = new MomentShareCardView(std::move(content));
    column->addWidget(card_, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    copy_ = new PixelButton("share.moment.copy");
    copy_->setObjectName("share.moment.copy");
    save_ = new PixelButton("share.moment.save");
    save_->setObjectName("share.moment.save");
    connect(copy_, &QAbstractButton::clicked, this, &MomentShareSheet::copy);
    connect(save_, &QAbstractButton::clicked, this, &MomentShareSheet::save);
    buttons->addWidget(copy_);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Empty until a copy or save reports something; wrapping lets a long file name run over
    // several lines.
    status_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::textMuted, .wraps = true});
    column->addWidget(status_);
}

QString MomentShareSheet::status() const {
    return status_->shownText();
}

void MomentShareSheet::copy() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setImage(MomentShareCardView::picture(card_->content()));
        status_->setContent(PixelLabel::key("share.moment.copied"));
    }
}

void MomentShareSheet::save() {
    const std::optional<std::filesystem::path> target = options_.chooseFile(this, card_->content().filename);
    // No target means the user cancelled: nothing is written and the status line keeps its earlier
    // message.
    if (!target)
        return;
    const L10n l10n = environmentOf(this).l10n();
    // The file name is already filled into this message, so it is set as text, while the fixed
    // messages are set by key. Only the last path component is shown: `/a/b/card.png` reads as
    // `card.png`.
    if (PngExport::write(MomentShareCardView::picture(card_->content()), *target))
        status_->setContent(PixelLabel::text(l10n("share.moment.saved", target->filename().string())));
    else
        status_->setContent(PixelLabel::key("share.moment.saveFailed"));
}

}  // namespace roam::app
