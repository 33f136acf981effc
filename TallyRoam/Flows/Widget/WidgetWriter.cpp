#include "TallyRoam/Flows/Widget/WidgetWriter.hpp"

#include <QtGlobal>

#include <cstdlib>
#include <exception>

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "RoamCore/Display/Pixels/PixelPng.hpp"
#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Flows/Widget/WidgetFolder.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace fs = std::filesystem;

namespace roam::app {

namespace {

constexpr std::string_view journeyKind = "journey";

PetForm formOf(const AppModel& model) {
    return currentPetForm(model.care() ? static_cast<std::int64_t>(model.care()->companionDays.size()) : 0);
}

std::optional<TravellerIdentity> identityOf(const AppModel& model) {
    if (!model.care() || !model.care()->identity)
        return std::nullopt;
    return enumFromText<TravellerIdentity>(*model.care()->identity);
}

std::string statusLine(const JourneyState& journey, const CityCatalog& catalog, const L10n& l10n) {
    switch (journey.phase) {
        case JourneyPhase::home:
            return l10n("journey.status.home", l10n.cityName(catalog.city(journey.homeCityId)));
        case JourneyPhase::staying:
            return l10n("journey.status.staying", l10n.cityName(catalog.city(journey.currentCityId)));
        case JourneyPhase::pending:
        case JourneyPhase::outbound:
        case JourneyPhase::returning:
            break;
    }
    const std::string& target = journey.phase == JourneyPhase::returning ? journey.homeCityId : journey.targetCityId;
    return l10n("compact.destination", l10n.cityName(catalog.city(target)));
}

std::optional<double> progressOf(const JourneyState& journey) {
    switch (journey.phase) {
        case JourneyPhase::outbound:
            return journey.outboundSegments ? journey.outboundTripProgress() : journey.legProgress();
        case JourneyPhase::returning:
            return journey.legProgress();
        case JourneyPhase::home:
        case JourneyPhase::pending:
        case JourneyPhase::staying:
            break;
    }
    return std::nullopt;
}

void logFailure(const char* what, const std::exception& error) {
    qWarning("The widget's %s could not be written: %s", what, error.what());
}

}  // namespace

std::optional<WidgetSnapshot> journeyWidgetSnapshot(const AppModel& model) {
    if (model.isLocked() || model.onboarding() || !model.state() || !model.catalog())
        return std::nullopt;
    const JourneyState& journey = *model.state();
    const CityCatalog& catalog = *model.catalog();
    const Language language = model.language();
    const L10n l10n(language);

    const auto day = journey.days.find(journey.openDate);
    const double distance = day != journey.days.end() ? day->second.km() : 0.0;
    const std::int64_t unread = Mailbox::unreadCount(journey, model.now());
    const std::optional<TravellerIdentity> identity = identityOf(model);
    const std::string petKey = journey.pet.rawValue + "-" + std::string(enumText(formOf(model))) + "-" +
                               (identity ? std::string(enumText(*identity)) : std::string());

    return WidgetSnapshot(std::string(rawValue(language)), model.petName(), statusLine(journey, catalog, l10n),
                          l10n("menu.today", Format::km(distance)), journey.openDate, progressOf(journey),
                          unread >= 1 ? std::optional(l10n("compact.mail", Format::grouped(unread))) : std::nullopt,
                          petKey);
}

std::optional<std::string> WidgetWriter::environmentOverride() {
    if (const char* value = std::getenv("TALLY_ROAM_DATA_DIR"))
        return std::string(value);
    return std::nullopt;
}

WidgetWriter::WidgetWriter(const AppModel& model, Options options) : model_(model), options_(std::move(options)) {}

bool WidgetWriter::writeWidgetSnapshot(const std::optional<fs::path>& directory,
                                       const std::optional<std::string>& dataDirectoryOverride) {
    if (dataDirectoryOverride || !directory)
        return false;
    const WidgetFolder folder(*directory);
    std::optional<WidgetSnapshot> next = journeyWidgetSnapshot(model_);
    if (!next) {
        const bool removed = folder.remove(WidgetSnapshot::fileName);
        written_.reset();
        return removed;
    }
    if (written_ && written_->petKey == next->petKey)
        next->petPNG = written_->petPNG;
    if (written_ && *written_ == *next)
        return false;
    if (!written_ || written_->petKey != next->petKey) {
        const PetAppearance look{.form = formOf(model_), .identity = identityOf(model_)};
        ++portraitsDrawn_;
        std::vector<std::uint8_t> png;
        try {
            png = PixelPng::encode(PetPixels::frame(model_.state()->pet, PetFrame::rest, model_.catalog()->pets(), look));
        } catch (const PixelPng::PixelPngError&) {
            png.clear();
        }
        if (!png.empty())
            next->petPNG = std::move(png);
    }
    Json json;
    to_json(json, *next);
    folder.write(WidgetSnapshot::fileName, json.dump());
    written_ = std::move(next);
    return true;
}

bool WidgetWriter::active() const { return !model_.isSnapshot() && model_.runtimeEnabled(); }

void WidgetWriter::reload(const fs::path& directory, std::string_view kind) const {
    try {
        WidgetFolder(directory).requestReload(kind);
    } catch (const std::exception& error) {
        logFailure("reload request", error);
    }
}

void WidgetWriter::refreshWidget() {
    if (!active())
        return;
    const std::optional<fs::path> directory = options_.sharedDirectory();
    bool changed = false;
    try {
        changed = writeWidgetSnapshot(directory, options_.dataDirectoryOverride());
    } catch (const std::exception& error) {
        logFailure("journey snapshot", error);
    }
    if (changed)
        reload(*directory, journeyKind);
    refreshPostcardWidget();
}

void WidgetWriter::refreshPostcardWidget() {
    if (!active())
        return;
}

}  // namespace roam::app
