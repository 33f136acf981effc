/*
 * Turns days spent together into a stage by testing the thresholds from the highest down, so the
 * first match wins: 5 days give drafty, 6 give lamplit.
 */
#include "RoamCore/Records/Letters/PostOfficeStage.hpp"

namespace roam {

PostOfficeStage PostOfficeStage::current(std::int64_t companionDays, bool routeRepaired) {
    if (companionDays >= 170)
        return worldPost;
    if (companionDays >= 60 || routeRepaired)
        return photoWall;
    if (companionDays >= 40)
        return teaCorner;
    if (companionDays >= 20)
        return arranged;
    if (companionDays > 5)
        return lamplit;
    return drafty;
}

}  // namespace roam
