#pragma once

// The passport page of the collection: the counts of stamps and cities, the distance with its laps
// of the Earth and the day the journey began, a grid of one tile per stamp that filters the city
// panel to its country, and the panel of every city stayed in, whose rows open the latest letter
// from there. Its only state is the chosen country, for as long as the page lives. A hidden page
// catches up when it shows; a shown one builds its widgets again only when what it shows changed.
//
//     auto* passport = new PassportTab(&model);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Passport/PassportDisplay.hpp"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace roam::app {

class ShareImageButton;

// A flat button drawn as a card: a fill and a pixel border around whatever its layout holds.
class PassportTile final : public QAbstractButton {
  public:
    PassportTile(ThemeToken fill, ThemeToken border, int borderWidth, QWidget* parent = nullptr);
    int borderWidth() const { return borderWidth_; }
    ThemeToken borderToken() const { return border_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ThemeToken fill_;
    ThemeToken border_;
    int borderWidth_;
};

// The tile of one stamp: its country, city and day on the new-place fill, the border thick in `text`
// while its country is the chosen one. Its click is the owner's.
PassportTile* stampTile(const PassportPageDisplay::StampTile& stamp, const AppTheme& theme);

class PassportTab final : public QWidget {
    Q_OBJECT

  public:
    explicit PassportTab(AppModel* model, QWidget* parent = nullptr);

    const std::optional<std::string>& selectedCountry() const { return selectedCountry_; }
    // What is on screen now, for the tests: the stamp tiles in order, the city rows in order.
    std::vector<PassportTile*> stampTiles() const { return stamps_; }
    std::vector<QAbstractButton*> cityRows() const { return rows_; }
    QAbstractButton* allCountriesButton() const { return allCountries_; }
    ShareImageButton* shareButton() const { return share_; }
    QWidget* cityPanel() const { return panel_; }
    QLabel* countsLine() const { return counts_; }
    QLabel* summaryLine() const { return summary_; }
    // The coding tools' tickets; none when the journey has none.
    QWidget* tickets() const { return tickets_; }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // What the page shows, compared with the last build before any widget is touched: the labels are
    // painted in the theme they are made in.
    struct Shown {
        Language language = Language::en;
        AppTheme theme;
        PassportPageDisplay display;
        bool operator==(const Shown&) const = default;
    };
    void follow();
    // The clock matters to the page only when it reaches a letter's delivery.
    void followTime();
    void rebuild(bool force = false);
    void build(const PassportPageDisplay& display);
    void addStamps(const std::vector<PassportPageDisplay::StampTile>& stamps);
    void addCityPanel(const PassportPageDisplay::CityPanel& shown);
    QAbstractButton* cityRow(const PassportPageDisplay::CityRow& shown);
    void choose(const std::string& country);

    QPointer<AppModel> model_;
    std::optional<std::string> selectedCountry_;
    std::optional<Shown> shown_;
    bool stale_ = true;
    // What the shown page was built from: the model's revision, the moment, and the next delivery
    // after it (none: every letter had arrived).
    std::uint64_t builtRevision_ = 0;
    std::optional<Instant> builtAt_;
    std::optional<Instant> nextDelivery_;
    QVBoxLayout* column_ = nullptr;
    QLabel* counts_ = nullptr;
    QLabel* summary_ = nullptr;
    QWidget* panel_ = nullptr;
    ShareImageButton* share_ = nullptr;
    QAbstractButton* allCountries_ = nullptr;
    QWidget* tickets_ = nullptr;
    std::vector<PassportTile*> stamps_;
    std::vector<QAbstractButton*> rows_;
};

}  // namespace roam::app
