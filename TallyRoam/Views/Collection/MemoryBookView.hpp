#pragma once

// The memories page of the collection: at the top the monthly journal's strip, which steps through the
// months of the journey; under it the memory book, one paper panel per category (replies, learned,
// special days) holding that category's entries with their day, place, words, city picture, sponsor
// tags, cause and links to the letters involved. A category without entries shows nothing at all.
//
//     auto* memories = new MemoryBookView(&model);
//
// The month the strip shows is the page's only state: none (the newest month) at first, and again
// whenever stepping forward reaches the newest month or the month stored is no longer offered.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Memory/MemoryBookDisplay.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Collection/CollectionPage.hpp"

#include <QAbstractButton>
#include <QWidget>

class QLabel;

namespace roam::app {

class PixelLabel;

// The memory book with the application's words, its days written as full localised days.
MemoryBookDisplay memoryBookDisplay(const JourneyState& journey, const CareState& care, Instant now,
                                    const L10n& l10n, const CityCatalog& catalog);

// What the page shows, worked out from the saves, the content and the month the strip stores.
struct MemoryBookPage {
    struct Link {
        std::string title;
        std::int64_t letterId = 0;
        bool operator==(const Link&) const = default;
    };
    struct Memory {
        std::string id;
        std::string day;  // the full day, or the date as stored when it is no day
        std::optional<std::string> location;
        std::string text;
        std::optional<MemoryBookDisplay::Picture> picture;
        std::vector<std::string> sponsorTags;
        std::optional<std::string> cause;
        // The letter it came from, the letter answered, then the later letters recalling it.
        std::vector<Link> links{};
        bool operator==(const Memory&) const = default;
    };
    struct Panel {
        MemoryCategory category = MemoryCategory::replies;
        std::string title;
        std::vector<Memory> memories{};  // never empty
        bool operator==(const Panel&) const = default;
    };
    // The months offered, newest first (never empty), and the one on show.
    struct Journal {
        std::vector<std::string> months;
        std::size_t index = 0;
        std::string monthLabel;
        const std::string& month() const { return months.at(index); }
        bool canGoBack() const { return index + 1 < months.size(); }
        bool canGoForward() const { return index > 0; }
        // What the strip stores after a step back or forward; the newest month is stored as none.
        std::optional<std::string> older() const;
        std::optional<std::string> newer() const;
        bool operator==(const Journal&) const = default;
    };

    struct Input {
        const JourneyState& journey;
        const CareState& care;
        const CityCatalog& catalog;
        Instant now;
        const L10n& l10n;
        const Calendar& calendar;
        const std::optional<std::string>& journalMonth;
    };

    Journal journal;
    std::vector<Panel> panels;  // in category order, the empty ones left out
    bool operator==(const MemoryBookPage&) const = default;

    static MemoryBookPage make(const Input& input);
    // One entry of the book as its panel shows it; a recalling letter the journey does not hold leaves no
    // link.
    static Memory memory(const MemoryBookDisplay::Entry& entry, const JourneyState& journey,
                         const L10n& l10n);
};

class ShareImageButton;

class MemoryBookView final : public CollectionPage {
    Q_OBJECT

  public:
    explicit MemoryBookView(AppModel* model, QWidget* parent = nullptr);

    const std::optional<std::string>& journalMonth() const { return journalMonth_; }
    // What is on screen, for the tests; none while the page is empty.
    const std::optional<MemoryBookPage>& shown() const { return shown_; }
    QAbstractButton* previousMonthButton() const { return previous_; }
    QAbstractButton* nextMonthButton() const { return next_; }
    PixelLabel* monthLabel() const { return month_; }
    // The journal strip's share button for the month shown.
    ShareImageButton* shareButton() const { return share_; }
    // Every letter link in page order.
    const std::vector<QAbstractButton*>& letterLinks() const { return links_; }
    // The panels on show, and how many dividers each holds.
    const std::vector<QWidget*>& panels() const { return panels_; }
    int dividers(const QWidget* panel) const;

  protected:
    bool update(AppModel& model, const L10n& l10n) override;
    QWidget* build(AppModel& model, const L10n& l10n) override;

  private:
    void step(std::optional<std::string> month);
    QWidget* journal(const MemoryBookPage::Journal& journal, AppModel& model, const L10n& l10n);
    QWidget* panel(const MemoryBookPage::Panel& panel);
    QWidget* memory(const MemoryBookPage::Memory& memory);

    std::optional<std::string> journalMonth_;
    std::optional<MemoryBookPage> shown_;
    QAbstractButton* previous_ = nullptr;
    QAbstractButton* next_ = nullptr;
    PixelLabel* month_ = nullptr;
    ShareImageButton* share_ = nullptr;
    std::vector<QAbstractButton*> links_;
    std::vector<QWidget*> panels_;
};

}  // namespace roam::app
