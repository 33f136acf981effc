#pragma once

// What the home tests share: a pet grown old enough to arrange its room, and a home view shown in a
// real window root over the travelled world's model, made again after each restart.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

namespace roam::app::testsupport {

// 45 companion days (a teen at the tea-corner stage) and, in place of what it had, the first `count`
// local souvenirs of the catalog; answers their ids. Saved.
inline std::vector<std::string> growUpWithSouvenirs(AppModel& model, std::size_t count = 3) {
    CareState care = *model.care();
    care.companionDays.clear();
    for (int day = 0; day < 45; ++day)
        care.companionDays.push_back(
            DayKey::string(marchEvening(1).advanced(-86400.0 * (45 - day)), Calendar::gregorian("UTC")));
    care.souvenirs.clear();
    std::vector<std::string> ids;
    for (const Item& item : model.catalog()->items().all())
        if (item.kind == "souvenir" && ids.size() < count && !model.catalog()->items().isRemote(item.id)) {
            ids.push_back(item.id);
            CareState::Souvenir owned;
            owned.id = item.id;
            care.souvenirs.push_back(owned);
        }
    model.setCare(care);
    model.persist();
    return ids;
}

// The pet at home with nothing to say: home since long ago, every letter read and answered, no nightcap
// seen and "tea" in today's bag.
inline void quietHome(JourneyState& journey, CareState& care) {
    journey.phase = JourneyState::Phase::home;
    journey.homecoming.reset();
    for (Letter& letter : journey.letters) {
        letter.read = true;
        letter.replyOptions.clear();
    }
    if (journey.usageEvents)
        journey.usageEvents->nightcap.reset();
    care.bag.todayItem = "tea";
}

// The travelled world with a view of `View` on screen; the view is made anew after a restart.
template <class View>
struct ShownWorld : FlowWorld {
    std::unique_ptr<LocalizedRoot> root;
    View* view = nullptr;
    QSize size;

    explicit ShownWorld(QSize windowSize = {1000, 900}) : size(windowSize) {
        model->setNow(time);
        show();
    }
    void show() {
        view = new View(model.get());
        root = std::make_unique<LocalizedRoot>(model.get(), view);
        root->resize(size);
        root->show();
        QCoreApplication::processEvents();
    }
    void restart() {
        root.reset();
        FlowWorld::restart();
        model->setNow(time);
        show();
    }
};

}  // namespace roam::app::testsupport
