#pragma once

// A collection page over a real model on a real data folder: the saves are written first, as an earlier
// run would have left them, and the model loads them from there. The page sits in a root that hands it
// the model's language and theme.

#include <memory>
#include <optional>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QTest>

namespace roam::app::testsupport {

template <class Page>
struct PageOverSaves {
    TemporaryFolder folder;
    std::unique_ptr<MemoryUserDefaults> defaults = std::make_unique<MemoryUserDefaults>();
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    Page* page = nullptr;

    PageOverSaves(const std::optional<JourneyState>& journey, const std::optional<CareState>& care,
                  Instant now = fixedNow()) {
        ensureApplication();
        writeSaves(folder.path(), journey, care);
        model = std::make_unique<AppModel>(AppModel::Options{.languageOverride = Language::en,
                                                             .defaults = defaults.get(),
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = [now] { return now; },
                                                             .runtimeEnabled = false});
        page = new Page(model.get());
        root = std::make_unique<LocalizedRoot>(model.get(), page);
        root->resize(760, 1600);
        root->show();
        QCoreApplication::processEvents();
    }

    void click(QWidget* widget) const {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace roam::app::testsupport
