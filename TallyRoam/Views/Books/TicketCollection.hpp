#pragma once

// The coding tools' first-journey tickets: one paper card per tool the user was first seen working
// with, its display name over the day of its first journey, in a grid of columns at least 240 wide.
// `ticketCards` is what the grid shows, a pure function the tests read without a window.
//
//     auto* tickets = new TicketCollection(journey.usageEvents->tickets);

#include <string>
#include <vector>

#include "RoamCore/Records/Usage/UsageEvents.hpp"
#include "TallyRoam/Localization/L10n.hpp"

#include <QWidget>

namespace roam::app {

struct TicketCard {
    std::string name;       // the tool's display name
    std::string firstRoam;  // "tickets.firstRoam" with the full day, or the stored key when it is none
    bool operator==(const TicketCard&) const = default;
};

// By day, then by tool id, both as plain text.
std::vector<TicketCard> ticketCards(std::vector<ToolTicket> tickets, const L10n& l10n);

class TicketCollection final : public QWidget {
  public:
    static constexpr int minimumColumn = 240;
    static constexpr int spacing = 12;

    explicit TicketCollection(std::vector<ToolTicket> tickets, QWidget* parent = nullptr);
    // How many cards stand side by side at the view's width now.
    int columns() const;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();

    std::vector<ToolTicket> tickets_;
    QWidget* content_ = nullptr;
    Language builtFor_ = Language::en;
};

}  // namespace roam::app
