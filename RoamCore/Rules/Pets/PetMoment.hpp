#pragma once

#include <cstddef>
#include <variant>

#include "RoamCore/Records/Care/IdentitySettlement.hpp"
#include "RoamCore/Records/Pets/Stage.hpp"

namespace roam {

// A turning point of the pet that the home page celebrates once: a milestone growth stage reached,
// or a traveller identity settled. Equal, and hashed, by its kind and all of its payload.
//
//     if (const auto stage = PetMilestones::pending(care)) show(PetMoment::growth(*stage));
class PetMoment {
  public:
    static PetMoment growth(Stage stage) { return PetMoment(stage); }
    static PetMoment identity(IdentitySettlement settlement) { return PetMoment(std::move(settlement)); }

    // The stage of a growth moment, or none.
    const Stage* growthStage() const { return std::get_if<Stage>(&value_); }
    // The settlement of an identity moment, or none.
    const IdentitySettlement* identitySettlement() const { return std::get_if<IdentitySettlement>(&value_); }
    // 0 for a growth moment, 1 for an identity moment.
    std::size_t caseIndex() const { return value_.index(); }

    bool operator==(const PetMoment&) const = default;

  private:
    explicit PetMoment(std::variant<Stage, IdentitySettlement> value) : value_(std::move(value)) {}
    std::variant<Stage, IdentitySettlement> value_;
};

}  // namespace roam

// The case index first, then the payload: a growth stage's raw text, or every field of the settlement.
template <>
struct std::hash<roam::PetMoment> {
    std::size_t operator()(const roam::PetMoment& moment) const noexcept;
};
