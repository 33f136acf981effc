// The core's headers (through the environment) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <algorithm>

#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Recovery/SaveRecoveryView.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Upper limit of the page width in pixels, margins included: with 32 on either side, the blocks
// get at most 836.
constexpr int widest = 900;

// The label has no parent yet; the layout or card it is added to takes it over.
PixelLabel* text(std::string shown, ThemeToken token = ThemeToken::text, int points = 12) {
    return new PixelLabel(PixelLabel::text(std::move(shown)), {.token = token, .points = points, .wraps = true});
}

// A path may break after any separator: a long file name would otherwise run out of its block.
std::string breakable(const std::string& path) {
    // Puts a zero-width space after each separator: "save-1.json" may then break after "-" and
    // after ".". The result is for display alone, since it no longer equals the path; object names
    // and the restore action use the original. Going byte by byte keeps UTF-8 intact, as the bytes
    // of a longer character never equal these ASCII ones.
    std::string shown;
    for (char c : path) {
        shown += c;
        if (c == '/' || c == '.' || c == '-' || c == '_')
            shown += "\u200B";
    }
    return shown;
}

// Lines the children up from the left at their own width; the closing stretch takes the rest.
QWidget* row(std::initializer_list<QWidget*> children) {
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    for (QWidget* child : children)
        line->addWidget(child, 0, Qt::AlignTop);
    line->addStretch();
    return holder;
}

}  // namespace

SaveRecoveryView::SaveRecoveryView(std::vector<SaveRecoveryIssue> issues, std::optional<AppError> error,
                                   Actions actions, QWidget* parent)
    : QWidget(parent), issues_(std::move(issues)), error_(std::move(error)), actions_(std::move(actions)) {
    // The layout must exist before rebuild(), which puts the content into this widget.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// One file from a newer version is enough to hold back the repairs of all the others: issueBlock()
// asks this for each block and then offers no restore, import, restart or retry, which leaves
// quitting.
bool SaveRecoveryView::needsUpdate() const {
    return std::any_of(issues_.begin(), issues_.end(),
                       [](const SaveRecoveryIssue& issue) { return issue.problem == SaveRecoveryIssue::Problem::tooNew; });
}

void SaveRecoveryView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void SaveRecoveryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Made before it had a window, the screen may have been worded in another language.
    if (environmentOf(this).language != builtLanguage_)
        rebuild();
}

// The key serves as both the text's key and the object name, so buttons for the same action in
// several blocks share a name. The connection belongs to this view and the callback holds its own
// copies of what it captured, so neither depends on the block that made the button.
FramedAction* SaveRecoveryView::action(const char* key, std::function<void()> perform) {
    auto* button = new FramedAction(environmentOf(this).l10n()(key),
                                    {.horizontal = 16, .vertical = 10, .fill = ThemeToken::background});
    button->setObjectName(key);
    // An action may rebuild this very screen, the button with it: old content goes with deleteLater.
    connect(button, &QAbstractButton::clicked, this, std::move(perform));
    return button;
}

// Makes the whole screen anew from issues_, error_ and confirmingRestart_ and swaps it in at the
// end. What must outlast a rebuild therefore has to be a member; a widget's own state is lost.
void SaveRecoveryView::rebuild() {
    // Recorded for showEvent(), which compares it with the language in force once the view is
    // shown.
    builtLanguage_ = environmentOf(this).language;
    const L10n l10n = environmentOf(this).l10n();
    auto* scroll = new PixelScrollArea;
    scroll->setObjectName("recoveryScroll");
    auto* page = new QWidget;
    page->setObjectName("recoveryPage");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The page grows with the scroll area up to this limit and stays at the left beyond it.
    page->setMaximumWidth(widest);

    column->addWidget(text(l10n("recovery.title"), ThemeToken::text, 24));
    column->addWidget(text(l10n("recovery.paused"), ThemeToken::textMuted));
    for (const SaveRecoveryIssue& issue : issues_)
        column->addWidget(issueBlock(issue));
    // The error of the whole screen, apart from the issues; without one there is no box.
    if (error_) {
        auto* box = new SettingsCard({.fill = std::nullopt, .border = ThemeToken::text, .inset = 16});
        box->setObjectName("recoveryError");
        PixelLabel* message = text(error_->message(l10n));
        message->setObjectName("recoveryErrorText");
        box->add(message);
        column->addWidget(box);
    }
    column->addWidget(row({action("action.quit", [this] {
        // Each callback is tested before its call, because calling an empty std::function throws.
        if (actions_.quit)
            actions_.quit();
    })}));

    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    swapContent(this, content_, scroll);
}

// Builds one issue's block: what is wrong, then the ways out that its problem allows. The block
// has no parent until rebuild() adds it to the column.
QWidget* SaveRecoveryView::issueBlock(const SaveRecoveryIssue& issue) {
    const L10n l10n = environmentOf(this).l10n();
    auto* block = new SettingsCard({.fill = ThemeToken::surfaceRaised, .inset = 20, .spacing = 16});
    block->setObjectName(QStringLiteral("issue-%1").arg(QString::fromUtf8(rawValue(issue.file).data())));
    const std::string name(rawValue(issue.file));
    using Problem = SaveRecoveryIssue::Problem;
    // A content problem is not about a save file, so no file name heads its block.
    if (issue.problem != Problem::content)
        block->add(text(name));
    const bool update = needsUpdate();
    switch (issue.problem) {
        case Problem::corrupted: {
            block->add(text(l10n("recovery.corrupted")));
            block->add(text(breakable(issue.detail), ThemeToken::textMuted));
            // Leaves the switch with the diagnosis alone: no backups, no import and no restart
            // while another file needs a newer version.
            if (update)
                break;
            if (!issue.backups.empty()) {
                block->add(text(l10n("recovery.choose")));
                for (const SaveBackup& backup : issue.backups) {
                    PixelLabel* file = text(breakable(backup.url.filename().string()), ThemeToken::textMuted);
                    // The backup is captured by value, so the button stays tied to it whatever
                    // becomes of the list it came from.
                    FramedAction* restore = action("action.restore", [this, backup] {
                        if (actions_.restore)
                            actions_.restore(backup);
                    });
                    // Replaces the name given by action(), which would be the same for all
                    // backups, with one that tells them apart.
                    restore->setObjectName(QString::fromStdString("restore:" + backup.url.filename().string()));
                    auto* line = new QWidget;
                    auto* layout = new QHBoxLayout(line);
                    layout->setContentsMargins(0, 0, 0, 0);
                    layout->setSpacing(12);
                    layout->addWidget(file, 1, Qt::AlignTop);
                    layout->addWidget(restore, 0, Qt::AlignTop);
                    block->add(line);
                }
            } else {
                block->add(text(l10n("recovery.noBackups")));
            }
            const SaveFile file = issue.file;
            // Offered with or without backups, so a corrupted file always has a way out besides
            // restoring, unless an update is needed.
            block->add(row({action("action.import",
                                   [this, file] {
                                       if (actions_.import)
                                           actions_.import(file);
                                   }),
                            action("action.restart", [this, file] {
                                // Nothing is restarted yet: this notes the file and draws the
                                // screen again with the question in its block. There is one such
                                // note, so asking for a second file moves the question there.
                                confirmingRestart_ = file;
                                rebuild();
                            })}));
            // An empty optional equals no file, so without a pending restart the question appears
            // nowhere.
            if (confirmingRestart_ == file) {
                auto* confirm = new SettingsCard({.fill = std::nullopt, .inset = 16});
                confirm->setObjectName("confirmRestart");
                confirm->add(text(l10n("recovery.confirm", name)));
                confirm->add(row({action("action.confirmRestart",
                                         [this, file] {
                                             // The question is cleared and the screen redrawn
                                             // before the restart runs, so a rebuild set off by
                                             // the restart does not show it again. The callback
                                             // comes last, and nothing of this view is used after
                                             // it.
                                             confirmingRestart_.reset();
                                             rebuild();
                                             if (actions_.restart)
                                                 actions_.restart(file);
                                         }),
                                  action("action.cancel", [this] {
                                      // Takes back the question alone; no action is called and the
                                      // file's block returns to its choices.
                                      confirmingRestart_.reset();
                                      rebuild();
                                  })}));
                block->add(confirm);
            }
            break;
        }
        case Problem::tooNew:
            // No button here: this very problem makes needsUpdate() true, and the text with the
            // version found is all the block has to offer.
            block->add(text(l10n("recovery.tooNew", Format::grouped(issue.version))));
            break;
        case Problem::unreadable:
        // Both cases share a block and differ in the wording. The detail is shown as it comes,
        // below the message.
        case Problem::unwritable:
            block->add(text(
                l10n(issue.problem == Problem::unwritable ? "recovery.unwritable" : "recovery.unreadable")));
            block->add(text(issue.detail, ThemeToken::textMuted));
            if (!update)
                block->add(row({action("action.retry", [this] {
                    // Retry names no file: it is one action for the whole screen, whichever block
                    // it is clicked in.
                    if (actions_.retry)
                        actions_.retry();
                })}));
            break;
        case Problem::content:
            block->add(text(l10n("recovery.content")));
            break;
    }
    return block;
}

}  // namespace roam::app
