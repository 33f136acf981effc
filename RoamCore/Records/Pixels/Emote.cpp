/*
 * Maps each emote to its fixed five-by-five glyph. The glyphs have static storage, so the returned
 * reference stays good after the call and nothing is built or copied.
 */
#include "RoamCore/Records/Pixels/Emote.hpp"

namespace roam::Emotes {

const std::array<std::string_view, 5>& rows(Emote emote) {
    static constexpr std::array<std::string_view, 5> note{"..kk.", "..k.k", "..k..", "kkk..", "kkk.."};
    static constexpr std::array<std::string_view, 5> surprise{"..k..", "..k..", "..k..", ".....", "..k.."};
    static constexpr std::array<std::string_view, 5> question{".kkk.", "...k.", "..k..", ".....", "..k.."};
    static constexpr std::array<std::string_view, 5> heart{".r.r.", "rrrrr", "rrrrr", ".rrr.", "..r.."};
    static constexpr std::array<std::string_view, 5> snooze{"kkkk.", "..k..", ".k...", "kkkk.", "....."};
    switch (emote) {
        case Emote::note:
            return note;
        case Emote::surprise:
            return surprise;
        case Emote::question:
            return question;
        case Emote::heart:
            return heart;
        case Emote::snooze:
            return snooze;
    }
    // Reached only by a value outside the enum, as the five cases return above; a reference must
    // still be returned.
    return note;
}

}  // namespace roam::Emotes
