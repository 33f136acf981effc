// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Views/Share/ShareCards.hpp"

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Localization/L10nDateFormatters.hpp"
#include "TallyRoam/Views/Share/ShareCardView.hpp"
#include "TallyRoam/Views/Share/ShareImageExport.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

namespace roam::app {

std::string monthLabel(std::string_view month, const L10n& l10n, const Calendar& calendar) {
    // Appending "-01" lets the day parser judge the month: "2025-06" is read as "2025-06-01",
    // while a key that makes no such day yields nothing and takes the early return.
    const std::optional<Instant> first = DayKey::date(std::string(month) + "-01", calendar);
    if (!first)
        return std::string(month);
    return L10nDateFormatters::shared().withFormatter(
        l10n.language(), L10nDateFormatters::Format::month, calendar, nullptr,
        [&](const DateFormat& formatter) { return formatter.format(*first); });
}

ShareCardComposer::Context shareCardContext(const L10n& l10n, const CityCatalog& catalog,
                                            const Calendar& calendar) {
    // The two functions capture their arguments by reference as well, so the context may be used
    // only while the caller's l10n and calendar are alive. ShareImageSource::content meets this by
    // declaring them as locals ahead of the context.
    return {.l10n = l10n,
            .catalog = catalog,
            .calendar = calendar,
            .day = [&l10n](std::string_view key) { return l10n.day(key, true); },
            .month = [&l10n, &calendar](std::string_view key) { return monthLabel(key, l10n, calendar); }};
}

QImage shareCardPet(const AppModel& model) {
    if (!model.state() || !model.catalog())
        return {};
    // Scheme, form and identity are read once, here. The result is a plain image, so it does not
    // follow a later change of theme or pet.
    return Sprites::image({.pet = model.state()->pet,
                           .form = petForm(model),
                           .identity = petIdentity(model),
                           .frame = PetFrame::rest,
                           .scheme = model.theme().scheme},
                          model.catalog()->pets());
}

std::string shareCardPng(const ShareCardContent& content, const QImage& pet, const CityCatalog& catalog,
                         const ViewEnvironment& environment) {
    // The card is made without a parent and no pointer to it is kept, because the export takes it
    // over.
    return ShareImageExport::png(new ShareCardView(content, pet, catalog), environment);
}

}  // namespace roam::app
