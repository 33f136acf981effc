/*
 * Turns outside text into an https link with a lower-case host, then lets a caller test that host
 * against an expected domain.
 */
#include "TallyRoam/Services/Enrichment/SafeLink.hpp"

#include <QString>
#include <QUrl>

#include "RoamCore/Support/Text.hpp"

namespace roam::app::SafeLink {

namespace {
constexpr std::size_t longestLink = 2048;  // characters
}

std::optional<Url> url(std::string_view text) {
    if (!text::isValidUtf8(text) || text::codePointCount(text) > longestLink)
        return std::nullopt;
    const QUrl parsed(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().toLower() != QStringLiteral("https") ||
        parsed.host(QUrl::EncodeUnicode).isEmpty())
        return std::nullopt;
    return Url{parsed.toString(QUrl::FullyEncoded).toStdString(),
               parsed.host(QUrl::EncodeUnicode).toLower().toStdString()};
}

bool host(std::string_view host, std::string_view belongsTo) {
    const std::string lower = text::lowercased(host);
    // Only the host is lowered, so belongsTo must arrive in lower case. The dot check lets
    // "en.wikipedia.org" match "wikipedia.org" while "notwikipedia.org" does not.
    return lower == belongsTo || (lower.size() > belongsTo.size() && lower.ends_with(belongsTo) &&
                                  lower[lower.size() - belongsTo.size() - 1] == '.');
}

}  // namespace roam::app::SafeLink
