/*
 * Keeps a journey record and a care record in memory in step with their two files in a save
 * folder. load() prepares both files, writes back what was migrated, adds a missing care record
 * and tidies the loaded one; the save overloads refuse a locked store or a record of another
 * version, and change the record in memory only after its write succeeded. Writes of a single file
 * go through atomicWrite, which records a failure in that file's own result. Restore and import
 * check outside data first, replace files, then call load() again, so memory is rebuilt from what
 * is on disk.
 */
#include "RoamCore/Engines/Save/SaveStore.hpp"

#include <exception>
#include <utility>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "RoamCore/Rules/Pets/IdentityMoments.hpp"
#include "RoamCore/Rules/Pets/PetMilestones.hpp"
#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

namespace fs = std::filesystem;

namespace {

// Care goes through plain JSON here, while the journey goes through journeyCodec_, which the
// options can replace.
CareState decodeCare(std::string_view bytes) {
    return decodeJsonText<CareState>(bytes);
}

std::string encodeCare(const CareState& care) {
    return encodeJsonText(care);
}

// `hold` takes the decoded record into the shared value the result keeps.
template <class Record, class Hold>
SaveLoadResult<Record> resultOf(PreparedSave prepared, std::optional<Record>& record, const Hold& hold) {
    using State = PreparedSave::State;
    // Only a loaded file needs `record`, which the decode callback filled while the file was being
    // prepared. A missing file leaves the switch and reaches the return at the end.
    switch (prepared.state) {
        case State::loaded:
            // Guards the dereference below: a file reported as loaded whose decode callback left
            // nothing behind becomes unreadable instead of undefined behaviour.
            if (!record) {
                return SaveLoadResult<Record>::unreadable("The save file was read but gave no record.");
            }
            return SaveLoadResult<Record>::loaded(hold(std::move(*record)));
        case State::corrupted:
            return SaveLoadResult<Record>::corrupted(std::move(prepared.backup));
        case State::tooNew:
            return SaveLoadResult<Record>::tooNew(prepared.version);
        case State::unreadable:
            return SaveLoadResult<Record>::unreadable(std::move(prepared.reason));
        case State::missing:
            break;
    }
    return SaveLoadResult<Record>::missing();
}

}  // namespace

SavePetRules SavePetRules::from(const PetCatalog& pets) {
    SavePetRules rules;
    // The catalogue is captured by value, so the rules stay usable after `pets` is gone. An
    // unknown species gives no names rather than an error.
    rules.speciesNames = [pets](const PetID& species) -> std::optional<LocalizedText> {
        const PetDefinition* pet = pets.find(species);
        if (pet == nullptr) {
            return std::nullopt;
        }
        return pet->names;
    };
    rules.establishPetBaseline = [](CareState& care) { PetMilestones::establishBaseline(care); };
    rules.establishIdentityBaseline = [](const JourneyState& journey, CareState& care) {
        IdentityMoments::establishBaseline(journey, care);
    };
    return rules;
}

// Both results start as unreadable, so neither gives a record before load() has run. The folder
// gets its own copy of options.now before now_ takes the original by move; members are initialised
// in declaration order, so folder_ has to stay declared ahead of now_.
SaveStore::SaveStore(fs::path directory, Options options)
    : folder_(std::move(directory), options.now),
      now_(std::move(options.now)),
      journey_(SaveLoadResult<JourneyState>::unreadable(std::string(notLoadedReason))),
      care_(SaveLoadResult<CareState>::unreadable(std::string(notLoadedReason))),
      pets_(std::move(options.pets)),
      items_(std::move(options.items)),
      journeyMigrations_(std::move(options.journeyMigrations)),
      careMigrations_(std::move(options.careMigrations)),
      journeyCodec_(std::move(options.journeyCodec)),
      holdJourney_(std::move(options.holdJourney)) {
    // Without a holder from the options, the journey is moved into an ordinary shared pointer, so
    // holdJourney_ can be called unconditionally in load().
    if (!holdJourney_) {
        holdJourney_ = [](JourneyState&& journey) {
            return std::make_shared<const JourneyState>(std::move(journey));
        };
    }
}

// Can be called again at any time, as restore and importArchive do: warnings start afresh and both
// results are replaced. Trouble in the later steps does not escape as an exception; it ends up in
// a result or in loadWarnings_.
void SaveStore::load() {
    if (!repairedPermissions_) {
        PrivateStorage::repairPermissions(directory());
        // Set only after the repair returned, so a repair that throws is tried again at the next
        // load.
        repairedPermissions_ = true;
    }
    loadWarnings_.clear();

    std::optional<JourneyState> journey;
    std::optional<CareState> care;
    // The codec supplies the read as well as the decode, because a codec such as the read-ahead
    // one ties the two together: its decode recognises the bytes its read handed over. Care uses
    // the folder's own reading.
    PreparedSave journeyFile = folder_.prepare(
        SaveFile::journey, journeyMigrations_,
        [&](std::string_view bytes) { journey = journeyCodec_.decode(bytes); },
        pendingRestarts_.contains(SaveFile::journey), journeyCodec_.read);
    PreparedSave careFile = folder_.prepare(
        SaveFile::care, careMigrations_, [&](std::string_view bytes) { care = decodeCare(bytes); },
        pendingRestarts_.contains(SaveFile::care));
    // Taken out before the prepared files are moved into resultOf, which does not pass the
    // migrated text on.
    const std::optional<std::string> journeyMigrated = std::move(journeyFile.migratedBytes);
    const std::optional<std::string> careMigrated = std::move(careFile.migratedBytes);
    journey_ = resultOf(std::move(journeyFile), journey, holdJourney_);
    care_ = resultOf(std::move(careFile), care,
                     [](CareState&& record) { return std::make_shared<const CareState>(std::move(record)); });

    // A locked store keeps everything as found; the next load migrates again.
    if (isLocked()) {
        return;
    }
    try {
        // Migrated text reaches the disk only here, once both files are known to leave the store
        // unlocked. If the journey's write throws, the care file is not written either.
        if (journeyMigrated) {
            atomicWrite(SaveFile::journey, *journeyMigrated);
        }
        if (careMigrated) {
            atomicWrite(SaveFile::care, *careMigrated);
        }
        // A journey without a care record gets one built from its pet, start date and letters.
        // `loaded` stays valid through the save, which replaces care_ and not journey_.
        if (const JourneyState* loaded = journey_.record();
            loaded != nullptr && care_.state() == SaveLoadResult<CareState>::State::missing) {
            std::optional<LocalizedText> names;
            // Names are optional twice over: the rule may be unset, and it may not know the
            // species. In both cases the record is built with a null pointer for the names.
            if (pets_.speciesNames) {
                names = pets_.speciesNames(loaded->pet);
            }
            save(CareState::legacy(loaded->pet, loaded->startDate, loaded->letters,
                                   names ? &*names : nullptr));
        }
    } catch (...) {
        // A failed write has already left its file unreadable, which says why; anything else (the
        // species names, the first care record's encoding) leaves the records as loaded.
        if (!isLocked()) {
            loadWarnings_.push_back(describe(std::current_exception()));
        }
        return;
    }
    if (const CareState* loaded = care_.record()) {
        try {
            // Works on a copy, since the loaded record is const and is still needed for the
            // comparison below.
            CareState cleaned = *loaded;
            RoomDecor::clean(cleaned, items_ ? &*items_ : nullptr);
            establishBaselines(journey_.record(), cleaned);
            // Saves only when something changed, so loading an already tidy record does not
            // rewrite its file.
            if (cleaned != *loaded) {
                save(cleaned);
            }
        } catch (...) {
            // The clean-up is tidiness: the record as loaded is still the record.
            loadWarnings_.push_back(describe(std::current_exception()));
        }
    }
}

// The pet baseline needs care alone, the identity baseline needs the journey too. With no journey
// file at all, seenIdentityMoments is set to an empty value if it had none; with a journey that
// exists but gave no record, say a corrupted one, it is left unset, because nothing can be
// concluded from that journey.
void SaveStore::establishBaselines(const JourneyState* journey, CareState& care) const {
    if (pets_.establishPetBaseline) {
        pets_.establishPetBaseline(care);
    }
    if (journey != nullptr) {
        if (pets_.establishIdentityBaseline) {
            pets_.establishIdentityBaseline(*journey, care);
        }
    } else if (journey_.state() == SaveLoadResult<JourneyState>::State::missing &&
               !care.seenIdentityMoments) {
        care.seenIdentityMoments.emplace();
    }
}

void SaveStore::save(const JourneyState& journey) {
    save(std::make_shared<const JourneyState>(journey));
}

// Takes shared ownership, so the journey is not copied. When the write throws, the last line is
// skipped and journey_ keeps what atomicWrite left there: unwritable after a file failure,
// unchanged after an encoding failure.
void SaveStore::save(std::shared_ptr<const JourneyState> journey) {
    if (isLocked()) {
        throw SaveStoreError::locked();
    }
    if (journey->version != journeyMigrations_.currentVersion) {
        throw SaveStoreError::invalidVersion();
    }
    writeJourney(*journey);
    journey_ = SaveLoadResult<JourneyState>::loaded(std::move(journey));
}

void SaveStore::save(const CareState& care) {
    if (isLocked()) {
        throw SaveStoreError::locked();
    }
    if (care.version != careMigrations_.currentVersion) {
        throw SaveStoreError::invalidVersion();
    }
    // Encoded before the file is touched, so a record that cannot be encoded leaves both the file
    // and care_ as they were.
    const std::string bytes = encodeCare(care);
    atomicWrite(SaveFile::care, bytes);
    care_ = SaveLoadResult<CareState>::loaded(care);
}

void SaveStore::save(const JourneyState& journey, const CareState& care) {
    save(std::make_shared<const JourneyState>(journey), care);
}

// Saves the two records as a pair. The journey is written first; if care then fails, the earlier
// journey is written back, so the files do not end up with a new journey beside an old care
// record.
void SaveStore::save(std::shared_ptr<const JourneyState> journey, const CareState& care) {
    if (isLocked()) {
        throw SaveStoreError::locked();
    }
    if (journey->version != journeyMigrations_.currentVersion ||
        care.version != careMigrations_.currentVersion) {
        throw SaveStoreError::invalidVersion();
    }
    // The record is encoded before the journey is written, so a record that cannot be encoded writes
    // neither file.
    const std::string careBytes = encodeCare(care);
    writeJourney(*journey);
    // The previous result is kept aside because it holds the only copy of the journey to go back
    // to.
    SaveLoadResult<JourneyState> before =
        std::exchange(journey_, SaveLoadResult<JourneyState>::loaded(std::move(journey)));
    try {
        atomicWrite(SaveFile::care, careBytes);
    } catch (...) {
        if (const JourneyState* loaded = before.record()) {
            try {
                // The file goes back first and memory follows only if that worked, so journey_
                // does not claim a journey the disk lacks. The caller gets the care failure either
                // way.
                writeJourney(*loaded);
                journey_ = std::move(before);
            } catch (...) {
                // The journey is unwritable now as well, and the store locked: nothing more is written.
            }
        }
        throw;
    }
    care_ = SaveLoadResult<CareState>::loaded(care);
}

// A codec with a stream writes the journey in pieces, without building its whole text in memory;
// one without it encodes the text first.
void SaveStore::writeJourney(const JourneyState& journey) {
    if (!journeyCodec_.stream) {
        atomicWrite(SaveFile::journey, journeyCodec_.encode(journey));
        return;
    }
    atomicWrite(SaveFile::journey, [&](const auto& write) { journeyCodec_.stream(journey, write); });
}

void SaveStore::atomicWrite(SaveFile file, std::string_view bytes) {
    atomicWrite(file, [bytes](const auto& write) { write(bytes); });
}

void SaveStore::atomicWrite(SaveFile file, const PrivateStorage::Producer& produce) {
    try {
        folder_.write(file, produce);
    } catch (const EncodingError&) {
        // Rethrown before the general handler, so the result keeps its record and the store can
        // still save other data.
        throw;  // a record that cannot be written out, not a file that cannot be written
    } catch (...) {
        std::string reason = describe(std::current_exception());
        if (file == SaveFile::journey) {
            journey_ = SaveLoadResult<JourneyState>::unwritable(std::move(reason));
        } else {
            care_ = SaveLoadResult<CareState>::unwritable(std::move(reason));
        }
        throw;
    }
    // Reached only after a successful write. A failed one keeps the restart pending, and the next
    // load passes it to the folder again.
    pendingRestarts_.erase(file);
}

const SaveMigrations& SaveStore::migrations(SaveFile file) const {
    return file == SaveFile::journey ? journeyMigrations_ : careMigrations_;
}

std::optional<std::int64_t> SaveStore::tooNewVersion(SaveFile file) const {
    return file == SaveFile::journey ? journey_.tooNewVersion() : care_.tooNewVersion();
}

// Fills only the record that belongs to `file` and leaves the other alone, so two calls in a row
// can collect both. The returned text is what restore writes, which need not be the bytes passed
// in.
std::string SaveStore::validated(SaveFile file, std::string_view bytes, std::optional<JourneyState>& journey,
                                 std::optional<CareState>& care) const {
    if (file == SaveFile::journey) {
        return journeyMigrations_.validated(
            bytes, [&](std::string_view data) { journey = journeyCodec_.decode(data); });
    }
    return careMigrations_.validated(bytes, [&](std::string_view data) { care = decodeCare(data); });
}

void SaveStore::restore(const SaveBackup& backup) {
    // A picked file is outside data: read whole, and no larger than an archive may be.
    const std::string bytes = SaveFolder::readFile(backup.url, maximumArchiveBytes);
    // Checks the file now in the folder, not the backup: a save from a newer version is not
    // overwritten by an older backup.
    if (const auto version = tooNewVersion(backup.file)) {
        throw SaveStoreError::tooNew(*version);
    }
    std::optional<JourneyState> journey;
    std::optional<CareState> care;
    const std::string data = validated(backup.file, bytes, journey, care);
    // A restore replaces a save file just as an import does, so it passes the same checks first.
    const SaveArchiveChecks::DayReader days;
    if ((journey && !SaveArchiveChecks::journeyAndLettersPass(*journey, days)) ||
        (care && !SaveArchiveChecks::carePasses(*care, days))) {
        throw SaveArchiveError::invalidSave(backup.file);
    }
    // The current file is backed up only after the replacement passed its checks, and before it is
    // overwritten. A refused backup therefore changes nothing in the folder.
    folder_.backUpBeforeRestore(backup.file);
    atomicWrite(backup.file, data);
    load();
}

// Allowed only for a corrupted file. It changes memory alone: the result becomes missing, so there
// is no record until one is saved, and the pending mark tells later loads of the restart until a
// write of that file succeeds or an import replaces both.
void SaveStore::restart(SaveFile file) {
    if (file == SaveFile::journey && journey_.state() == SaveLoadResult<JourneyState>::State::corrupted) {
        journey_ = SaveLoadResult<JourneyState>::missing();
    } else if (file == SaveFile::care && care_.state() == SaveLoadResult<CareState>::State::corrupted) {
        care_ = SaveLoadResult<CareState>::missing();
    } else {
        throw SaveStoreError::restartNotAllowed();
    }
    pendingRestarts_.insert(file);
}

std::string SaveStore::exportArchive(std::string_view appVersion,
                                     std::optional<std::string_view> remoteContent) const {
    const JourneyState* journey = journey_.record();
    const CareState* care = care_.record();
    // An archive holds both saves, so one record alone is not enough. The texts are encoded from
    // the records in memory, not copied from the files.
    if (journey == nullptr || care == nullptr) {
        throw SaveArchiveError::unavailable();
    }
    return SaveArchive::build(journeyCodec_.encode(*journey), encodeCare(*care), now_(), appVersion,
                              remoteContent);
}

void SaveStore::exportArchive(const fs::path& to, std::string_view appVersion,
                              std::optional<std::string_view> remoteContent) const {
    if (folder_.isProtectedDestination(to)) {
        throw SaveArchiveError::protectedDestination();
    }
    // Built outside the try block, so an unavailable record is reported as such and not as a
    // failed write.
    const std::string bytes = exportArchive(appVersion, remoteContent);
    try {
        // Renaming over the destination replaces a link there instead of writing through it.
        PrivateStorage::writeReplacingAtomically(bytes, to);
        PrivateStorage::secureFile(to);
    } catch (const std::exception&) {
        throw SaveArchiveError::writeFailed();
    }
}

ValidatedSaveArchive SaveStore::validateArchive(const fs::path& at) const {
    const std::string bytes = SaveArchive::readChosenFile(at);
    // The explicit view selects the overload for bytes; a std::string converts to a path just as
    // well, which would leave the call ambiguous.
    return validateArchive(std::string_view(bytes));
}

ValidatedSaveArchive SaveStore::validateArchive(std::string_view bytes) const {
    const SaveArchive::Parsed archive = SaveArchive::parse(bytes);
    std::optional<JourneyState> journey;
    std::optional<CareState> care;
    // Checks one member and returns it encoded anew from the decoded record. Taking the member out
    // of the archive stands outside the try block, so errors from that step keep their own kind,
    // while decoding and encoding failures are reported as an invalid save of that file.
    const auto member = [&](SaveFile file) {
        const std::string data = SaveArchive::member(archive, file);
        try {
            validated(file, data, journey, care);
            return file == SaveFile::journey ? journeyCodec_.encode(*journey) : encodeCare(*care);
        } catch (const SaveStoreError& error) {
            // A too-new save keeps its version in the error, so the caller can tell it from a
            // damaged one.
            if (error.kind() == SaveStoreError::Kind::tooNew && error.version()) {
                throw SaveArchiveError::newerSave(file, *error.version());
            }
            throw SaveArchiveError::invalidSave(file);
        } catch (...) {
            throw SaveArchiveError::invalidSave(file);
        }
    };
    std::string journeyData = member(SaveFile::journey);
    // Called for the record it puts into `care`; its text is dropped, because the baselines below
    // still change the record and importArchive encodes it later.
    member(SaveFile::care);

    // Baselines come before the checks, so care is judged in the form the caller receives. They
    // take the journey as const, so journeyData still matches it.
    if (pets_.establishPetBaseline) {
        pets_.establishPetBaseline(*care);
    }
    if (pets_.establishIdentityBaseline) {
        pets_.establishIdentityBaseline(*journey, *care);
    }
    const SaveArchiveChecks::DayReader days;
    if (!SaveArchiveChecks::journeyAndLettersPass(*journey, days)) {
        throw SaveArchiveError::invalidSave(SaveFile::journey);
    }
    if (!SaveArchiveChecks::carePasses(*care, days)) {
        throw SaveArchiveError::invalidSave(SaveFile::care);
    }
    return ValidatedSaveArchive{archive.exportedAt,
                                archive.appVersion,
                                std::move(*journey),
                                std::move(*care),
                                SaveArchive::remoteContent(archive),
                                std::move(journeyData)};
}

// Everything that can be refused is refused before replaceBoth. The journey is written as the text
// validateArchive produced, while care is cleaned against this store's items and encoded here.
void SaveStore::importArchive(const ValidatedSaveArchive& archive) {
    // Only the exact current version passes. If that were 3, an archive with 4 would be reported
    // as newer and one with 2 as invalid, since records are not migrated at this point.
    const auto checkVersion = [](SaveFile file, std::int64_t version, std::int64_t current) {
        if (version > current) {
            throw SaveArchiveError::newerSave(file, version);
        }
        if (version < current) {
            throw SaveArchiveError::invalidSave(file);
        }
    };
    checkVersion(SaveFile::journey, archive.journey.version, journeyMigrations_.currentVersion);
    checkVersion(SaveFile::care, archive.care.version, careMigrations_.currentVersion);
    // A file this program cannot read may hold what a newer one wrote: it is never replaced.
    for (const SaveFile file : allSaveFiles) {
        if (const auto version = tooNewVersion(file)) {
            throw SaveArchiveError::newerSave(file, *version);
        }
    }
    CareState care = archive.care;
    RoomDecor::clean(care, items_ ? &*items_ : nullptr);
    const std::string careData = encodeCare(care);

    try {
        folder_.replaceBoth({archive.journeyData, careData}, archiveOperation);
    } catch (const SaveArchiveError& error) {
        // Neither file can be relied on to match memory in this case, so both results lose their
        // records. After other errors the results stay as they were.
        if (error.kind() == SaveArchiveError::Kind::recoveryRequired) {
            journey_ = SaveLoadResult<JourneyState>::unreadable(std::string(recoveryReason));
            care_ = SaveLoadResult<CareState>::unreadable(std::string(recoveryReason));
        }
        throw;
    }
    // Both files have just been replaced, so a restart asked for earlier no longer applies, and it
    // must be gone before load() reads the marks.
    pendingRestarts_.clear();
    load();
}

}  // namespace roam
