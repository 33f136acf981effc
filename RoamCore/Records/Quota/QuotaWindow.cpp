#include "RoamCore/Records/Quota/QuotaWindow.hpp"

#include "RoamCore/Records/Quota/QuotaProviderError.hpp"

namespace roam {

QuotaWindow quotaWindow(QuotaWindowKind kind, double usedPercent, std::optional<QuotaResetTime> resetsAt) {
    // Written so that NaN fails too; −0 passes as 0.
    if (!(usedPercent >= 0 && usedPercent <= 100))
        throw QuotaProviderError::invalidResponse();
    QuotaWindow window{kind, 100 - usedPercent, std::nullopt};
    if (resetsAt)
        window.resetsAt = resetsAt->date;
    return window;
}

}  // namespace roam
