#pragma once

// A dashboard card that is built anew only when its compared inputs change: an equal input leaves the
// card, its hover state included, exactly as it is. Each rebuild counts as one body evaluation.
//
//     class DetailTable : public DashboardSection<DetailTableInput> {
//         void rebuild(const DetailTableInput& input) override { frame()->addWidget(…); }
//     };

#include <optional>

#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

#include <QVBoxLayout>
#include <QWidget>

namespace roam::app {

template <class Input>
class DashboardSection : public QWidget {
  public:
    DashboardSection(const DashboardEnvironment& env, DashboardSelectionBinding* selection,
                     QWidget* parent = nullptr)
        : QWidget(parent), env_(env), selection_(selection), frame_(new QVBoxLayout(this)) {
        frame_->setContentsMargins(0, 0, 0, 0);
    }

    void show(const Input& input) {
        if (shown_ == input)
            return;
        shown_ = input;
        env_.recordBody();
        clearLayout(frame_);
        rebuild(*shown_);
    }

  protected:
    // Fills the emptied frame from the new input.
    virtual void rebuild(const Input& input) = 0;

    QVBoxLayout* frame() const { return frame_; }
    const std::optional<Input>& shown() const { return shown_; }

    DashboardEnvironment env_;
    DashboardSelectionBinding* selection_;

  private:
    QVBoxLayout* frame_;
    std::optional<Input> shown_;
};

}  // namespace roam::app
