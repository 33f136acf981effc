#pragma once

#include <span>
#include <string>
#include <vector>

#include "RoamCore/Letters/Letter.hpp"
#include "RoamCore/Letters/LetterLocalization.hpp"

namespace roam::LetterComposer {

// The display tags ("sponsor.tag" with the label) of the partners behind a letter: its own sponsor,
// its arrival stories' sponsors and, for a letter that fulfils a reply, those of the earlier letter
// that offered the reply. Each sponsor once, in that order; a sponsor whose label has no text gives
// no tag. Never fails.
std::vector<std::string> sponsorTags(const Letter& letter, const LetterLocalization& l10n,
                                     std::span<const Letter> letters);

}  // namespace roam::LetterComposer
