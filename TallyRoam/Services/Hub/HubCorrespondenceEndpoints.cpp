// The hub client's stray-letter and pen-pal operations.

#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

namespace {

using Kind = HubClientError::Kind;

// The largest integer both ends read exactly: the hub's numbers are doubles.
constexpr std::int64_t largestExactInteger = 9007199254740991;

template <class T>
T decodeAnswer(const std::string& body) {
    return decodeJsonText<T>(body);
}

std::string letterPath(const Uuid& letterId, std::string_view action) {
    return "/v1/stray-letters/" + letterId.text() + "/" + std::string(action);
}

}  // namespace

void HubClient::requireStrayLetters() const {
    const HubConfig config = requireConfig();
    if (!config.encountersEnabled || !isOn(config.strayLettersEnabled))
        throw HubClientError(Kind::disabled);
}

StrayParticipationResult HubClient::setStrayLetterParticipation(
    bool participating, std::int64_t choiceVersion, const std::optional<Cancellation>& cancellation) {
    const std::string path = participating ? "/v1/stray-letters/join" : "/v1/stray-letters/leave";
    const auto result = decodeAnswer<StrayParticipationResult>(
        sendSigned(jsonRequest(path, "POST", Json{{"choiceVersion", choiceVersion}}), cancellation));
    if (result.choiceVersion < 0 || result.choiceVersion > largestExactInteger)
        throw HubClientError(Kind::invalidResponse);
    return result;
}

StrayClaimResult HubClient::claimStrayLetter(const StrayLetterClaim& claim,
                                             const std::optional<Cancellation>& cancellation) {
    requireStrayLetters();
    std::string body;
    try {
        body = sendSigned(jsonRequest("/v1/stray-letters/claim", "POST",
                                      Json{{"clientClaimId", claim.id}, {"appearance", claim.appearance}}),
                          cancellation);
    } catch (const HubClientError& error) {
        // Refused for good: the letter is gone or the claim is not acceptable. A time-out (408) or a
        // hub asking to slow down (429) is worth another try.
        const long status = error.status();
        if (error.kind() == Kind::httpStatus && status >= 400 && status <= 499 && status != 408 &&
            status != 429)
            return {};
        throw;
    }
    try {
        const Json answer = parseJson(body);
        const JsonObjectReader r(answer, JsonPath{});
        const auto status = r.required<std::string>("status");
        auto letter = r.optional<ClaimedStrayLetter>("letter");
        if (status == "claimed" && letter)
            return {std::move(letter)};
    } catch (const DecodingError&) {
    }
    return {};
}

StrayForwardResult HubClient::forwardStrayLetter(const Uuid& letterId, const EncounterAppearance& appearance,
                                                 const std::optional<Cancellation>& cancellation) {
    requireStrayLetters();
    return decodeAnswer<StrayForwardResult>(
        sendSigned(jsonRequest(letterPath(letterId, "forward"), "POST", Json{{"appearance", appearance}}),
                   cancellation));
}

std::optional<std::vector<StrayReceipt>> HubClient::strayLetterReceipts(
    const std::optional<Cancellation>& cancellation) {
    requireStrayLetters();
    const Json answer = parseJson(sendSigned(makeRequest("/v1/stray-letters/receipts"), cancellation));
    const JsonObjectReader r(answer, JsonPath{});
    const auto status = r.required<std::string>("status");
    auto receipts = r.required<std::vector<StrayReceipt>>("receipts");
    if (status == "ok")
        return receipts;
    if (status == "disabled")
        return std::nullopt;
    throw HubClientError(Kind::invalidResponse);
}

void HubClient::ackStrayLetter(const Uuid& letterId, const std::optional<Cancellation>& cancellation) {
    requireStrayLetters();
    const Json answer =
        parseJson(sendSigned(jsonRequest(letterPath(letterId, "ack"), "POST", Json::object()), cancellation));
    if (JsonObjectReader(answer, JsonPath{}).required<std::string>("status") != "ok")
        throw HubClientError(Kind::disabled);
}

PenPalInbox HubClient::penPals(const std::optional<Cancellation>& cancellation) {
    auto inbox = decodeAnswer<PenPalInbox>(sendSigned(makeRequest("/v1/pen-pals"), cancellation));
    if (inbox.status != PenPalWriteStatus::ok)
        throw HubClientError(Kind::invalidResponse);
    return inbox;
}

PenPalWriteResult HubClient::sendPenPalCard(const PenPalPendingCard& card,
                                            const std::optional<Cancellation>& cancellation) {
    Json body{{"clientCardId", card.id},
              {"category", card.category},
              {"cityId", card.cityId},
              {"appearance", card.appearance}};
    std::string path = "/v1/pen-pals/start";
    switch (card.target.kind) {
        case PenPalPendingCard::Target::Case::letter:
            body["letterId"] = card.target.id;
            break;
        case PenPalPendingCard::Target::Case::passage: {
            const std::lock_guard guard(lock_);
            if (!cached_ || !isOn(cached_->config.sameRideEnabled))
                throw HubClientError(Kind::disabled);
            body["passageId"] = card.target.id;
            break;
        }
        case PenPalPendingCard::Target::Case::relationship:
            body["relationshipId"] = card.target.id;
            path = "/v1/pen-pals/send";
            break;
    }
    auto result = decodeAnswer<PenPalWriteResult>(sendSigned(jsonRequest(path, "POST", body), cancellation));
    if (result.status == PenPalWriteStatus::ok && !result.relationship)
        throw HubClientError(Kind::invalidResponse);
    return result;
}

namespace {
// The answers of acknowledgement and end are used for their status alone.
PenPalWriteStatus writeStatusOf(const std::string& body) {
    const Json answer = parseJson(body);
    return JsonObjectReader(answer, JsonPath{}).required<PenPalWriteStatus>("status");
}
}  // namespace

bool HubClient::acknowledgePenPalCard(const Uuid& cardId, const std::optional<Cancellation>& cancellation) {
    return writeStatusOf(sendSigned(jsonRequest("/v1/pen-pals/ack", "POST", Json{{"cardId", cardId}}),
                                    cancellation)) == PenPalWriteStatus::ok;
}

void HubClient::endPenPal(const Uuid& relationshipId, const std::optional<Cancellation>& cancellation) {
    if (writeStatusOf(
            sendSigned(jsonRequest("/v1/pen-pals/end", "POST", Json{{"relationshipId", relationshipId}}),
                       cancellation)) != PenPalWriteStatus::ok)
        throw HubClientError(Kind::invalidResponse);
}

}  // namespace roam::app
