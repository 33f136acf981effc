/*
 * Keeps the unsaved wish text and decides what becomes of it when its surroundings close. Text
 * passes through setDraft, and submit hands it to WishFlows, whose callback clears the draft once
 * the save succeeds. The confirmation runs in a fixed order: confirmIfChanged keeps the close
 * callback, dismissConfirmation records the choice, and finishConfirmation takes both and acts.
 * The free functions at the end pick the pet's answer from the save's moment and a seed, so
 * nothing about the choice has to be stored.
 */
#include "TallyRoam/Flows/Wishes/WishEditor.hpp"

#include <cmath>

#include "RoamCore/Support/Text.hpp"
#include "TallyRoam/Flows/Wishes/WishFlows.hpp"
#include "TallyRoam/Localization/L10n.hpp"

#include <QPointer>

namespace roam::app {

namespace {
// Each count bounds the numbered keys asked for and is also the divisor in wishReplyIndex, so
// changing one can change the line shown for a wish already saved.
constexpr std::size_t matchedLines = 8;
constexpr std::size_t unmatchedLines = 5;
constexpr std::size_t directionChangedLines = 4;

std::size_t lineCount(WishReply reply) {
    switch (reply) {
        case WishReply::matched:
            return matchedLines;
        case WishReply::unmatched:
            return unmatchedLines;
        case WishReply::directionChanged:
            return directionChangedLines;
    }
    return 0;
}

const char* replyKeyStem(WishReply reply) {
    switch (reply) {
        case WishReply::matched:
            return "wish.reply.matched.";
        case WishReply::unmatched:
            return "wish.reply.unmatched.";
        case WishReply::directionChanged:
            return "wish.reply.directionChanged.";
    }
    return "";
}
}  // namespace

WishEditor& WishEditor::of(AppModel& model) {
    // The constructor parents the editor to the model, so an editor built earlier with a resolver
    // is found here and a second one is not made.
    if (auto* editor = model.findChild<WishEditor*>(QString(), Qt::FindDirectChildrenOnly))
        return *editor;
    return *new WishEditor(model, {});
}

WishEditor::WishEditor(AppModel& model, WishEngine::RemoteResolver resolver)
    : QObject(&model),
      model_(model),
      wishes_(std::make_unique<WishFlows>(model, std::move(resolver),
                                          [m = QPointer<AppModel>(&model)] { return m->now(); })) {}

// Defined here because the header only declares WishFlows, and unique_ptr needs the complete type
// to delete it.
WishEditor::~WishEditor() = default;

void WishEditor::setResolver(WishEngine::RemoteResolver resolver) {
    wishes_ = std::make_unique<WishFlows>(model_, std::move(resolver),
                                          [m = QPointer<AppModel>(&model_)] { return m->now(); });
}

void WishEditor::setDraft(std::optional<std::string> draft) {
    // No draft and an empty draft differ: the first means no edit, the second an edit that clears
    // the wish.
    if (draft == draft_)
        return;
    draft_ = std::move(draft);
    emit draftChanged();
}

std::string WishEditor::fieldText(std::string_view typed) {
    std::string line;
    line.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        // A CR LF pair counts as one break, so "a\r\nb" becomes "a b", while two separate line
        // feeds give two spaces. Going byte by byte is sound because neither byte occurs inside a
        // multi-byte UTF-8 character.
        if (c == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') {
            line += ' ';
            ++i;
        } else {
            line += (c == '\r' || c == '\n') ? ' ' : c;
        }
    }
    return text::graphemePrefix(line, WishEngine::characterLimit);
}

bool WishEditor::clearing() const {
    return draft_ && text::trimmed(*draft_).empty();
}

bool WishEditor::hasUnsavedChanges() const {
    if (!draft_ || model_.isSavingWish())
        return false;
    const std::optional<CareState>& care = model_.care();
    const std::string saved = care && care->wish ? *care->wish : std::string();
    // Normalizing both sides keeps an accented letter typed as one code point equal to the same
    // letter typed as base plus accent. A blank draft with no saved wish counts as unchanged.
    return text::nfc(text::trimmed(*draft_)) != text::nfc(saved);
}

void WishEditor::discard() {
    setDraft(std::nullopt);
    setConfirming(false);
}

bool WishEditor::confirmIfChanged(std::function<void()> closeAfterConfirmation) {
    if (model_.isLocked() || model_.onboarding() || !hasUnsavedChanges())
        return false;
    if (closeAfterConfirmation)
        closeAfterConfirmation_ = std::move(closeAfterConfirmation);
    setConfirming(true);
    return true;
}

void WishEditor::dismissConfirmation(ConfirmationAction action) {
    // Stored before the signal, so a listener that calls finishConfirmation directly from
    // confirmingChanged finds the choice.
    confirmationAction_ = action;
    setConfirming(false);
}

void WishEditor::finishConfirmation(std::function<void()> done) {
    // Both are taken out first, so a repeated call finds no choice and only runs done, and a
    // callback from this round cannot close anything in a later one.
    const std::optional<ConfirmationAction> action = std::exchange(confirmationAction_, std::nullopt);
    std::function<void()> close = std::exchange(closeAfterConfirmation_, {});
    const auto finished = [done = std::move(done)] {
        if (done)
            done();
    };
    if (!action) {
        finished();
        return;
    }
    switch (*action) {
        case ConfirmationAction::save:
            // The save may end after this function returns, hence the guarded pointer. Closing
            // waits for success; a failed save keeps the draft and returns the user to the field.
            submit([self = QPointer<WishEditor>(this), close = std::move(close), finished](bool saved) {
                if (saved) {
                    if (close)
                        close();
                } else if (self) {
                    self->requestFocus();
                }
                finished();
            });
            return;
        case ConfirmationAction::discard:
            discard();
            if (close)
                close();
            break;
        case ConfirmationAction::keepEditing:
            requestFocus();
            break;
    }
    finished();
}

void WishEditor::submit(std::function<void(bool)> done) {
    if (!draft_ || model_.isSavingWish()) {
        if (done)
            done(false);
        return;
    }
    wishes_->setWish(*draft_, [self = QPointer<WishEditor>(this), done = std::move(done)](bool saved) {
        if (saved && self)
            self->setDraft(std::nullopt);
        if (done)
            done(saved);
    });
}

void WishEditor::setConfirming(bool value) {
    if (value == confirming_)
        return;
    confirming_ = value;
    emit confirmingChanged();
}

void WishEditor::requestFocus() {
    model_.navigate(MainTab::home);
    // A counter rather than a flag, so a second request still registers as a change.
    ++focusRequest_;
    emit focusRequestChanged();
}

std::vector<std::string> wishReplyLines(WishReply reply, const L10n& l10n) {
    std::vector<std::string> lines;
    // Keys count from 1 while wishReplyIndex counts from 0: index 0 is the text under
    // "wish.reply.matched.1".
    for (std::size_t i = 1; i <= lineCount(reply); ++i)
        lines.push_back(l10n(replyKeyStem(reply) + std::to_string(i)));
    return lines;
}

// Fractions of a second are dropped, so saves within one second share a line. The cast goes
// through a signed integer because converting a negative double straight to unsigned is undefined.
// With t = 0 and seed 1, h is 0x9E3779B9, which gives index 1 of 8 for matched and 4 of 5 for
// unmatched.
std::size_t wishReplyIndex(WishReply reply, std::uint32_t seed, Instant parsedAt) {
    // Fibonacci hashing of the save's moment and the journey's seed.
    const auto t = static_cast<std::uint64_t>(static_cast<std::int64_t>(std::trunc(parsedAt.seconds)));
    const std::uint64_t x = (t + seed) * 0x9E3779B97F4A7C15ULL;
    // The upper half is used because low bits of the product depend only on low bits of the sum.
    const auto h = static_cast<std::uint32_t>(x >> 32);
    return h % lineCount(reply);
}

std::string wishReplyLine(WishReply reply, std::uint32_t seed, Instant parsedAt, const L10n& l10n) {
    return wishReplyLines(reply, l10n)[wishReplyIndex(reply, seed, parsedAt)];
}

}  // namespace roam::app
