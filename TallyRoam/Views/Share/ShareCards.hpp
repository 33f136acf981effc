#pragma once

// The application's side of the share cards: the words the core's composer needs from the localisation
// (a day in full, a month's label), the pet's picture on a card, and one call that draws any card over
// given content into PNG bytes through the one export, for the share sheet and snapshot mode alike.
//
//     const L10n l10n(Language::en);
//     const auto content = ShareCardComposer::passport({...}, shareCardContext(l10n, catalog, calendar));
//     const std::string png = shareCardPng(content, petPicture, catalog, environment);

#include <string>
#include <string_view>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Share/ShareCardComposer.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/ViewRoot.hpp"

#include <QImage>

namespace roam::app {

class AppModel;

// The month's first day with the year and the abbreviated month, in the language's own order ("Jun
// 2025", "2025年6月"); a key whose first day is no day comes back unchanged.
std::string monthLabel(std::string_view month, const L10n& l10n, const Calendar& calendar);

// What the composer needs in the language of `l10n`; holds the three by reference.
ShareCardComposer::Context shareCardContext(const L10n& l10n, const CityCatalog& catalog, const Calendar& calendar);

// The journey's pet as the model shows it now, resting, with no outfit, nightcap or raincoat, at one
// pixel a sprite pixel; null without a journey or a catalog.
QImage shareCardPet(const AppModel& model);

// Any share card kind over the given content, drawn in `environment` at twice its size: the bytes the
// share sheet saves and copies. Throws ShareImageExport::Error{rendering}.
std::string shareCardPng(const ShareCardContent& content, const QImage& pet, const CityCatalog& catalog,
                         const ViewEnvironment& environment);

}  // namespace roam::app
