/*
 * Turns a cue into the timed poses that play it. Simple cues reuse the idle steps or show one
 * emote, while the bond performances also pause the walk in each step. Where a performance must
 * face a given way, its poses set `flipped` from facingLeft together with ignoresPointer, since
 * the pointer could otherwise turn the pet.
 */
#include "RoamCore/Records/Pixels/PetCue.hpp"

namespace roam {

namespace {

using IdleActions::Pose;
using IdleActions::Step;
using Kind = PetCue::Kind;

Pose still() {
    return Pose{};
}
Pose hopping() {
    return Pose{.hopping = true};
}
Pose emote(Emote e) {
    return Pose{.emote = e};
}

// The same pose with the walk paused.
Pose paused(Pose pose) {
    pose.pausesWalking = true;
    return pose;
}

}  // namespace

namespace PetCues {

bool isBondPerformance(Kind kind) {
    // Depends on the order of the enum: a kind declared after fondFull counts as a bond
    // performance, one declared before it does not.
    return kind >= Kind::fondFull;
}

std::vector<Step> steps(Kind kind, bool facingLeft, bool moving) {
    const bool f = facingLeft;
    switch (kind) {
        case Kind::greet:
            return IdleActions::steps(IdleAction::hop);
        case Kind::startle: {
            const Pose up{.hopping = true, .emote = Emote::surprise};
            // The emote is repeated in the steps on the ground, so the mark stays up for the whole
            // 0.9 seconds instead of blinking with the hops.
            return {{up, 0.18}, {emote(Emote::surprise), 0.14}, {up, 0.18}, {emote(Emote::surprise), 0.4}};
        }
        case Kind::pet:
            return {{Pose{.hopping = true, .emote = Emote::note}, 0.18}, {emote(Emote::note), 1.0}};
        case Kind::shy:
            // A travelling pet keeps its direction and only shows the heart.
            if (moving)
                return {{emote(Emote::heart), 1.4}};
            // `!f` turns the pet away from the side it was asked to face: facingLeft true gives
            // flipped false. The heart ends after 1.4 seconds, but the pet stays turned for
            // another 1.1.
            return {{Pose{.flipped = !f, .emote = Emote::heart, .ignoresPointer = true}, 1.4},
                    {Pose{.flipped = !f, .ignoresPointer = true}, 1.1}};
        case Kind::wonder:
            return {{emote(Emote::question), 1.5}};
        case Kind::doze:
            return {{emote(Emote::snooze), 1.6}};
        case Kind::lookBack:
            return {{Pose{.flipped = true, .ignoresPointer = true}, 0.8}};
        case Kind::cheer:
            return IdleActions::cheer();
        case Kind::fond:
            return {{emote(Emote::heart), 1.2}};
        case Kind::fondFull: {
            std::vector<Step> steps;
            // Starts turned away and ends on the asked side; for facingLeft true, flipped runs
            // false, true, false, true over 0.88 seconds.
            for (const bool turned : {!f, f, !f, f})
                steps.push_back({Pose{.flipped = turned,
                                      .frame = PetFrame::bob,
                                      .pausesWalking = true,
                                      .ignoresPointer = true},
                                 0.22});
            // The blank steps of 0.12 make three separate notes out of one emote. The last note
            // needs none after it, because the heart already differs. With the turns the whole
            // performance lasts 2.68 seconds.
            steps.push_back({paused(emote(Emote::note)), 0.32});
            steps.push_back({paused(still()), 0.12});
            steps.push_back({paused(emote(Emote::note)), 0.32});
            steps.push_back({paused(still()), 0.12});
            steps.push_back({paused(emote(Emote::note)), 0.32});
            steps.push_back({paused(emote(Emote::heart)), 0.6});
            return steps;
        }
        case Kind::welcomeBack: {
            // `up` and `down` differ only in `hopping`, so the heart and the direction hold
            // through both hops.
            const Pose up{.flipped = f,
                          .hopping = true,
                          .pausesWalking = true,
                          .emote = Emote::heart,
                          .ignoresPointer = true};
            const Pose down{
                .flipped = f, .pausesWalking = true, .emote = Emote::heart, .ignoresPointer = true};
            return {{up, 0.18}, {down, 0.14}, {up, 0.18}, {down, 0.5}};
        }
        case Kind::stretch:
            // The middle step names no frame and so hops in the rest frame, between the bob and a
            // short rest.
            return {{paused(Pose{.frame = PetFrame::bob}), 0.55},
                    {paused(hopping()), 0.18},
                    {paused(Pose{.frame = PetFrame::rest}), 0.1}};
        case Kind::nuzzle:
            return {{Pose{.flipped = f, .pausesWalking = true, .emote = Emote::heart, .ignoresPointer = true},
                     1.0}};
        case Kind::goodNight:
            return {{paused(emote(Emote::snooze)), 0.8}, {paused(emote(Emote::heart)), 0.7}};
        case Kind::goodMorning: {
            const Pose up = paused(Pose{.hopping = true, .emote = Emote::note});
            // Here the pose between the hops is plain, so the note vanishes on landing and returns
            // with the second hop, then stays for 0.55 seconds.
            return {{up, 0.18}, {paused(still()), 0.14}, {up, 0.18}, {paused(emote(Emote::note)), 0.55}};
        }
        case Kind::seeOff:
            return {{Pose{.flipped = f, .pausesWalking = true, .emote = Emote::heart, .ignoresPointer = true},
                     0.8}};
        case Kind::hatchAnniversary: {
            const Pose up = paused(Pose{.hopping = true, .emote = Emote::heart});
            // Three hops, the heart showing only in the air until the last landing keeps it; 1.37
            // seconds in all.
            return {{up, 0.18}, {paused(still()), 0.14},
                    {up, 0.18}, {paused(still()), 0.14},
                    {up, 0.18}, {paused(emote(Emote::heart)), 0.55}};
        }
    }
    // Only a value outside the enum gets here, and it yields no steps.
    return {};
}

}  // namespace PetCues

}  // namespace roam
