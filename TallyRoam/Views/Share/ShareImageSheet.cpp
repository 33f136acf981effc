// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Share/ShareImageSheet.hpp"

#include "RoamCore/Display/Share/ShareCardComposer.hpp"
#include "TallyRoam/Services/Enrichment/LetterEnrichment.hpp"
#include "TallyRoam/Views/Pixel/LinkButton.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/ShareCardView.hpp"
#include "TallyRoam/Views/Share/ShareCards.hpp"
#include "TallyRoam/Views/Share/ShareImageExport.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// The card's height depends on its content; whatever exceeds 400 points is reached by scrolling.
constexpr int previewHeight = 400;

// Merges several lambdas into one callable with an overload for each, so std::visit picks the
// branch by the type held. A source type that no branch accepts fails to compile.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace

std::optional<ShareCardContent> ShareImageSource::content(const AppModel& model, bool showMileage) const {
    if (!model.catalog())
        return std::nullopt;
    const CityCatalog& catalog = *model.catalog();
    const L10n l10n(model.language());
    const Calendar calendar = Calendar::current();
    // The context refers to l10n, catalog and calendar, so these must stay in scope until the
    // visit below has returned.
    const ShareCardComposer::Context context = shareCardContext(l10n, catalog, calendar);
    const std::string petName = model.petName();
    // std::visit needs the same return type from each branch, which is why the lambdas spell out
    // the optional where a composer call or a nullopt would not settle it.
    return std::visit(
        Overloaded{
            [&](const Letter& letter) -> std::optional<ShareCardContent> {
                // A view of the model's own letters, not a copy; without a journey it is empty,
                // and the letter can still be composed.
                const std::span<const Letter> letters =
                    model.state() ? std::span<const Letter>(model.state()->letters) : std::span<const Letter>();
                return ShareCardComposer::letter(
                    {.letter = letter,
                     .now = model.now(),
                     .petName = petName,
                     .letters = letters,
                     .photo = LetterEnrichment::photoURL(letter, model.dataDirectory()),
                     .encounterImageDirectory = model.dataDirectory() / "encounter-art",
                     .showMileage = showMileage},
                    context);
            },
            [&](const StrayReply& reply) { return ShareCardComposer::strayReply(reply.letter, context); },
            [&](const StrayReceipt& receipt) -> std::optional<ShareCardContent> {
                return ShareCardComposer::strayReceipt(receipt.receipt, context);
            },
            [&](const Passport& passport) -> std::optional<ShareCardContent> {
                // The passport brings its own journey in the source, whereas the journal below
                // reads the model's and therefore has to give up when there is none.
                return ShareCardComposer::passport(
                    {.journey = passport.journey, .now = model.now(), .petName = petName, .showMileage = showMileage},
                    context);
            },
            [&](const Journal& journal) -> std::optional<ShareCardContent> {
                if (!model.state())
                    return std::nullopt;
                return ShareCardComposer::journal({.month = journal.month,
                                                   .journey = *model.state(),
                                                   .care = model.care() ? &*model.care() : nullptr,
                                                   .now = model.now(),
                                                   .petName = petName,
                                                   .showMileage = showMileage},
                                                  context);
            },
            [&](const Moment&) -> std::optional<ShareCardContent> { return std::nullopt; },
        },
        value);
}

// Builds one of two layouts: a moment's finished card without a header, or a composed card with
// header, scrolling preview and privacy note. If there is nothing to share, construction stops
// after the header, so methods that can run later test the label and button row pointers before
// using them.
ShareImageSheet::ShareImageSheet(ShareImageSource source, AppModel* model, std::function<void()> closeWindow,
                                 QWidget* parent)
    : QWidget(parent), source_(std::move(source)), model_(model), closeWindow_(std::move(closeWindow)) {
    setObjectName(QStringLiteral("share.sheet"));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);

    // A moment already carries its finished content, and ShareImageSource::content returns nothing
    // for it, so composing and the checks on the result are skipped.
    const bool moment = source_.isMoment();
    if (!moment) {
        auto* header = new QHBoxLayout;
        header->addWidget(new PixelLabel(PixelLabel::key("share.action"), {.token = ThemeToken::text, .points = 24}));
        header->addStretch(1);
        auto* close = new PixelButton("share.close");
        close->setObjectName(QStringLiteral("share.close"));
        connect(close, &QAbstractButton::clicked, this, &ShareImageSheet::dismissed);
        header->addWidget(close);
        close_ = close;
        column->addLayout(header);
        // This has to come before the check below, which in turn lets the code further down
        // dereference content_ without testing it again.
        compose();
        if (!content_ || !model_ || !model_->catalog() || !model_->state())
            return;  // nothing to share: the header alone
        pet_ = shareCardPet(*model_);
    }

    const bool showsPrivacy = !moment;
    // The order of the conditions matters: for a moment content_ was not composed, and
    // showsPrivacy being false stops the evaluation before it is dereferenced. Encounter cards and
    // stray postmarks get no mileage switch.
    const bool showsMileage = showsPrivacy && !content_->encounter && !content_->strayPostmark;
    if (showsPrivacy) {
        scroll_ = new PixelScrollArea;
        scroll_->setObjectName(QStringLiteral("share.preview"));
        scroll_->setAccessibleName(QString::fromStdString(environmentOf(this).l10n()("share.preview")));
        scroll_->setFixedSize(480, previewHeight);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setWidgetResizable(true);
        column->addWidget(scroll_);
        showCard();
        if (showsMileage) {
            mileage_ = new PixelToggle("share.showMileage");
            mileage_->setObjectName(QStringLiteral("share.showMileage"));
            connect(mileage_, &QAbstractButton::toggled, this, &ShareImageSheet::setMileage);
            column->addWidget(mileage_);
        }
        privacy_ = new PixelLabel(PixelLabel::key("share.privacy"), {.token = ThemeToken::textMuted, .wraps = true});
        column->addWidget(privacy_);
    } else {
        card_ = new MomentShareCardView(std::get<ShareImageSource::Moment>(source_.value).content);
        card_->setAccessibleName(QString::fromStdString(environmentOf(this).l10n()("share.preview")));
        column->addWidget(card_, 0, Qt::AlignLeft);
    }

    error_label_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::quotaLowText, .wraps = true});
    error_label_->setObjectName(QStringLiteral("share.error"));
    column->addWidget(error_label_);
    auto* buttons = new QHBoxLayout;
    save_ = new PixelButton("share.save");
    save_->setObjectName(QStringLiteral("share.save"));
    copy_ = new PixelButton("share.copy");
    copy_->setObjectName(QStringLiteral("share.copy"));
    connect(save_, &QAbstractButton::clicked, this, &ShareImageSheet::save);
    connect(copy_, &QAbstractButton::clicked, this, &ShareImageSheet::copy);
    buttons->addWidget(save_);
    buttons->addWidget(copy_);
    copiedLabel_ = new PixelLabel(PixelLabel::key("share.copied"), {.token = ThemeToken::textMuted});
    copiedLabel_->setObjectName(QStringLiteral("share.copied"));
    buttons->addWidget(copiedLabel_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    buttonRow_ = buttons;
    // The constructor stored the callback before the button row existed. Now that the row is
    // there, the callback is moved into the parameter and back into the member, and its button is
    // added on the way.
    if (closeWindow_)
        setCloseWindow(std::move(closeWindow_));
    // Hides the error and copied labels, which were added to the layout without regard to whether
    // they apply.
    showState();
}

void ShareImageSheet::setCloseWindow(std::function<void()> closeWindow) {
    closeWindow_ = std::move(closeWindow);
    // The callback is kept even when no button can be added, so Escape still uses it on a sheet
    // that shows the header alone.
    if (!closeWindow_ || buttonRow_ == nullptr)
        return;
    // A second call adds no second button. The existing one reads closeWindow_ at the moment of
    // the click, so it runs the new callback.
    if (findChild<QAbstractButton*>(QStringLiteral("share.windowClose")) != nullptr)
        return;
    auto* close = new PixelButton("share.close");
    close->setObjectName(QStringLiteral("share.windowClose"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (closeWindow_)
            closeWindow_();
    });
    buttonRow_->addWidget(close);
    close_ = close;
}

void ShareImageSheet::compose() {
    // Reads showMileage_, so a change of the switch must be stored before this is called.
    content_ = model_ ? source_.content(*model_, showMileage_) : std::nullopt;
}

void ShareImageSheet::showCard() {
    if (!content_ || !model_ || !model_->catalog())
        return;
    // card_ is pointed at the new card before setWidget deletes the former one, so the member is
    // not left dangling.
    card_ = new ShareCardView(*content_, pet_, *model_->catalog());
    card_->setAccessibleName(QString::fromStdString(environmentOf(this).l10n()("share.preview")));
    card_->resize(ShareCardView::width, card_->heightForWidth(ShareCardView::width));
    scroll_->setWidget(card_);  // the former card goes with it
    // Sized once more because the scroll area resizes its widget when it takes it over, and the
    // card's height can differ once it sits inside the sheet.
    card_->resize(ShareCardView::width, card_->heightForWidth(ShareCardView::width));
}

void ShareImageSheet::setMileage(bool on) {
    showMileage_ = on;
    // The clipboard may still hold the picture made with the other mileage setting, so the note
    // that it was copied no longer fits the card shown. An earlier error is dropped for the same
    // reason.
    copied_ = false;
    error_ = nullptr;
    compose();
    showCard();
    showState();
}

QString ShareImageSheet::errorText() const {
    // isHidden() asks whether the label itself was hidden, not whether it is on screen, so the
    // text can be read even while the window is not shown.
    return error_label_ == nullptr || error_label_->isHidden() ? QString() : error_label_->shownText();
}

// Draws a fresh card for each call and leaves the preview alone, because the export consumes the
// widget it is given. Throws when nothing can be composed; save() and copy() turn that into the
// error line.
std::string ShareImageSheet::png() const {
    const ViewEnvironment environment = model_ ? model_->viewEnvironment() : environmentOf(this);
    if (source_.isMoment())
        return ShareImageExport::png(
            new MomentShareCardView(std::get<ShareImageSource::Moment>(source_.value).content), environment);
    // Composed again, so the picture holds the journey and the language of this very moment.
    const std::optional<ShareCardContent> content = model_ ? source_.content(*model_, showMileage_) : std::nullopt;
    // Without a model content is empty, so the first test ends the condition before model_ is
    // dereferenced.
    if (!content || !model_->catalog())
        throw ShareImageExport::Error(ShareImageExport::Failure::rendering);
    // The pet is the picture taken when the sheet was built; the content and the environment are
    // the parts read anew.
    return shareCardPng(*content, pet_, *model_->catalog(), environment);
}

void ShareImageSheet::save() {
    // The suggested name comes from the content composed for the preview, not from the one png()
    // composes again.
    const std::string filename = source_.isMoment()
                                     ? std::get<ShareImageSource::Moment>(source_.value).content.filename
                                     : (content_ ? content_->filename : std::string());
    try {
        // The picture is made before the file chooser opens, so a rendering failure is reported
        // without first asking for a place.
        const std::string bytes = png();
        ShareImageExport::save(bytes, filename, environmentOf(this).l10n(), window());
        // Also reached when the chooser is cancelled, since that returns normally; an older error
        // then disappears.
        error_ = nullptr;
    } catch (...) {
        // Kept instead of passed on, because an exception must not travel out of a slot into Qt's
        // event loop. showState() turns it into words.
        error_ = std::current_exception();
    }
    showState();
}

void ShareImageSheet::copy() {
    try {
        ShareImageExport::copy(png());
        // Set after the export has read the bytes back from the clipboard, so a refused copy does
        // not turn the note on.
        copied_ = true;
        error_ = nullptr;
    } catch (...) {
        error_ = std::current_exception();
    }
    showState();
}

// Brings both labels in line with error_ and copied_. Methods that change either field call this
// last.
void ShareImageSheet::showState() {
    if (error_label_ != nullptr) {
        std::string message;
        if (error_) {
            const L10n l10n = environmentOf(this).l10n();
            try {
                // Rethrowing is how the stored exception gets sorted by type.
                // ShareImageExport::Error derives from std::exception, so its handler has to stand
                // first; a SaveError goes on to the second one.
                std::rethrow_exception(error_);
            } catch (const ShareImageExport::Error&) {
                message = l10n("share.failed");
            } catch (const std::exception& other) {
                message = l10n.error(other);
            } catch (...) {
                message = l10n("error.unknown");
            }
        }
        error_label_->setContent(PixelLabel::text(message));
        // With no error the message is empty and the label is hidden, so it takes no room in the
        // layout.
        error_label_->setVisible(!message.empty());
    }
    if (copiedLabel_ != nullptr)
        copiedLabel_->setVisible(copied_);
}

void ShareImageSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // A window's own callback takes precedence; otherwise the signal lets the presenting
        // dialog close itself. Returning without the base call leaves the key event accepted, so a
        // surrounding QDialog does not handle Escape a second time.
        if (closeWindow_)
            closeWindow_();
        else
            emit dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Wraps a fixed source in a maker, so both constructors share one path. The maker returns a copy,
// which keeps the original for further presses.
ShareImageButton::ShareImageButton(ShareImageSource source, AppModel* model, std::string titleKey,
                                   ThemeToken token, QWidget* parent)
    : ShareImageButton([source = std::move(source)] { return std::optional(source); }, model,
                       std::move(titleKey), token, parent) {}

// The maker is stored and not called until the button is pressed, so the sheet gets the source as
// it is at that moment.
ShareImageButton::ShareImageButton(SourceMaker source, AppModel* model, std::string titleKey, ThemeToken token,
                                   QWidget* parent)
    : QWidget(parent), source_(std::move(source)), model_(model), titleKey_(std::move(titleKey)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new LinkButton(token);
    button_->setObjectName(QStringLiteral("share.button"));
    connect(button_, &QAbstractButton::clicked, this, &ShareImageButton::present);
    layout->addWidget(button_, 0, Qt::AlignLeft);
    layout->addStretch(1);
    retitle();
}

ShareImageSheet* ShareImageButton::sheet() const {
    // The search is recursive, which it needs to be: the sheet sits inside a LocalizedRoot and is
    // no direct child of the dialog.
    return dialog_ ? dialog_->findChild<ShareImageSheet*>() : nullptr;
}

void ShareImageButton::present() {
    // While a dialog is up, another press does nothing.
    if (!model_ || dialog_)
        return;
    // The maker may return nothing, in which case no dialog is created.
    std::optional<ShareImageSource> source = source_();
    if (!source)
        return;
    auto* dialog = new QDialog(window());
    // Closing frees the dialog, and with it the root and the sheet it owns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QString::fromStdString(environmentOf(this).l10n()("share.action")));
    // No close callback is passed, so the header's button and Escape both emit dismissed(), which
    // is connected to the dialog's reject() below.
    auto* sheet = new ShareImageSheet(std::move(*source), model_.data());
    auto* root = new LocalizedRoot(model_.data(), sheet);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog keeps to the size of its content, so it grows or shrinks as the error line comes
    // and goes, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(root);
    connect(sheet, &ShareImageSheet::dismissed, dialog, &QDialog::reject);
    dialog_ = dialog;
    // open() returns at once instead of running a nested event loop, so the dialog has to live on
    // the heap beyond this call.
    dialog->open();
}

void ShareImageButton::retitle() {
    button_->setLinkText(QString::fromStdString(environmentOf(this).l10n()(titleKey_)));
}

void ShareImageButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retitle();
}

void ShareImageButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The environment is looked up from the widget's place in the tree, which can change between
    // construction and showing, so the title is fetched again.
    retitle();
}

}  // namespace roam::app
