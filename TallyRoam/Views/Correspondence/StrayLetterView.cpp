// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Correspondence/StrayLetterView.hpp"

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/StrayText.hpp"
#include "RoamCore/Support/Text.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Views/Correspondence/PenPalView.hpp"
#include "TallyRoam/Views/Correspondence/StrayTravelerPostmark.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace roam::app {

namespace {

constexpr int outerPadding = 12;

// The paper card the letter is written on: paper under a 3-pixel border.
class LetterCard final : public QWidget {
  public:
    LetterCard() { setMaximumWidth(420); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const AppTheme& theme = environmentOf(this).theme;
        painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::paper));
        PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::paperBorder), 3);
    }
};

// The scroll area's content, on the raised surface (the scroll area itself paints the window's
// background).
class RaisedSurface final : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeColors::color(environmentOf(this).theme, ThemeToken::surfaceRaised));
    }
};

// "Sent on", in a bordered box tilted a little to the left, as a rubber stamp lands.
class ForwardedStamp final : public QWidget {
  public:
    explicit ForwardedStamp(QString text) : text_(std::move(text)) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(PixelFont::font(12));
        const QSize box = boxSize();
        // Room for the corners once tilted.
        return {box.width() + 6, box.height() + metrics.height() / 2 + 6};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const AppTheme& theme = environmentOf(this).theme;
        const QColor ink = ThemeColors::color(theme, ThemeToken::paperCompanionText);
        const QSize box = boxSize();
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(-6);
        const QRect bounds(-box.width() / 2, -box.height() / 2, box.width(), box.height());
        PixelBorder::paint(painter, bounds, theme, ink, 2);
        painter.setFont(PixelFont::font(12));
        painter.setPen(ink);
        painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, PixelFont::drawnText(text_));
    }

  private:
    QSize boxSize() const {
        const QFontMetrics metrics(PixelFont::font(12));
        return {metrics.horizontalAdvance(PixelFont::drawnText(text_)) + 2 * (6 + 2),
                metrics.height() + 2 * (6 + 2)};
    }
    QString text_;
};

// Words that came from another user, as plain text whatever the journey file holds: no controls, no
// bidirectional overrides that could turn the rest of the line around.
std::string strayWords(const LocalizedText& texts, const L10n& l10n, std::size_t cap) {
    return StrayText::plain(LetterComposer::localized(texts, l10n).value_or(""), cap);
}

// Who wrote or should read the letter, in another user's words: isolated inside our line about them.
std::string strayName(const LocalizedText& texts, const L10n& l10n) {
    return text::isolated(strayWords(texts, l10n, StrayText::nameCap));
}

HomeButton* action(const std::string& label) {
    auto* button = new HomeButton({.text = ThemeToken::text,
                                   .fill = ThemeToken::surface,
                                   .border = ThemeToken::border,
                                   .padding = 10,
                                   .stretches = true});
    button->setLabel(label);
    button->setMaximumWidth(280);
    return button;
}

// `widget` centred in a row, as wide as the row allows up to its own maximum; unlike an aligned item it
// keeps its height for the width it gets, so wrapped lines are never cut.
QHBoxLayout* centred(QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(0);
    row->addWidget(widget, 1);
    row->addStretch(0);
    return row;
}

}  // namespace

StrayLetterView::StrayLetterView(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(outerPadding + 2, outerPadding + 2, outerPadding + 2, outerPadding + 2);
    scroll_ = new PixelScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll_);
    if (model_)
        for (auto signal : {&AppModel::presentedStrayLetterChanged, &AppModel::catalogChanged,
                            &AppModel::viewEnvironmentChanged})
            connect(model_, signal, this, &StrayLetterView::refresh);
    refresh();
}

void StrayLetterView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppTheme& theme = environmentOf(this).theme;
    const QRect area = rect().adjusted(outerPadding, outerPadding, -outerPadding, -outerPadding);
    painter.fillRect(area, ThemeColors::color(theme, ThemeToken::surfaceRaised));
    PixelBorder::paint(painter, area, theme, ThemeColors::color(theme, ThemeToken::border), 2);
}

// Made before it joins a window, it reads the window's theme and language once it shows.
void StrayLetterView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const ViewEnvironment& now = environmentOf(this); shownWith_ != std::pair(now.theme, now.language))
        refresh();
    // Chinese prose measured before the page was on screen can come out a line short: measure again.
    QTimer::singleShot(0, this, [this] {
        for (PaperText* text : {text_, hint_})
            if (text != nullptr)
                text->updateGeometry();
    });
}

void StrayLetterView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void StrayLetterView::clear() {
    // Built anew on every change; the old content may hold the button being clicked, so it goes later.
    if (QWidget* old = scroll_->takeWidget())
        old->deleteLater();
    auto* content = new RaisedSurface;
    content->setMinimumHeight(440);
    stack_ = new QVBoxLayout(content);
    stack_->setContentsMargins(24, 24, 24, 24);
    stack_->setSpacing(20);
    scroll_->setWidget(content);
    card_ = nullptr;
    addressee_ = nullptr;
    senderLine_ = nullptr;
    postmark_ = nullptr;
    text_ = nullptr;
    stamp_ = nullptr;
    hint_ = nullptr;
    forward_ = nullptr;
    later_ = nullptr;
    back_ = nullptr;
    penPalStart_ = nullptr;
}

void StrayLetterView::refresh() {
    shownWith_ = std::pair(environmentOf(this).theme, environmentOf(this).language);
    clear();
    stack_->addSpacing(24);
    stack_->addStretch(1);
    if (model_ && model_->presentedStrayLetter() && model_->catalog())
        build(*model_->presentedStrayLetter(), *model_->catalog());
    stack_->addStretch(1);
    stack_->addSpacing(24);
    update();
}

void StrayLetterView::build(const StrayLetter& letter, const CityCatalog& catalog) {
    const L10n l10n = environmentOf(this).l10n();
    const bool forwarded = letter.forwardedDate.has_value();
    stack_->addWidget(new PixelLabel(PixelLabel::key("stray.title"),
                                     {.points = 24, .wraps = true, .alignment = Qt::AlignCenter}));

    card_ = new LetterCard;
    auto* rows = new QVBoxLayout(card_);
    rows->setContentsMargins(14 + 3, 14 + 3, 14 + 3, 14 + 3);
    rows->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    auto* envelope = new PixelArtView({.frames = {Sprites::strayEnvelope(catalog.pets())}, .scale = 6});
    envelope->setFixedSize(72, 54);
    top->addWidget(envelope, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addStretch(1);
    if (forwarded) {
        stamp_ = new ForwardedStamp(QString::fromStdString(l10n("stray.forwardedStamp")));
        top->addWidget(stamp_, 0, Qt::AlignTop);
    }
    rows->addLayout(top);
    addressee_ = new PixelLabel(PixelLabel::text(l10n("stray.addressee", strayName(letter.addressee, l10n))),
                                {.token = ThemeToken::paperText, .wraps = true});
    rows->addWidget(addressee_);
    if (std::optional<StrayTravelerPostmark> sender = StrayTravelerPostmark::sender(letter, l10n)) {
        postmark_ = new StrayTravelerPostmarkView(std::move(*sender), catalog.pets());
        rows->addWidget(postmark_);
    } else {
        senderLine_ = new PixelLabel(PixelLabel::text(l10n("stray.sender", strayName(letter.sender, l10n))),
                                     {.token = ThemeToken::paperMuted, .wraps = true});
        rows->addWidget(senderLine_);
    }
    rows->addWidget(new PaperRule);
    text_ = new PaperText(strayWords(letter.envelope, l10n, StrayText::textCap),
                          {.font = PaperText::bodyFont(), .lineSpacing = 4});
    rows->addWidget(text_);
    stack_->addLayout(centred(card_));

    // Laid out line by line, so Chinese drawn from a fallback font keeps its own line height.
    hint_ =
        new PaperText(l10n(forwarded ? "stray.forwarded" : "stray.hint"), {.font = PixelFont::font(12),
                                                                           .colour = ThemeToken::textMuted,
                                                                           .alignment = Qt::AlignHCenter,
                                                                           .lineSpacing = 4});
    hint_->setMaximumWidth(420);
    stack_->addLayout(centred(hint_));

    const auto home = [this] { model_->navigate(MainTab::home); };
    if (!forwarded) {
        forward_ = action(l10n("stray.forward"));
        connect(forward_, &QAbstractButton::clicked, this,
                [this] { HomeFlows(*model_, [m = model_] { return m->now(); }).forwardStrayLetter(); });
        stack_->addLayout(centred(forward_));
        later_ = new HomeButton({.text = ThemeToken::textMuted});
        later_->setLabel(l10n("stray.later"));
        connect(later_, &QAbstractButton::clicked, this, home);
        stack_->addWidget(later_, 0, Qt::AlignHCenter);
    } else {
        // The writer may become a pen pal: the invitation follows the model on its own.
        penPalStart_ = new PenPalStartAction(letter, model_, ThemeToken::text);
        penPalStart_->setMaximumWidth(420);
        stack_->addLayout(centred(penPalStart_));
        back_ = action(l10n("stray.back"));
        connect(back_, &QAbstractButton::clicked, this, home);
        stack_->addLayout(centred(back_));
    }
}

}  // namespace roam::app
