#pragma once

// What the pet on the desktop does with the model's news, the same whether it shows as the card or on
// the road strip: it cheers when unread mail grows (the count the model's digest keeps, heard once per
// change) and shows its fondness after a bond point, unless it sleeps under its nightcap or its surface
// says it may not move now (motion to be reduced, nobody watching).
//
//     PetNews news(model, interaction, {.bond = &bond, .mayMove = [this] { return animates_; }});

#include <cstdint>
#include <functional>

#include "TallyRoam/Model/AppModel.hpp"

#include <QObject>

namespace roam::app {

class BondFlows;
class FloatingInteraction;

// The nightcap note shows now: the pet sleeps under it on every surface.
bool wearsNightcap(const AppModel& model);

class PetNews final : public QObject {
  public:
    struct Sources {
        BondFlows* bond = nullptr;           // none: bond increases show nothing
        std::function<bool()> mayMove = {};  // none: whenever motion is not to be reduced
    };
    PetNews(AppModel& model, FloatingInteraction& interaction, Sources sources, QObject* parent = nullptr);
    ~PetNews() override;

    // The unread count the pet last heard of.
    std::int64_t unread() const { return unread_; }

  private:
    void followDigest();

    AppModel& model_;
    FloatingInteraction& interaction_;
    Sources sources_;
    std::uint64_t seen_ = 0;  // the digest's stamp last heard
    std::int64_t unread_ = 0;
};

}  // namespace roam::app
