#include "TallyRoam/Flows/Letters/PreparedJourney.hpp"

#include <atomic>
#include <utility>

#include "TallyRoam/Model/AppModel.hpp"

#include <QThreadPool>

namespace roam::app {

struct PreparedJourney::Copy {
    std::shared_ptr<const JourneyState> source;
    std::optional<JourneyState> copy;  // written by the worker before `ready` is set
    std::atomic<bool> ready = false;
};

namespace {

// A copy nobody took is let go on a worker: freeing thousands of letters costs the main thread too.
void letGo(std::shared_ptr<void> gone) {
    if (gone == nullptr)
        return;
    if (QThreadPool* pool = QThreadPool::globalInstance(); pool != nullptr && gone.use_count() == 1)
        pool->start([gone = std::move(gone)]() mutable { gone.reset(); });
}

}  // namespace

PreparedJourney::~PreparedJourney() {
    letGo(std::exchange(copy_, nullptr));
}

void PreparedJourney::prepare(bool wanted) {
    // While the start settles, the journey is about to be replaced and a copy would only add a whole
    // journey to the start's peak; the next refresh after it asks again.
    std::shared_ptr<const JourneyState> current =
        wanted && !model_.savesInMemory() && !model_.startSettling() ? model_.sharedState() : nullptr;
    if (copy_ && current && copy_->source == current)
        return;
    letGo(std::exchange(copy_, nullptr));
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!current || pool == nullptr)
        return;
    copy_ = std::make_shared<Copy>();
    copy_->source = std::move(current);
    // The model never changes a journey in place: the worker reads a value that stays as it is.
    pool->start([copy = copy_] {
        copy->copy.emplace(*copy->source);
        copy->ready.store(true, std::memory_order_release);
    });
}

bool PreparedJourney::isReadyFor(const JourneyState& current) const {
    return copy_ && copy_->source.get() == &current && copy_->ready.load(std::memory_order_acquire);
}

std::optional<JourneyState> PreparedJourney::take(const JourneyState& current) {
    if (!isReadyFor(current)) {
        // One under way of the journey held stays for a later change.
        if (copy_ && copy_->source.get() != &current)
            letGo(std::exchange(copy_, nullptr));
        return std::nullopt;
    }
    std::optional<JourneyState> copy = std::move(copy_->copy);
    letGo(std::exchange(copy_, nullptr));
    return copy;
}

}  // namespace roam::app
