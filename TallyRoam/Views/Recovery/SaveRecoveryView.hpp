#pragma once

// The screen that stands in for the whole main window while the saves are locked: one block per
// problem (a damaged, too new or unreadable save, one whose last write failed, or world content that
// failed to load) with what can be done about it, the failure of the last recovery action, and Quit. It
// only shows and reports; its host decides what each action does.
//
//     auto* screen = new SaveRecoveryView(model.recoveryIssues(), model.recoveryError(), actions);

#include <functional>
#include <optional>
#include <vector>

#include "TallyRoam/Model/AppError.hpp"
#include "TallyRoam/Model/SaveRecovery.hpp"

#include <QPointer>
#include <QWidget>

namespace roam::app {

class FramedAction;

class SaveRecoveryView final : public QWidget {
  public:
    struct Actions {
        std::function<void(const SaveBackup&)> restore;
        std::function<void(SaveFile)> import;
        std::function<void(SaveFile)> restart;  // only after the user confirmed
        std::function<void()> retry;
        std::function<void()> quit;
    };

    SaveRecoveryView(std::vector<SaveRecoveryIssue> issues, std::optional<AppError> error, Actions actions,
                     QWidget* parent = nullptr);

    // A too-new save hides every action but Quit: only a newer version can go on.
    bool needsUpdate() const;
    const std::optional<SaveFile>& confirmingRestart() const { return confirmingRestart_; }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();
    QWidget* issueBlock(const SaveRecoveryIssue& issue);
    FramedAction* action(const char* key, std::function<void()> perform);

    std::vector<SaveRecoveryIssue> issues_;
    std::optional<AppError> error_;
    Actions actions_;
    std::optional<SaveFile> confirmingRestart_;
    QPointer<QWidget> content_;
    Language builtLanguage_ = Language::en;
};

}  // namespace roam::app
