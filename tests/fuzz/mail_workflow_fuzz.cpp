// The mail workflow over a journey and a pet that an imported archive could bring: the input is
// "journey.json", a NUL byte, then "care.json". Records the archive checks would refuse are left
// alone; for the others a day of the workflow runs (the step, a reading, an answer), which never
// throws, and leaves records that still pass the checks and read back, so a valid save stays
// exportable whatever it held.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {

bool passes(const roam::JourneyState& journey, const roam::CareState& care) {
    const roam::SaveArchiveChecks::DayReader days;
    return roam::SaveArchiveChecks::journeyAndLettersPass(journey, days) &&
           roam::SaveArchiveChecks::carePasses(care, days);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace roam;
    const std::string_view input = fuzz::textOf(data, size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos)
        return 0;
    JourneyState journey;
    CareState care;
    try {
        journey = JourneySave::decodeText(input.substr(0, split));
        care = decodeJsonText<CareState>(input.substr(split + 1));
    } catch (const DecodingError&) {
        return 0;
    }
    if (!passes(journey, care))
        return 0;
    static const Calendar calendar = Calendar::gregorian("Asia/Shanghai");
    const std::optional<Instant> openDay = DayKey::date(journey.openDate, calendar);
    if (!openDay)
        return 0;
    // The evening of the day after the open day, when that day's letters are due.
    const Instant at = openDay->advanced(86'400 + 20 * 3'600);
    const MailWorkflow::StepInput step{.catalog = fuzz::shippedCatalog(),
                                       .at = at,
                                       .calendar = calendar,
                                       .weeklyMail = true,
                                       .deliveryTime = DeliveryTime::standard};
    MailWorkflow::process(journey, care, step);
    if (!journey.letters.empty()) {
        const Letter& letter = journey.letters.back();
        if (const std::optional<Letter> before = MailWorkflow::markRead(journey, letter.id, at, true))
            MailWorkflow::recordCompanion({.letter = *before, .at = at, .calendar = calendar}, care);
        const Letter& answered = journey.letters.back();
        if (!answered.replyOptions.empty()) {
            const std::string option = answered.replyOptions.front().id;
            MailWorkflow::reply(journey, care,
                                {.letterId = answered.id,
                                 .optionId = option,
                                 .catalog = fuzz::shippedCatalog(),
                                 .at = at,
                                 .calendar = calendar,
                                 .deliveryTime = DeliveryTime::standard});
        }
    }
    MailWorkflow::process(journey, care, step);
    if (!passes(journey, care))
        std::abort();
    try {
        if (!(JourneySave::decodeText(JourneySave::encodeText(journey)) == journey))
            std::abort();
        if (!(decodeJsonText<CareState>(encodeJsonText(care)) == care))
            std::abort();
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
