#pragma once

// The two sheets that ask before the pet takes part in exchanges with other users through the hub:
// the encounter consent (what is sent, what never is, what is kept in step) and the stray-letter
// choice. Built on the pixel controls, without state of their own: texts from L10n, colours from the
// window's theme (the sheets sit under a `LocalizedRoot`), and what a button does from the presenter.
//
//     EncounterConsentView sheet(l10n, [&] { work.confirmEncounterConsent(); }, [&] { work.dismissSheets();
//     });
//
// Return confirms and Escape cancels the encounter sheet; the stray-letter sheet closes only through
// its two buttons. Texts are plain text, never rich text.

#include <functional>

#include "TallyRoam/Localization/L10n.hpp"

#include <QWidget>

namespace roam::app {

class EncounterConsentView : public QWidget {
    Q_OBJECT

  public:
    EncounterConsentView(const L10n& l10n, std::function<void()> onConfirm, std::function<void()> onCancel,
                         QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void()> onConfirm_;
    std::function<void()> onCancel_;
};

class StrayLetterConsentView : public QWidget {
    Q_OBJECT

  public:
    StrayLetterConsentView(const L10n& l10n, std::function<void(bool)> onChoice, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace roam::app
