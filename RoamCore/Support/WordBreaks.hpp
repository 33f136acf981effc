#pragma once

// Where a text may break between words. Chinese writes no spaces between its words, so a line of it may
// end between any two characters; ICU's dictionary of Chinese words tells a break that keeps a word
// whole ("一串纸 / 灯笼") from one that tears it ("一串纸灯 / 笼"). Latin words end at spaces and
// punctuation as usual.
//
//     const std::vector<std::size_t> at = roam::text::wordBoundaries(u"一串纸灯笼");  // {0, 2, 3, 5}

#include <cstddef>
#include <string_view>
#include <vector>

namespace roam::text {

// The offsets of every word boundary of the text in UTF-16 units (the unit the toolkit's strings that lay
// text out count in), 0 and the text's length included; just {0} for "". Throws TextError (Text.hpp)
// when ICU has no word break rules.
std::vector<std::size_t> wordBoundaries(std::u16string_view text);

}  // namespace roam::text
