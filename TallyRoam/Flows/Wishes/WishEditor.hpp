#pragma once

// The one editing state of the wish, shared by the wish card and the main window: the unsaved draft,
// the requests to focus the wish field, and the three-way question (save, discard, keep editing) that
// protects a draft when the window closes or the card leaves the screen. It hangs off the model and
// lives as long as it, so a draft survives the card being made again.
//
//     WishEditor& editor = WishEditor::of(model);
//     editor.setDraft("somewhere with old bridges");
//     if (editor.confirmIfChanged([&] { window.close(); })) return;   // the card asks first
//     editor.dismissConfirmation(WishEditor::ConfirmationAction::save);
//     editor.finishConfirmation();

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include <QObject>

namespace roam::app {

class L10n;
class WishFlows;

class WishEditor final : public QObject {
    Q_OBJECT

  public:
    enum class ConfirmationAction { save, discard, keepEditing };

    // The model's editor, made on first use with the local match alone and the model's own time.
    static WishEditor& of(AppModel& model);
    // `resolver` none: the local match alone decides. The editor becomes the model's own.
    WishEditor(AppModel& model, WishEngine::RemoteResolver resolver);
    ~WishEditor() override;
    // The resolver of every later save, once the hub client the running application has is known.
    void setResolver(WishEngine::RemoteResolver resolver);

    // None: no edit is in progress and the card shows the saved wish.
    const std::optional<std::string>& draft() const { return draft_; }
    void setDraft(std::optional<std::string> draft);
    // What the wish field writes: line breaks become spaces and the text is cut to the wish's length.
    static std::string fieldText(std::string_view typed);
    // The confirmation card is to be shown.
    bool confirming() const { return confirming_; }
    // Saving the draft would clear the saved wish.
    bool clearing() const;
    // Grows by one each time the wish field is asked to take focus.
    std::int64_t focusRequest() const { return focusRequest_; }

    // The trimmed draft differs from the saved wish; never while a save runs.
    bool hasUnsavedChanges() const;
    void discard();
    // Starts the confirmation when a draft would be lost: true means the caller stops here for now.
    // A callback given replaces the one kept; none keeps it.
    bool confirmIfChanged(std::function<void()> closeAfterConfirmation = {});
    // The user's choice on the confirmation card; carried out by finishConfirmation.
    void dismissConfirmation(ConfirmationAction action);
    // Carries the choice out; `done` runs once it is (after the save, when the choice was to save).
    void finishConfirmation(std::function<void()> done = {});
    // Saves the draft through the wish flows; `done` gets true when it was saved.
    void submit(std::function<void(bool)> done = {});

  signals:
    void draftChanged();
    void confirmingChanged();
    void focusRequestChanged();

  private:
    void setConfirming(bool value);
    void requestFocus();

    AppModel& model_;
    std::unique_ptr<WishFlows> wishes_;
    std::optional<std::string> draft_;
    bool confirming_ = false;
    std::int64_t focusRequest_ = 0;
    std::optional<ConfirmationAction> confirmationAction_;
    std::function<void()> closeAfterConfirmation_;
};

// The pet's possible answers to a save, in order, and the one shown for a save: the same save shows
// the same line across redraws and restarts, a new save may show another.
std::vector<std::string> wishReplyLines(WishReply reply, const L10n& l10n);
std::size_t wishReplyIndex(WishReply reply, std::uint32_t seed, Instant parsedAt);
std::string wishReplyLine(WishReply reply, std::uint32_t seed, Instant parsedAt, const L10n& l10n);

}  // namespace roam::app
