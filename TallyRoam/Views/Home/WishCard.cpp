// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Home/WishCard.hpp"

#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "TallyRoam/Flows/Wishes/WishFlows.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

namespace roam::app {

WishCard::WishCard(AppModel* model, QWidget* parent)
    : HomeCard(parent),
      model_(model),
      wishes_(model ? std::make_unique<WishFlows>(*model, WishEngine::RemoteResolver{},
                                                  [m = QPointer<AppModel>(model)] { return m->now(); })
                    : nullptr) {
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new PixelLabel(PixelLabel::key("wish.title")));
    header->addStretch(1);
    header->addWidget(new PixelLabel(PixelLabel::key("wish.optional"), {.token = ThemeToken::textMuted}));
    column()->addLayout(header);

    field_ = new QLineEdit;
    field_->setFont(PixelFont::font(12));
    field_->setMaxLength(static_cast<int>(WishEngine::characterLimit));
    field_->setFrame(false);
    field_->setTextMargins(10, 10, 10, 10);
    add(field_);
    connect(field_, &QLineEdit::textEdited, this, &WishCard::refresh);
    connect(field_, &QLineEdit::returnPressed, this, &WishCard::submit);

    actions_ = new QWidget;
    auto* row = new QHBoxLayout(actions_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    count_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::textMuted});
    saving_ = new PixelLabel(PixelLabel::key("wish.saving"), {.token = ThemeToken::textMuted});
    discard_ = new HomeButton(
        {.text = ThemeToken::text, .fill = ThemeToken::surface, .border = ThemeToken::border, .padding = 6});
    save_ = new HomeButton({.text = ThemeToken::actionText,
                            .fill = ThemeToken::actionFill,
                            .border = ThemeToken::border,
                            .padding = 6});
    row->addWidget(count_);
    row->addStretch(1);
    row->addWidget(saving_);
    row->addWidget(discard_);
    row->addWidget(save_);
    add(actions_);
    connect(discard_, &QAbstractButton::clicked, this, &WishCard::discard);
    connect(save_, &QAbstractButton::clicked, this, &WishCard::submit);

    answer_ = new PixelLabel(PixelLabel::text(""), {.wraps = true});
    add(answer_);
    add(new PixelLabel(PixelLabel::key("wish.hint"), {.token = ThemeToken::textMuted, .wraps = true}));
    add(new PixelLabel(PixelLabel::key("wish.privacy"), {.token = ThemeToken::textMuted, .wraps = true}));

    if (model_) {
        for (auto signal : {&AppModel::careChanged, &AppModel::isSavingWishChanged,
                            &AppModel::wishReplyChanged, &AppModel::catalogChanged})
            connect(model_, signal, this, &WishCard::refresh);
        if (model_->care() && model_->care()->wish)
            field_->setText(QString::fromStdString(*model_->care()->wish));
    }
    refresh();
}

WishCard::~WishCard() = default;

bool WishCard::hasUnsavedChanges() const {
    if (!model_ || !model_->care())
        return false;
    return field_->text().trimmed().toStdString() != model_->care()->wish.value_or("");
}

void WishCard::submit() {
    if (!wishes_ || !hasUnsavedChanges() || model_->isSavingWish())
        return;
    wishes_->setWish(field_->text().toStdString(), [self = QPointer<WishCard>(this)](bool ok) {
        if (self) {
            self->refresh();
            emit self->saved(ok);
        }
    });
    refresh();
}

void WishCard::discard() {
    if (!model_ || !model_->care())
        return;
    field_->setText(QString::fromStdString(model_->care()->wish.value_or("")));
    refresh();
}

void WishCard::showEvent(QShowEvent* event) {
    HomeCard::showEvent(event);
    refresh();  // the window's language and theme are known once shown
}

void WishCard::changeEvent(QEvent* event) {
    HomeCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void WishCard::refresh() {
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    field_->setPlaceholderText(QString::fromStdString(l10n("wish.placeholder")));
    field_->setAccessibleName(QString::fromStdString(l10n("wish.title")));
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, ThemeColors::color(environment.theme, ThemeToken::background));
    palette.setColor(QPalette::Text, ThemeColors::color(environment.theme, ThemeToken::text));
    palette.setColor(QPalette::PlaceholderText, ThemeColors::color(environment.theme, ThemeToken::textMuted));
    field_->setPalette(palette);
    field_->setAutoFillBackground(true);

    const bool saving = model_ && model_->isSavingWish();
    const bool unsaved = hasUnsavedChanges();
    field_->setEnabled(!saving);
    actions_->setVisible(saving || unsaved || field_->hasFocus());
    count_->setContent(PixelLabel::text(l10n("wish.count", static_cast<std::int64_t>(field_->text().size()),
                                             static_cast<std::int64_t>(WishEngine::characterLimit))));
    saving_->setVisible(saving);
    discard_->setVisible(!saving && unsaved);
    save_->setVisible(!saving && unsaved);
    discard_->setLabel(l10n("wish.discard"));
    save_->setLabel(l10n("wish.save"));

    std::string answer;
    if (model_ && model_->care() && model_->care()->wish && model_->wishReply()) {
        switch (*model_->wishReply()) {
            case WishReply::matched:
                answer = l10n("wish.reply.matched");
                break;
            case WishReply::unmatched:
                answer = l10n("wish.reply.unmatched");
                break;
            case WishReply::directionChanged:
                answer = l10n("wish.reply.directionChanged");
                break;
        }
    }
    answer_->setContent(PixelLabel::text(answer));
    answer_->setVisible(!answer.empty());
}

}  // namespace roam::app
