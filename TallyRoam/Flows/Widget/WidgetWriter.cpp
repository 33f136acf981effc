/*
 * Mirrors the model into the shared widget folder as two separate sets of files: the journey
 * snapshot, and the postcard snapshot with its pictures. Both refreshes take one path, which
 * checks the runtime, runs the writer it was given, turns exceptions into warnings and asks for a
 * widget reload only when the writer reports a change. The journey writer compares with the last
 * snapshot it wrote itself, the postcard writer with the one on disk. The portrait and the
 * postcard pictures are kept between passes, so an unchanged source is not drawn again.
 */
#include "TallyRoam/Flows/Widget/WidgetWriter.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <set>

#include "RoamCore/Display/Encounters/EncounterPostcardArt.hpp"
#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "RoamCore/Display/Pixels/PixelPng.hpp"
#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Flows/Common/PngImage.hpp"
#include "TallyRoam/Flows/Widget/WidgetFolder.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Services/Scenes/EncounterSceneStore.hpp"

namespace fs = std::filesystem;

namespace roam::app {

namespace {

constexpr std::string_view journeyKind = "journey";

// Without a care record the form is that of zero companion days.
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
    // A returning pet is heading home, whatever the target still says; pending and outbound both
    // name the target.
    const std::string& target =
        journey.phase == JourneyPhase::returning ? journey.homeCityId : journey.targetCityId;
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

constexpr std::string_view postcardKind = PostcardWidgetSnapshot::kind;
// A stored place photo larger than this was not put there by the application.
constexpr std::uintmax_t maximumPhotoBytes = 32 * 1024 * 1024;
constexpr int placeSide = 320;

std::optional<std::vector<std::uint8_t>> readPhoto(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    // The status is taken without following links, so a link in the photo's place is refused. A
    // file of exactly 33,554,432 bytes still passes, and the last test of `error` covers a size
    // that could not be read.
    if (error || !fs::is_regular_file(status) || fs::file_size(file, error) > maximumPhotoBytes || error)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return std::nullopt;
    return bytes;
}

// The photo at no more than 320 pixels on its longest side, turned as it was taken, as PNG.
std::vector<std::uint8_t> placeThumbnail(const std::vector<std::uint8_t>& bytes) {
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // Must be set before `read`, or a photo whose orientation is held in its metadata comes out
    // turned the wrong way.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // Bytes that are no readable image give an empty PNG, from which `PostcardWidgetArtwork::make`
    // makes no artwork, so the letter is passed over.
    if (image.isNull())
        return {};
    // A photo of 1600 by 1200 becomes 320 by 240, while one of 300 by 200 keeps its size instead
    // of being enlarged.
    if (image.width() > placeSide || image.height() > placeSide)
        image = image.scaled(placeSide, placeSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return PngImage::encode(image);
}

std::string regionLabel(const LocalizedText& region, Language language, const L10n& l10n) {
    std::string label(textPick(region, language).value_or(std::string_view()));
    // Only a label equal to the English text loses its article: "the Alps" becomes "Alps".
    // Comparing the text, not the language, applies this wherever the English wording is what gets
    // shown.
    const auto english = region.find("en");
    if (english != region.end() && label == english->second && label.starts_with("the "))
        label.erase(0, 4);
    return label.empty() ? l10n("city.unknown") : label;
}

}  // namespace

// None means that there is nothing fit to show, and `writeWidgetSnapshot` then removes the file.
// The portrait is not filled in here, only the key that stands for it.
std::optional<WidgetSnapshot> journeyWidgetSnapshot(const AppModel& model) {
    if (model.isLocked() || model.onboarding() || !model.state() || !model.catalog())
        return std::nullopt;
    const JourneyState& journey = *model.state();
    const CityCatalog& catalog = *model.catalog();
    const Language language = model.language();
    const L10n l10n(language);

    // A day on which nothing was recorded yet has no entry and shows as 0 km.
    const auto day = journey.days.find(journey.openDate);
    const double distance = day != journey.days.end() ? day->second.km() : 0.0;
    const std::int64_t unread = model.digest().unreadCount;
    const std::optional<TravellerIdentity> identity = identityOf(model);
    // Stands for the pet, form and identity the portrait is drawn from. `writeWidgetSnapshot`
    // redraws only when this text changes, so a further trait in the portrait would have to enter
    // the key as well. Without an identity the key ends in a dash.
    const std::string petKey = journey.pet.rawValue + "-" + std::string(enumText(formOf(model))) + "-" +
                               (identity ? std::string(enumText(*identity)) : std::string());

    return WidgetSnapshot(
        std::string(rawValue(language)), model.petName(), statusLine(journey, catalog, l10n),
        l10n("menu.today", Format::km(distance)), journey.openDate, progressOf(journey),
        unread >= 1 ? std::optional(l10n("compact.mail", Format::grouped(unread))) : std::nullopt, petKey);
}

// Being set is what counts: the writers test only whether there is a value, not what it says.
std::optional<std::string> WidgetWriter::environmentOverride() {
    if (const char* value = std::getenv("TALLY_ROAM_DATA_DIR"))
        return std::string(value);
    return std::nullopt;
}

WidgetWriter::WidgetWriter(const AppModel& model, Options options)
    : model_(model), options_(std::move(options)) {}

bool WidgetWriter::writeWidgetSnapshot(const std::optional<fs::path>& directory,
                                       const std::optional<std::string>& dataDirectoryOverride) {
    // With an overridden data directory the shared folder is left wholly alone; even the removals
    // below do not happen.
    if (dataDirectoryOverride || !directory)
        return false;
    const WidgetFolder folder(*directory);
    std::optional<WidgetSnapshot> next = journeyWidgetSnapshot(model_);
    if (!next) {
        // Forgetting `written_` along with the file matters: otherwise an equal snapshot after
        // unlocking would pass for already written and the file would stay missing.
        const bool removed = folder.remove(WidgetSnapshot::fileName);
        written_.reset();
        return removed;
    }
    // The fresh snapshot carries no portrait, so the last one is taken over while the key is the
    // same. Without this, a change of distance or mail would write a file that had lost its
    // picture.
    if (written_ && written_->petKey == next->petKey)
        next->petPNG = written_->petPNG;
    if (written_ && *written_ == *next)
        return false;
    if (!written_ || written_->petKey != next->petKey) {
        // State and catalog can be dereferenced below because `next` would be none without them.
        const PetAppearance look{.form = formOf(model_), .identity = identityOf(model_)};
        ++portraitsDrawn_;
        std::vector<std::uint8_t> png;
        try {
            png = PixelPng::encode(
                PetPixels::frame(model_.state()->pet, PetFrame::rest, model_.catalog()->pets(), look));
        } catch (const PixelPng::PixelPngError&) {
            png.clear();
        }
        // A portrait that could not be encoded leaves the snapshot without one. Its key is kept
        // all the same, so drawing is not tried again until the key changes or the snapshot is
        // withdrawn.
        if (!png.empty())
            next->petPNG = std::move(png);
    }
    Json json;
    to_json(json, *next);
    folder.write(WidgetSnapshot::fileName, json.dump());
    // Set only after the write went through; when it throws, the old value stays and the next
    // refresh tries again.
    written_ = std::move(next);
    return true;
}

bool WidgetWriter::active() const {
    return model_.runtimeEnabled();
}

void WidgetWriter::reload(const fs::path& directory, std::string_view kind) const {
    // The widget's files are already in place by now, so a failed request is only logged and does
    // not reach whoever asked for the refresh.
    try {
        WidgetFolder(directory).requestReload(kind);
    } catch (const std::exception& error) {
        qWarning("The widget reload request could not be written: %s", error.what());
    }
}

void WidgetWriter::refresh(bool (WidgetWriter::*write)(const std::optional<fs::path>&,
                                                       const std::optional<std::string>&),
                           std::string_view kind) {
    if (!active())
        return;
    const std::optional<fs::path> directory = options_.sharedDirectory();
    bool changed = false;
    try {
        // When the writer throws, `changed` stays false and no reload is requested, even if some
        // of its files were already replaced.
        changed = (this->*write)(directory, options_.dataDirectoryOverride());
    } catch (const std::exception& error) {
        qWarning("The %.*s widget's files could not be written: %s", static_cast<int>(kind.size()),
                 kind.data(), error.what());
    }
    // Both writers answer false without a directory, so a true result means that `directory` holds
    // a path.
    if (changed)
        reload(*directory, kind);
}

void WidgetWriter::refreshWidget() {
    if (!active())
        return;
    // Each of the two calls deals with its own exceptions, so trouble with the journey file does
    // not keep the postcards from being written.
    refresh(&WidgetWriter::writeWidgetSnapshot, journeyKind);
    refreshPostcardWidget();
}

void WidgetWriter::refreshPostcardWidget() {
    refresh(&WidgetWriter::writePostcardWidgetSnapshot, postcardKind);
}

std::optional<PostcardWidgetArtwork> WidgetWriter::artworkFor(const Letter& letter,
                                                              const AppTheme& theme) const {
    using Artwork = PostcardWidgetArtwork;
    // Looks in the pictures of the last finished pass. The same letter with a different source
    // counts as no match and is drawn anew.
    const auto reuse = [&](const Artwork::Source& source) -> std::optional<Artwork> {
        const auto found = artwork_.find(letter.id);
        if (found != artwork_.end() && found->second.source == source)
            return found->second;
        return std::nullopt;
    };
    const CityCatalog& catalog = *model_.catalog();
    if (letter.encounter) {
        const EncounterPhoto& photo = *letter.encounter;
        const fs::path art = model_.dataDirectory() / "encounter-art";
        std::optional<fs::file_time_type> modified;
        // The scene file's time becomes part of the source, so a scene image that arrives or is
        // replaced after the first drawing leads to a new one. A file that is not there leaves the
        // time unset.
        if (photo.scene && photo.scene->image) {
            std::error_code error;
            const fs::file_time_type time =
                fs::last_write_time(art / (photo.scene->image->sha256 + ".png"), error);
            if (!error)
                modified = time;
        }
        Artwork::Source source =
            Artwork::Encounter{photo, theme.definition ? theme.definition->id : "content-recovery", modified};
        if (auto kept = reuse(source))
            return kept;
        ++drawn_;
        const PixelBuffer drawn =
            EncounterPostcardArt::image(photo, catalog.city(photo.cityId), catalog.pets(), theme.definition,
                                        theme.scheme, EncounterSceneStore::scenePicture(photo, art));
        // A drawing 120 pixels wide is enlarged with factor 4, any other width with factor 2.
        return Artwork::make(std::move(source),
                             EncounterPostcardArt::upscale(drawn, drawn.width == 120 ? 4 : 2));
    }
    if (const auto route = letter.routeCourierPhoto()) {
        Artwork::Source source = Artwork::Route{route->photo};
        if (auto kept = reuse(source))
            return kept;
        ++drawn_;
        return Artwork::make(
            std::move(source),
            EncounterPostcardArt::upscale(EncounterPostcardArt::transitPicture(route->photo.pixels()), 4));
    }
    // A name with a folder part could lead out of the photos folder, so it is treated as no
    // picture.
    if (!letter.photoFile || fs::path(*letter.photoFile).has_parent_path())
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes =
        readPhoto(model_.dataDirectory() / "photos" / *letter.photoFile);
    if (!bytes)
        return std::nullopt;
    // The whole file content is the source: the photo is read again on every pass, but decoded and
    // scaled only when its bytes differ from last time.
    Artwork::Source source = Artwork::Place{std::move(*bytes)};
    if (auto kept = reuse(source))
        return kept;
    ++drawn_;
    // Reads the bytes inside `source`, since `bytes` was moved from, and has to happen before
    // `source` is moved in turn.
    std::vector<std::uint8_t> png = placeThumbnail(std::get<Artwork::Place>(source).bytes);
    return Artwork::make(std::move(source), std::move(png));
}

bool WidgetWriter::writePostcardWidgetSnapshot(const std::optional<fs::path>& directory,
                                               const std::optional<std::string>& dataDirectoryOverride) {
    if (dataDirectoryOverride || !directory)
        return false;
    const WidgetFolder folder(*directory);
    // Names that `isImageName` turns down are left alone, which keeps the folder's other files out
    // of this clearing. One picture that cannot be removed does not stop the rest.
    const auto removeUnused = [&](const std::set<std::string>& keep) {
        for (const std::string& name : folder.names()) {
            if (!PostcardWidgetSnapshot::isImageName(name) || keep.contains(name))
                continue;
            try {
                folder.remove(name);
            } catch (const std::exception&) {
                // Left for the next pass.
            }
        }
    };
    if (model_.isLocked() || model_.onboarding() || !model_.state() || !model_.catalog()) {
        // The pictures in memory go with the files, and the empty set passed below keeps no image
        // in the folder.
        artwork_.clear();
        const bool removed = folder.remove(PostcardWidgetSnapshot::fileName);
        removeUnused({});
        return removed;
    }
    const JourneyState& journey = *model_.state();
    const CityCatalog& catalog = *model_.catalog();
    const Language language = model_.language();
    const L10n l10n(language);
    const AppTheme theme = model_.theme();
    const std::string petName = model_.petName();

    std::vector<PostcardWidgetSnapshot::Candidate> candidates;
    std::map<std::int64_t, PostcardWidgetArtwork> table;
    std::optional<std::int64_t> pinned;
    for (const Letter* letter : PostcardWidgetSnapshot::rankedLetters(
             journey.letters, journey.pinnedPostcardLetterID, model_.now())) {
        // Counts only letters that got a picture, so a letter passed over for lack of one does not
        // use up a place.
        if (static_cast<std::int64_t>(candidates.size()) >= PostcardWidgetSnapshot::candidateLimit)
            break;
        std::optional<PostcardWidgetArtwork> artwork = artworkFor(*letter, theme);
        if (!artwork)
            continue;
        std::string location;
        // An encounter comes before a route here just as in `artworkFor`, so the caption and the
        // picture speak of the same event.
        if (const auto route = !letter->encounter ? letter->routeCourierPhoto() : std::nullopt) {
            location =
                regionLabel(route->card.region, language, l10n) + " · " + l10n.day(route->card.passageDay);
        } else {
            // The place shown is the encounter's city, else the transit target, else the letter's
            // own city.
            const std::string& city = letter->encounter         ? letter->encounter->cityId
                                      : letter->transitTargetId ? *letter->transitTargetId
                                                                : letter->cityId;
            const std::string& day = letter->encounter ? letter->encounter->localDate : letter->date;
            location = l10n.cityName(catalog.city(city)) + " · " + l10n.day(day);
        }
        const std::string title =
            LetterComposer::text(
                *letter, {.l10n = l10n, .petName = petName, .catalog = catalog, .letters = journey.letters})
                .title;
        // A pinned letter without a picture was skipped above, so `pinned` can only name a letter
        // that is among the candidates.
        if (journey.pinnedPostcardLetterID == letter->id)
            pinned = letter->id;
        candidates.push_back({letter->id, title, location, std::nullopt, artwork->name});
        table.insert_or_assign(letter->id, std::move(*artwork));
    }
    // Replacing the whole table lets go of the pictures of letters that were not chosen this time,
    // which bounds what is held in memory.
    artwork_ = std::move(table);

    std::optional<std::string> petKey;
    // The pet key is handed over only when there is no postcard to show.
    if (candidates.empty())
        if (const auto snapshot = journeyWidgetSnapshot(model_))
            petKey = snapshot->petKey;
    PostcardWidgetSnapshot next(candidates, pinned, std::string(rawValue(language)),
                                theme.scheme == ThemeScheme::dark, petKey);
    const std::optional<PostcardWidgetSnapshot> previous = PostcardWidgetSnapshot::load(*directory);
    // This alters `next`, so it has to come before the comparison with `previous`.
    if (previous)
        next.continueRotation(*previous, model_.now(), Calendar::current());

    // Keyed by file name, so two letters with equal pictures lead to one write. The pointers lead
    // into `artwork_`, which must not change until the writes below are done.
    std::map<std::string, const std::vector<std::uint8_t>*> missing;
    std::set<std::string> keep;
    for (const auto& [id, artwork] : artwork_) {
        keep.insert(artwork.name);
        if (!folder.contains(artwork.name))
            missing.emplace(artwork.name, &artwork.png);
    }
    const bool unchanged = previous && *previous == next;
    if (!unchanged || !missing.empty()) {
        // Pictures go in before the snapshot that names them, so a reader does not meet a new
        // snapshot whose pictures are still to come; a failure here leaves the old snapshot in
        // place.
        for (const auto& [name, png] : missing)
            folder.write(name, *png);
        if (!unchanged) {
            Json json;
            to_json(json, next);
            folder.write(PostcardWidgetSnapshot::fileName, json.dump());
        }
    }
    // Comes last, because until the new snapshot is written the old one may still name these
    // pictures.
    removeUnused(keep);
    // Putting back a lost picture counts as a change even when the snapshot stayed the same, so
    // the widget is asked to reload.
    return !unchanged || !missing.empty();
}

}  // namespace roam::app
