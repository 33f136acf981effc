/*
 * Announces at most one letter a day and leads a click on the notification back to that letter.
 * `evaluate` lets `choose` pick the letter, composes its title and body, posts it and then records
 * the day in the user defaults, which `choose` reads on the next call. The letter's id travels
 * inside the notification's identifier, from which `activated` recovers it. Because the record
 * lives in the defaults and not in the object, `choose` needs no instance.
 */
#include <algorithm>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Shell/WidgetDestination.hpp"

#include "TallyRoam/Shell/LetterNotifications.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QTextBoundaryFinder>

namespace roam::app {

// Stored beside the last covered id to tell whose id it is: letter ids are compared only within
// one journey.
std::string LetterNotifications::journeyKey(const JourneyState& journey) {
    return std::to_string(journey.seed) + ":" + journey.startDate;
}

std::optional<LetterNotifications::Choice> LetterNotifications::choose(const JourneyState& journey, Instant now,
                                                                       const Calendar& calendar,
                                                                       const UserDefaults& defaults) {
    const std::string today = DayKey::string(now, calendar);
    // Days are compared as the calendar's day strings, so the next notification can go out once
    // the day changes, not 24 hours after the last.
    if (defaults.string(lastSentDateKey) == today)
        return std::nullopt;
    std::optional<std::int64_t> lastID;
    if (defaults.string(lastSentJourneyKey) == journeyKey(journey))
        lastID = defaults.integer(lastSentLetterKey);
    std::vector<const Letter*> due;
    for (const Letter& letter : journey.letters) {
        if (!(letter.deliverAt <= now) || letter.read || letter.kind == Letter::Kind::departure || letter.photoFile)
            continue;
        // With 7 as the last covered id, letter 7 is held back and letter 8 fits. A memory letter
        // ignores that id, so number 3 still fits if it was delivered today.
        const bool fits = letter.kind == Letter::Kind::memory ? DayKey::string(letter.deliverAt, calendar) == today
                                                              : !lastID || letter.id > *lastID;
        if (fits)
            due.push_back(&letter);
    }
    if (due.empty())
        return std::nullopt;
    // The latest delivery wins, and the higher id settles a tie. `due` is not empty here, so the
    // result can be dereferenced.
    const Letter* latest = *std::max_element(due.begin(), due.end(), [](const Letter* a, const Letter* b) {
        return a->deliverAt < b->deliverAt || (a->deliverAt == b->deliverAt && a->id < b->id);
    });
    Choice choice{.letterID = latest->id, .memory = latest->kind == Letter::Kind::memory, .coveredID = std::nullopt};
    if (!choice.memory) {
        choice.coveredID = latest->id;
    } else {
        // A memory letter's own id is not recorded, but the other due letters it was chosen over
        // are covered by their highest id. If memory 9 wins over letters 5 and 6, 6 is stored and
        // neither is announced on a later day.
        for (const Letter* letter : due)
            if (letter->kind != Letter::Kind::memory)
                choice.coveredID = std::max(choice.coveredID.value_or(letter->id), letter->id);
    }
    return choice;
}

std::string LetterNotifications::title(const Letter& letter, const L10n& l10n, const std::string& petName,
                                       const CityCatalog& catalog) {
    // Where the pet wrote it, as the letter's own title says: a letter from the road was written on
    // the way to its next city, not in the city the pet last left.
    const LetterComposer::WrittenAt place = LetterComposer::writtenAt(letter, l10n, catalog);
    return l10n(place.onRoad ? "notification.letterTitleOnRoad" : "notification.letterTitle", petName,
                place.name);
}

std::string LetterNotifications::firstSentence(const std::string& text) {
    const QString whole = QString::fromStdString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, whole);
    // The boundary lies after the space that follows a sentence: "Hi there. More." gives 10, and
    // trimming leaves "Hi there.". Without a boundary, as in an empty text, the result is -1.
    const qsizetype end = finder.toNextBoundary();
    return (end < 0 ? QString() : whole.left(end)).trimmed().toStdString();
}

LetterNotifications::LetterNotifications(AppModel& model, UserDefaults& defaults, Notifier* notifier, QObject* parent)
    : QObject(parent), model_(model), defaults_(defaults), notifier_(notifier) {}

void LetterNotifications::evaluate(Instant now, const Calendar& calendar) {
    const std::optional<JourneyState>& journey = model_.state();
    const std::optional<CityCatalog>& catalog = model_.catalog();
    // These returns record nothing, so a later call on the same day can still post.
    if (notifier_ == nullptr || !journey || !catalog || model_.savesInMemory() || model_.isLocked() ||
        model_.onboarding() || !model_.morningNotificationsEnabled())
        return;
    const std::optional<Choice> choice = choose(*journey, now, calendar, defaults_);
    if (!choice)
        return;
    // The id was picked from this same list, so the search finds it and the result is dereferenced
    // unchecked.
    const Letter& letter = *std::find_if(journey->letters.begin(), journey->letters.end(),
                                         [&](const Letter& each) { return each.id == choice->letterID; });
    const L10n l10n = model_.viewEnvironment().l10n();
    const std::string petName = model_.petName();
    const LetterText text = LetterComposer::text(
        letter, {.l10n = l10n, .petName = petName, .catalog = *catalog, .letters = journey->letters});
    std::string body;
    // A letter with sponsored content or tags gets a general line in place of its own words.
    if (letter.hasSponsoredContent() || !LetterComposer::sponsorTags(letter, l10n, journey->letters).empty())
        body = l10n("home.bubble.mail");
    else
        body = firstSentence(text.lead ? *text.lead : text.voice);
    if (body.empty())
        return;
    notifier_->post({.identifier = std::string(identifierPrefix) + std::to_string(letter.id),
                     .title = choice->memory ? text.title : title(letter, l10n, petName, *catalog),
                     .body = body,
                     .opensOnClick = true});
    // Written after posting, since this date stops every further notification today.
    defaults_.set(lastSentDateKey, DayKey::string(now, calendar));
    if (choice->coveredID) {
        // The key and the id are stored together; an id left beside another journey's key would be
        // measured against the wrong letters.
        defaults_.set(lastSentJourneyKey, journeyKey(*journey));
        defaults_.set(lastSentLetterKey, *choice->coveredID);
    }
}

void LetterNotifications::activated(const QString& identifier) {
    std::optional<std::int64_t> id;
    const std::string text = identifier.toStdString();
    if (text.starts_with(identifierPrefix)) {
        // The same strict number as a letter link: no leading zeros, no sign games, nothing after it.
        const auto destination =
            WidgetDestination::fromURL(std::string(WidgetDestination::letterPrefix) + text.substr(identifierPrefix.size()));
        if (destination)
            if (const auto* letter = std::get_if<WidgetDestination::Letter>(&destination->value))
                id = letter->id;
    }
    // The handler runs even when no id could be read, and must accept an empty one.
    if (onOpenLetter)
        onOpenLetter(id);
}

}  // namespace roam::app
