/*
 * Turns a journey's ride tickets into the text of the ride book, and one ticket into a heading
 * widget. `rideBookShelves` walks the catalog's vehicles section by section, looks each one up in
 * the journey's tickets and fills a card from what it finds. The card's heading comes from
 * `rideTicketHeading`, which the widget calls too, so both word the same ticket alike in a given
 * language.
 */
#include "TallyRoam/Views/Books/RideBook.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Records/Rides/RideBookSection.hpp"
#include "TallyRoam/Views/Paper/CollectionHeading.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QAccessible>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Font and line spacing come from the same point size, so the two cannot drift apart when a size
// changes.
PaperText::Style pixel(int points, ThemeToken colour = ThemeToken::paperText) {
    return {.font = PixelFont::font(points), .colour = colour, .lineSpacing = PixelLabel::leading(points)};
}

}  // namespace

RideTicketHeadingText rideTicketHeading(const RideTicket& ticket, const L10n& l10n) {
    const RideVehicle& vehicle = ticket.vehicle;
    RideTicketHeadingText text{
        .name = LetterComposer::localized(vehicle.names, l10n).value_or(vehicle.number),
        .crew = std::nullopt};
    // The crew line also carries the vehicle's number, so a vehicle whose crew has no name shows
    // its number only where the number stands in for the name.
    if (const std::optional<std::string> crew = LetterComposer::localized(vehicle.crew.names, l10n))
        text.crew = l10n("rides.crew", vehicle.number, *crew);
    return text;
}

std::vector<RideBookShelf> rideBookShelves(const JourneyState& journey, const CityCatalog& catalog,
                                           const L10n& l10n) {
    std::vector<RideBookShelf> shelves;
    for (const RideBookSection& section : RideBookSection::sections(catalog.vehicles(), journey.rideBook)) {
        // A section needs at least one collected vehicle to get a shelf; with 2 collected out of 5
        // the progress text is given 2 and 5.
        if (section.collected < 1)
            continue;
        RideBookShelf shelf{.title = section.title(l10n),
                            .progress = l10n("rides.progress", section.collected,
                                             static_cast<std::int64_t>(section.vehicles.size())),
                            .cards = {}};
        for (const RideVehicle& vehicle : section.vehicles) {
            // The catalog decides which cards appear and in what order, while the heading is read
            // from the vehicle held in the ticket itself.
            const auto found = journey.rideBook.find(vehicle.id);
            if (found == journey.rideBook.end())
                continue;
            const RideTicket& ticket = found->second;
            shelf.cards.push_back({.vehicleID = vehicle.id,
                                   .heading = rideTicketHeading(ticket, l10n),
                                   .first = l10n("rides.first", l10n.day(ticket.firstDate, true)),
                                   .count = l10n("rides.count", ticket.rideCount),
                                   .rare = section.setID.has_value(),
                                   .opensFriends = ticket.friendSince.has_value()});
        }
        shelves.push_back(std::move(shelf));
    }
    return shelves;
}

RideTicketHeading::RideTicketHeading(const RideTicket& ticket, const PetCatalog& pets, const L10n& l10n,
                                     QWidget* parent)
    : QWidget(parent) {
    const RideTicketHeadingText text = rideTicketHeading(ticket, l10n);
    QWidget* icon = nullptr;
    if (ticket.sprite) {
        auto* picture = new PixelArtView({.frames = {Sprites::image(*ticket.sprite, pets)}, .scale = 2});
        // The picture is given an empty accessible name; the vehicle's name is already there as
        // text beside it.
        picture->setAccessibleName(QString());
        icon = picture;
    }
    auto* lines = new QWidget;
    auto* stack = new PaperColumn(lines);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->add(new PaperText(text.name, pixel(16)), 0);
    if (text.crew)
        stack->add(new PaperText(*text.crew, pixel(12, ThemeToken::paperMuted)), 8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a sprite there is no icon to pair with, so the text lines go straight into the
    // layout.
    layout->addWidget(icon != nullptr ? static_cast<QWidget*>(new CollectionHeading(icon, lines)) : lines);
}

}  // namespace roam::app
