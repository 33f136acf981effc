#pragma once

// The folding section of the settings page that shows what the application measured about its own
// use on this computer, next to the target of each measure, and deletes those measurements on request.
// The summary is worked out only while the section is open.
//
//     auto* panel = new LocalMetricsPanel(model.localMetrics(), hatchedAt, model.now(), std::nullopt, {}, confirm);

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Memory/LocalMetricsSummary.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"

#include <QPointer>
#include <QWidget>

namespace roam::app {

class LocalMetricsRecorder;
class PixelDisclosure;

// One measure as shown: title, value (an em dash when missing), and the target below the title.
struct MetricLine {
    std::string title;
    std::string value;
    std::optional<std::string> target;
    bool missing = false;
    bool operator==(const MetricLine&) const = default;
};

namespace MetricTexts {

// 0.5 → "50%", 0.3333 → "33.3%", in the language's own number format.
std::string percentage(double fraction, Language language);
// At most one fraction digit, grouped.
std::string number(double value, Language language);
std::string openWeek(const LocalMetricsSummary::OpenWeek& week, const L10n& l10n);
// "—" when empty; else the entries, fewest useful days first, joined by "  ·  ".
std::string outbound(const std::map<std::int64_t, std::int64_t>& tripsByUsefulDays, const L10n& l10n);
// The fifteen lines in the panel's order: the ten of the first block, three of the second, two of fuel.
std::vector<MetricLine> lines(const LocalMetricsSummary& summary, const L10n& l10n);

}  // namespace MetricTexts

class LocalMetricsPanel final : public QWidget {
  public:
    using Confirm = std::function<bool(const std::string& title, const std::string& confirm, const std::string& cancel)>;

    // `sample`: shown as it is instead of the recorder's summary, the section open from the start.
    LocalMetricsPanel(LocalMetricsRecorder* recorder, std::optional<std::string> hatchedAt, Instant date,
                      std::optional<std::string> rideProgress, std::optional<LocalMetricsSummary> sample,
                      Confirm confirm, QWidget* parent = nullptr);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    bool clearFailed() const { return clearFailed_; }
    // What the open section shows now.
    LocalMetricsSummary summary() const;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void fill();
    void clear();

    LocalMetricsRecorder* recorder_;
    std::optional<std::string> hatchedAt_;
    Instant date_;
    std::optional<std::string> rideProgress_;
    std::optional<LocalMetricsSummary> sample_;
    Confirm confirm_;
    bool clearFailed_ = false;
    Language builtLanguage_ = Language::en;
    QWidget* body_;
    PixelDisclosure* disclosure_;
};

}  // namespace roam::app
