#pragma once

// The dashboard's selection as a shared, observed value: the application model holds one for the data
// tab, the measurement mode one of its own, and the dashboard views read and edit whichever they are
// handed. Every change is announced once; setting the value it already has announces nothing.
//
//     binding.edit([](DashboardSelection& s) { s.metric = DashboardMetric::cost; });

#include <functional>

#include "TallyRoam/Services/Dashboard/DashboardSelection.hpp"

#include <QObject>

namespace roam::app {

class DashboardSelectionBinding : public QObject {
    Q_OBJECT

  public:
    explicit DashboardSelectionBinding(DashboardSelection value = {}, QObject* parent = nullptr)
        : QObject(parent), value_(std::move(value)) {}

    const DashboardSelection& value() const { return value_; }
    void setValue(const DashboardSelection& value) {
        if (value == value_)
            return;
        value_ = value;
        emit changed();
    }
    void edit(const std::function<void(DashboardSelection&)>& change) {
        DashboardSelection next = value_;
        change(next);
        setValue(next);
    }

  signals:
    void changed();

  private:
    DashboardSelection value_;
};

}  // namespace roam::app
