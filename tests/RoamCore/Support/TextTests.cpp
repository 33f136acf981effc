/*
 * Checks the Unicode text helpers, the collator and the regular expression wrapper, mostly on
 * tables of short inputs with their results written out. Several tests hold two ways to the same
 * result: the quick split into characters and ICU's iterator, the short lowercasing of ASCII and
 * the full mapping, sort keys and direct comparison. Text goes in and out as UTF-8, and offsets
 * count bytes, not characters. The last tests use shared objects from several threads and lay out
 * lines with ICU, to see that a wrapped name leaves the words after it in place.
 */
#include "RoamCore/Support/Text.hpp"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace roam::text {
namespace {

TEST(Text, CountsUserPerceivedCharacters) {
    // The two counts part wherever several code points make one character. The family is four
    // people and three joiners, so 7 code points and 1 character; four regional indicators pair up
    // into 2 flags.
    struct Case {
        std::string_view text;
        std::size_t graphemes;
        std::size_t codePoints;
    };
    const std::array cases{
        Case{"", 0, 0},
        Case{"abc", 3, 3},
        Case{"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 1, 7},  // family: ZWJ sequence
        Case{"\U0001F44D\U0001F3FD", 1, 2},                                        // thumbs up, skin tone
        Case{"\U0001F1E8\U0001F1F3\U0001F1FA\U0001F1F8", 2, 4},                    // two flags
        Case{"e\u0301", 1, 2},                                                     // e + combining acute
        Case{"a\u0323\u0302b", 2, 4},                                              // two marks on one letter
        Case{"\u5317\u4EAC\u5E02", 3, 3},                                          // 北京市
        Case{"\u1100\u1161\u11A8", 1, 3},                                          // Hangul jamo syllable
        Case{"a\r\nb", 3, 4},                                                      // CR LF is one character
        Case{"{\u0301}", 2, 3},                                                    // a brace carrying a mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(graphemeCount(c.text), c.graphemes);
        EXPECT_EQ(codePointCount(c.text), c.codePoints);
        const auto pieces = graphemes(c.text);
        EXPECT_EQ(pieces.size(), c.graphemes);
        std::string joined;
        for (const auto& piece : pieces) {
            joined += piece;
        }
        // The pieces put together must give back the text, so no byte is lost or doubled at a
        // boundary.
        EXPECT_EQ(joined, c.text);
    }
}

TEST(Text, CharacterBoundariesAndPrefixes) {
    const std::string text = "a\u00E9\U0001F1E8\U0001F1F3\u4E2D";  // a, é, 🇨🇳, 中
    // Byte offsets, one more than there are characters: "a" takes 1 byte, é 2, the flag two code
    // points of 4 bytes each, and 中 3, which gives 0, 1, 3, 11 and 14.
    EXPECT_EQ(graphemeBoundaries(text), (std::vector<std::size_t>{0, 1, 3, 11, 14}));
    // Empty text still has its one boundary, so the list has a front and a back even then.
    EXPECT_EQ(graphemeBoundaries(""), (std::vector<std::size_t>{0}));
    EXPECT_EQ(graphemePrefix(text, 0), "");
    EXPECT_EQ(graphemePrefix(text, 3), "a\u00E9\U0001F1E8\U0001F1F3");
    EXPECT_EQ(graphemePrefix(text, 4), text);
    // A count beyond the end gives the whole text.
    EXPECT_EQ(graphemePrefix(text, 40), text);
    // Malformed bytes are characters of their own and never make a boundary fall outside the text.
    const std::string broken = "a\xE4\xB8z";
    // E4 B8 begins a three-byte sequence that "z" cuts short. Only the two ends are pinned, not
    // how many characters the stray bytes make.
    const auto boundaries = graphemeBoundaries(broken);
    EXPECT_EQ(boundaries.front(), 0u);
    EXPECT_EQ(boundaries.back(), broken.size());
}

TEST(Text, CodePointsThatStandAloneBreakExactlyAsTheIteratorBreaksThem) {
    // Text of code points that are characters of their own is split without the break iterator;
    // every such code point, next to any other, must break where the iterator breaks. A mark at
    // the end sends the same text through the iterator.
    std::vector<char32_t> alone;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        // ICU's own class for the code point. Marks, joiners, Hangul jamo and regional indicators
        // have classes of their own and are left out below, as they can join with a neighbour.
        const int32_t kind = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
        // CR is left out because it joins a following LF into one character. With no CR in the
        // text LF stands alone, but it has a class apart from the other controls and so is let in
        // by name. Surrogates have no UTF-8 form.
        if (!surrogate && c != '\r' && (kind == U_GCB_OTHER || kind == U_GCB_CONTROL || c == '\n')) {
            alone.push_back(c);
        }
    }
    // In rising order a code point only meets its numeric neighbours; the shuffled copy sets
    // unrelated ones side by side.
    std::vector<char32_t> shuffled = alone;
    // A fixed starting value gives the same order on every run, so a failure can be repeated.
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    // A Fisher-Yates shuffle from the end: each place swaps with one at or before it. The list
    // must not be empty, or size() - 1 would wrap around.
    for (std::size_t i = shuffled.size() - 1; i > 0; --i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The high bits are used because the low bits of such a generator repeat after short
        // periods. The 31 left after the shift reach far beyond the number of code points.
        std::swap(shuffled[i], shuffled[(state >> 33) % (i + 1)]);
    }
    for (const std::vector<char32_t>* order : {&alone, &shuffled}) {
        const std::string text = utf8(std::u32string_view(order->data(), order->size()));
        const std::vector<std::size_t> fast = graphemeBoundaries(text);
        // The added "e" with its accent is a character of two code points, which rules out the
        // quick way. It adds one boundary, at the very end, and that is taken off again on the
        // next line so that both lists cover the same text.
        std::vector<std::size_t> iterated = graphemeBoundaries(text + "e\u0301");
        iterated.pop_back();
        ASSERT_EQ(fast.size(), order->size() + 1);
        // std::mismatch below is given no end for the second list, so the sizes must be equal
        // before it runs.
        ASSERT_EQ(iterated.size(), fast.size());
        const auto mismatch = std::mismatch(fast.begin(), fast.end(), iterated.begin());
        if (mismatch.first != fast.end()) {
            const std::size_t index = static_cast<std::size_t>(mismatch.first - fast.begin());
            ADD_FAILURE() << "boundaries part before code point U+" << std::hex
                          << static_cast<std::uint32_t>((*order)[index == 0 ? 0 : index - 1]);
        }
    }
}

TEST(Text, TrimsUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
    };
    // White space is what Unicode's White_Space property says. The zero width space lacks that
    // property in spite of its name, so it stays.
    const std::array cases{
        Case{"  Claude Code \n", "Claude Code"},
        Case{"\u3000\u5317\u4EAC\u3000", "\u5317\u4EAC"},  // ideographic space
        Case{"\u00A0kilo\u00A0", "kilo"},                  // no-break space
        Case{"\u0085x\u0085", "x"},                        // next line (NEL)
        Case{"\t\r\n\v\f x y \u2028\u2029", "x y"},
        Case{"\u2003a\u202F", "a"},
        Case{" \n\u3000 ", ""},
        Case{"", ""},
        Case{"\u200Bzero width\u200B", "\u200Bzero width\u200B"},  // not white space
        Case{"a \u00A0 b", "a \u00A0 b"},                          // inner space stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(trimmed(c.text), c.trimmed);
    }
    // A run of mixed white space is one separator, and white space at the ends makes no empty
    // pieces; blank text gives an empty list.
    EXPECT_EQ(splitOnWhiteSpace("  new\u3000 york\ncity  "),
              (std::vector<std::string>{"new", "york", "city"}));
    EXPECT_EQ(splitOnWhiteSpace(" \n "), std::vector<std::string>{});
    EXPECT_EQ(splitOnWhiteSpace("one"), std::vector<std::string>{"one"});
}

TEST(Text, FoldsCaseDiacriticsAndWidth) {
    // Each option works on its own, and foldAll joins all three. Folding can change the length:
    // the ligature U+FB01 is three bytes and becomes the two letters "fi", so offsets into folded
    // text do not fit the original.
    struct Case {
        std::string_view text;
        FoldOptions options;
        std::string_view folded;
    };
    const std::array cases{
        Case{"\u00C7a Va", foldAll, "ca va"},
        Case{"\uFF46\uFF55\uFF4C\uFF4C", foldAll, "full"},
        Case{"Z\u00FCrich", foldAll, "zurich"},
        Case{"Zu\u0308rich", foldAll, "zurich"},  // decomposed input
        Case{"S\u00E3o Paulo", foldAll, "sao paulo"},
        Case{"\uFF2B\uFF59\uFF4F\uFF54\uFF4F", foldAll, "kyoto"},  // full-width capitals
        Case{"\u3000", foldAll, " "},                              // ideographic space is a wide space
        Case{"\uFF76", foldAll, "\u30AB"},                         // half-width katakana to the usual form
        Case{"\u5317\u4EAC", foldAll, "\u5317\u4EAC"},
        Case{"Stra\u00DFe", foldAll, "strasse"},
        Case{"\u0130stanbul", foldAll, "istanbul"},  // no Turkish rules, the dot goes with the diacritics
        Case{"\u00C7a Va", FoldOptions{.caseInsensitive = true}, "\u00E7a va"},
        Case{"\u00C7a Va", FoldOptions{.diacriticInsensitive = true}, "Ca Va"},
        Case{"\uFF21\u00C9", FoldOptions{.widthInsensitive = true}, "A\u00C9"},
        Case{"Zu\u0308rich", FoldOptions{}, "Z\u00FCrich"},  // always composed
        Case{"\u2460\u00B2", foldAll, "\u2460\u00B2"},       // not a compatibility fold: ① and ² stay
        Case{"\uFB01", foldAll, "fi"},                       // but case folding spells out the ligature
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(folded(c.text, c.options), c.folded);
    }
    // Both sides are folded, so a decomposed capital Ü equals a composed small one.
    EXPECT_TRUE(equalFolded("Zu\u0308RICH", "z\u00FCrich", foldCaseAndDiacritics));
    // A full-width z is a difference of width, which these options leave standing; the next line
    // folds it away.
    EXPECT_FALSE(equalFolded("\uFF5Aurich", "zurich", foldCaseAndDiacritics));
    EXPECT_TRUE(equalFolded("\uFF5Aurich", "zurich", foldAll));
}

TEST(Text, FirstLineEndsAtAnyLineBreak) {
    struct Case {
        std::string_view text;
        std::string_view first;
    };
    const std::array cases{
        Case{"one\ntwo", "one"},
        Case{"one\r\ntwo", "one"},  // CR LF line ends leave no CR behind
        Case{"one\rtwo", "one"},
        Case{"one\u2028two", "one"},
        Case{"one\u0085two", "one"},
        Case{"\r\nsecond", ""},
        Case{"第一行\r\n第二行", "第一行"},
        Case{"no break at all", "no break at all"},
        Case{"", ""},
        Case{"tab\tstays", "tab\tstays"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstLine(c.text), c.first) << c.text;
        // A break is at least one byte and is not part of the first line, so that line is shorter
        // than the text exactly when there is a break. "\r\nsecond" shows it at its edge: an empty
        // first line from a text that is not empty.
        EXPECT_EQ(hasLineBreak(c.text), c.first.size() != c.text.size()) << c.text;
    }
}

TEST(Text, CaseMappingsIgnoreTheProcessLocale) {
    EXPECT_EQ(lowercased("Claude CODE"), "claude code");
    EXPECT_EQ(lowercased("\u0130"), "i\u0307");  // default mapping, never the Turkish one
    // The mapping looks at a letter's surroundings: a capital sigma at the end of a word becomes
    // U+03C2, elsewhere U+03C3. Lowercasing one letter at a time would miss this.
    EXPECT_EQ(lowercased("\u0391\u0398\u0397\u039D\u0391\u03A3"),
              "\u03B1\u03B8\u03B7\u03BD\u03B1\u03C2");  // final sigma
    // The result may have more letters than the input: ß has no single capital in the default
    // mapping and becomes SS.
    EXPECT_EQ(uppercased("stra\u00DFe"), "STRASSE");
    EXPECT_EQ(uppercased("cn"), "CN");
    EXPECT_EQ(lowercased("\u5317\u4EAC"), "\u5317\u4EAC");
    // Plain ASCII takes a shorter way than text with any other character: both agree on every byte.
    std::string ascii;
    // Starts at 0, so the NUL byte and the control characters are compared too.
    for (int c = 0; c < 0x80; ++c)
        ascii += static_cast<char>(c);
    // The É added on the right sends the same 128 bytes the longer way; a byte the two ways treat
    // differently shows up as unequal strings.
    EXPECT_EQ(lowercased(ascii) + "\u00E9", lowercased(ascii + "\u00C9"));
    EXPECT_EQ(caseFolded("Stra\u00DFE"), "strasse");

    struct Case {
        std::string_view text;
        std::string_view capitalized;
    };
    // The rest of each word is put in lower case, so "kILO cODE" becomes "Kilo Code". A hyphen or
    // apostrophe starts a new word, and a digit does not use up the capital: "3d" gives "3D".
    // White space is kept as it is.
    const std::array cases{
        Case{"aider", "Aider"},
        Case{"Kilo Code", "Kilo Code"},
        Case{"kILO cODE", "Kilo Code"},
        Case{"my-tool", "My-Tool"},
        Case{"o'neil", "O'Neil"},
        Case{"  two  words ", "  Two  Words "},
        Case{"3d printer", "3D Printer"},
        Case{"\u00E9cole", "\u00C9cole"},
        Case{"\u5317\u4EAC cli", "\u5317\u4EAC Cli"},
        Case{"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(capitalized(c.text), c.capitalized);
    }
}

TEST(Text, CaseInsensitiveContainment) {
    EXPECT_TRUE(containsCaseInsensitive("I want to see the BEACH", "beach"));
    // The comparison is by case folding, where ß and SS are both "ss"; lowercasing alone would
    // leave them different.
    EXPECT_TRUE(containsCaseInsensitive("Stra\u00DFe", "STRASSE"));
    EXPECT_TRUE(containsCaseInsensitive("\u6211\u60F3\u53BB\u6D77\u8FB9", "\u6D77\u8FB9"));
    // The empty text is contained in every text.
    EXPECT_TRUE(containsCaseInsensitive("anything", ""));
    EXPECT_FALSE(containsCaseInsensitive("beach", "beaches"));
    EXPECT_FALSE(containsCaseInsensitive("caf\u00E9", "cafe"));  // accents still count
}

TEST(Text, Normalisation) {
    EXPECT_EQ(nfc("e\u0301"), "\u00E9");
    EXPECT_EQ(nfd("\u00E9"), "e\u0301");
    EXPECT_EQ(nfkc("\uFF44\uFF4F\uFF4E\uFF07\uFF54"), "don't");
    // The compatibility form replaces characters by their plain equivalents, so ① becomes "1". The
    // folding tested above keeps ①, and the two cannot stand in for each other.
    EXPECT_EQ(nfkc("\u2460\uFB01"), "1fi");
    EXPECT_EQ(nfc("\uF900"), "\u8C48");  // compatibility ideograph: canonical too
    EXPECT_EQ(nfc("plain"), "plain");
}

TEST(Text, Utf8AndCodePoints) {
    struct Case {
        std::string_view bytes;
        bool valid;
    };
    // The refused rows each break a different rule of UTF-8, so a check of lead and continuation
    // bytes alone would not do: C0 AF, for one, has the right shape but spells "/" in two bytes.
    const std::array cases{
        Case{"", true},
        Case{"ascii", true},
        Case{"\u4E2D\U0001F600", true},
        Case{"\xC0\xAF", false},          // overlong
        Case{"\xED\xA0\x80", false},      // encoded surrogate
        Case{"\xE4\xB8", false},          // truncated
        Case{"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        Case{"\xFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
    EXPECT_EQ(codePoints("a\u00E9\U0001F600"), (std::u32string{U'a', U'\u00E9', U'\U0001F600'}));
    // A malformed byte becomes U+FFFD in its place, and decoding goes on with the next byte, so
    // the "z" is kept.
    EXPECT_EQ(codePoints("a\xFFz"), (std::u32string{U'a', U'\uFFFD', U'z'}));
    EXPECT_EQ(utf8(U"a\u00E9\U0001F600"), "a\u00E9\U0001F600");
    std::string out;
    // What is written instead is U+FFFD, so the output remains valid UTF-8 and later text can
    // still be appended.
    appendUtf8(out, 0xD800);  // a lone surrogate is not a character
    appendUtf8(out, 0x4E2D);
    EXPECT_EQ(out, "\uFFFD\u4E2D");
}

TEST(Text, CharacterProperties) {
    EXPECT_TRUE(isLetter(U'a'));
    EXPECT_TRUE(isLetter(U'\u5317'));
    EXPECT_FALSE(isLetter(U'1'));
    EXPECT_TRUE(isDigit(U'7'));
    EXPECT_TRUE(isDigit(U'\uFF17'));  // full-width seven
    // A circled digit has a number's value but is not a decimal digit, so it fails here and passes
    // the wider test on the next line.
    EXPECT_FALSE(isDigit(U'\u2460'));
    EXPECT_TRUE(isLetterOrNumber(U'\u2460'));  // ① is a number (No)
    EXPECT_FALSE(isLetterOrNumber(U'-'));
    EXPECT_FALSE(isLetterOrNumber(U'\u0301'));
    EXPECT_TRUE(isHan(U'\u4E2D'));
    EXPECT_TRUE(isHan(U'\u3400'));
    EXPECT_TRUE(isHan(U'\U00020000'));
    EXPECT_FALSE(isHan(U'\u3042'));  // hiragana
    EXPECT_TRUE(isCJKUnifiedIdeograph(U'\u4E00'));
    EXPECT_TRUE(isCJKUnifiedIdeograph(U'\u9FFF'));
    // Narrower than isHan: U+3400 belongs to an extension block, passes there and fails here.
    EXPECT_FALSE(isCJKUnifiedIdeograph(U'\u3400'));
    EXPECT_TRUE(isWhiteSpace(U'\u3000'));
    EXPECT_FALSE(isWhiteSpace(U'\u200B'));
}

// 重 can also be read zhong, which would put Chongqing last; its expected place after Chengdu
// follows the reading chong.
TEST(Collator, ChineseSortsByPinyin) {
    // Beijing, Chengdu, Chongqing, Guangzhou, Shanghai, Tianjin, Xi'an.
    const std::vector<std::string> expected{"\u5317\u4EAC", "\u6210\u90FD", "\u91CD\u5E86", "\u5E7F\u5DDE",
                                            "\u4E0A\u6D77", "\u5929\u6D25", "\u897F\u5B89"};
    std::vector<std::string> names{expected.rbegin(), expected.rend()};
    // Breaks up the plain reversed order, so the sort has more to do than turn the list around.
    std::swap(names[1], names[4]);
    const Collator& zh = Collator::shared("zh-Hans");
    std::stable_sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return zh.less(a, b); });
    EXPECT_EQ(names, expected);
    std::vector<std::string> byKey{expected.rbegin(), expected.rend()};
    // Keys compare as plain strings and must give the order that less gives, so a long list can
    // have its keys worked out once and then be sorted without the collator.
    std::sort(byKey.begin(), byKey.end(),
              [&](const auto& a, const auto& b) { return zh.sortKey(a) < zh.sortKey(b); });
    EXPECT_EQ(byKey, expected);
    // Plain code point order would be quite different (上 U+4E0A comes first).
    EXPECT_LT(std::string("\u4E0A\u6D77"), std::string("\u5317\u4EAC"));
}

TEST(Collator, EnglishOrderIsLinguistic) {
    const Collator& en = Collator::shared("en");
    struct Case {
        std::string_view a, b;
        int sign;
    };
    // Letters decide first, and accents and case only break ties: Å sorts with A and so before Z,
    // "resume" comes before "résumé", and "apple" before "Apple". Composed and decomposed forms
    // are equal. Digits go one by one by default, so "city10" is before "city9", as 1 is before 9.
    const std::array cases{
        Case{"apple", "Banana", -1}, Case{"Zurich", "\u00C5lesund", 1},
        Case{"apple", "Apple", -1},  Case{"resume", "r\u00E9sum\u00E9", -1},
        Case{"Paris", "Paris", 0},   Case{"e\u0301", "\u00E9", 0},
        Case{"city10", "city9", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        const int result = en.compare(c.a, c.b);
        // Only the sign of a comparison has meaning, so its size is reduced to -1, 0 or 1 before
        // it is checked.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        const int byKey = en.sortKey(c.a).compare(en.sortKey(c.b));
        EXPECT_EQ((byKey > 0) - (byKey < 0), c.sign);
    }
    // Runs of digits now compare as numbers: 9 before 10, the reverse of the default row above.
    const Collator numeric("en", {.numeric = true});
    EXPECT_LT(numeric.compare("city9", "city10"), 0);
    // Primary strength compares base letters only, so case and the umlaut no longer count.
    const Collator primary("en", {.strength = CollatorStrength::primary});
    EXPECT_EQ(primary.compare("Zurich", "z\u00FCrich"), 0);
    // The same locale gives the very same object, so references taken earlier stay good.
    EXPECT_EQ(&Collator::shared("en"), &en);
    EXPECT_EQ(Collator::shared("zh-Hans").locale(), "zh-Hans");
}

TEST(Regex, EscapedContentMatchesOnlyItself) {
    struct Case {
        std::string_view content;
        std::string_view text;
        bool found;
    };
    // The rows with "\\E" matter because an escape that wraps content in \Q and \E would be ended
    // early by it, and the ".*" would then match "anything". Empty content is found in any text.
    const std::array cases{
        Case{"a.b*c(", "xx a.b*c( yy", true},
        Case{"a.b*c(", "aXbbbc(", false},
        Case{"\\E.*", "\\E.*", true},
        Case{"\\E.*", "\\Eanything", false},
        Case{"[x]", "[x]", true},
        Case{"[x]", "x", false},
        Case{"$1 ^ | ? + {2}", "$1 ^ | ? + {2}", true},
        Case{"\u5317\u4EAC", "\u6211\u53BB\u5317\u4EAC", true},
        Case{"\U0001F600", "\U0001F600!", true},
        Case{"", "anything", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.content) + " in " + std::string(c.text));
        EXPECT_EQ(Regex(escapeRegex(c.content)).search(c.text), c.found);
        // Escaped text is also literal inside a set.
        EXPECT_TRUE(Regex::compile("[" + escapeRegex("]^-\\") + "]").has_value());
    }
    // Unescaped, the "]" would end or upset the set, and a leading "^" would turn it into its
    // opposite.
    EXPECT_TRUE(Regex("[" + escapeRegex("]^") + "]+").matchesWhole("^]^"));
    // Escaping leaves letters open to the case option, those outside ASCII included.
    EXPECT_TRUE(Regex(escapeRegex("Z\u00FCrich"), {.caseInsensitive = true}).search("Z\u00DCRICH"));
}

TEST(Regex, WholeWordPlaceNames) {
    const auto place = [](std::string_view name) {
        // The looks behind and ahead consume nothing, so the match is the name alone, and they
        // also hold at the ends of the text. Letters and numbers of any script count as touching,
        // while punctuation such as "(" or "。" does not.
        return Regex("(?<![\\p{L}\\p{N}])" + escapeRegex(name) + "(?![\\p{L}\\p{N}])");
    };
    struct Case {
        std::string_view name, text;
        bool found;
    };
    const std::array cases{
        Case{"paris", "i love paris!", true},
        Case{"paris", "parisian food", false},
        Case{"paris", "\u5DF4\u9ECEparis", false},  // a Han letter touches it
        Case{"paris", "paris2", false},
        Case{"new york", "to new york, then", true},
        Case{"rome", "(rome)", true},
        Case{"rome", "\u3000rome\u3002", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + std::string(c.text));
        EXPECT_EQ(place(c.name).search(c.text), c.found);
    }
}

TEST(Regex, ReportsUtf8OffsetsAndGroups) {
    const Regex regex("abc");
    const auto match = regex.firstMatch("\u4E2D\u6587abc");
    ASSERT_TRUE(match);
    // The two Chinese characters take three bytes each, so the match begins at 6; counted in
    // UTF-16 units it would be 2.
    EXPECT_EQ(match->range, (Regex::Range{6, 9}));

    // The first group is optional: 看 is matched without it, which gives one match with the group
    // set and one without.
    const Regex negated("([\\u4e0d\\u514d])?(?:\\u53bb|\\u770b)", {.caseInsensitive = true});
    const std::string text = "\u4E0D\u53BB\uFF0C\u770B";  // 不去，看
    const auto matches = negated.allMatches(text);
    ASSERT_EQ(matches.size(), 2u);
    // The list holds only the captures, so index 0 in it is group 1; group(text, 0) is the whole
    // match.
    ASSERT_TRUE(matches[0].groups[0].has_value());
    EXPECT_EQ(matches[0].group(text, 1), "\u4E0D");
    EXPECT_EQ(matches[0].group(text, 0), "\u4E0D\u53BB");
    EXPECT_FALSE(matches[1].groups[0].has_value());
    // A group that took no part reads as empty text, and so does a number the pattern does not
    // have, as with 9 below. Only the list tells an absent group from an empty one.
    EXPECT_EQ(matches[1].group(text, 1), "");
    EXPECT_EQ(matches[1].group(text, 0), "\u770B");
    EXPECT_EQ(matches[1].group(text, 9), "");

    // A search from an offset still sees what comes before it.
    const Regex word("(?<![a-z])cat");
    // At offset 3 "cat" follows a "b", which the look behind refuses, so the match is the one at
    // 7. Searching a copy cut at 3 would wrongly match at once.
    const auto fromThree = word.firstMatch("bobcat cat", 3);
    ASSERT_TRUE(fromThree);
    EXPECT_EQ(fromThree->range.begin, 7u);
    // An offset past the end of the text gives no match and no error.
    EXPECT_FALSE(word.firstMatch("cat", 4).has_value());
}

TEST(Regex, FlagsWholeMatchesAndReplacement) {
    EXPECT_TRUE(Regex("^omo[\\s_-]*native$").search("omo native"));
    EXPECT_FALSE(Regex("^omo[\\s_-]*native$").search("Omo native"));
    EXPECT_TRUE(Regex("^omo[\\s_-]*native$", {.caseInsensitive = true}).search("Omo native"));
    EXPECT_TRUE(Regex("\\bpi\\b").search("pi agent"));
    EXPECT_FALSE(Regex("\\bpi\\b").search("pip"));
    // Each flag is off unless asked for, as the line after each of these shows with the same
    // pattern and text.
    EXPECT_TRUE(Regex("^b$", {.multiline = true}).search("a\nb\nc"));
    EXPECT_FALSE(Regex("^b$").search("a\nb\nc"));
    EXPECT_TRUE(Regex("a.c", {.dotAll = true}).search("a\nc"));
    EXPECT_FALSE(Regex("a.c").search("a\nc"));
    EXPECT_TRUE(Regex("[0-9a-f]{64}\\.png").matchesWhole(std::string(64, 'a') + ".png"));
    // Searching would find the name after the "x"; matching the whole does not allow anything
    // before or after it.
    EXPECT_FALSE(Regex("[0-9a-f]{64}\\.png").matchesWhole("x" + std::string(64, 'a') + ".png"));

    const Regex placeholder("\\{([^{}]*)\\}");
    // The replacement is put in as it stands: "$1" does not call up the group and the backslash
    // escapes nothing, so text from outside can be used as a replacement.
    EXPECT_EQ(placeholder.replacingAll("Hi {name}, {city}!", "$1\\"), "Hi $1\\, $1\\!");
    EXPECT_EQ(placeholder.replacingAll("none", "x"), "none");
    EXPECT_EQ(Regex("[^a-z0-9_-]+").replacingAll("my tool!", "-"), "my-tool-");
    // Empty matches advance instead of looping.
    EXPECT_EQ(Regex("x*").allMatches("ab").size(), 3u);
}

// There are two ways to build an expression: compile answers a bad pattern with no value, the
// constructor throws. Patterns that come from data suit the first.
TEST(Regex, PatternsThatDoNotCompile) {
    EXPECT_FALSE(Regex::compile("(unclosed").has_value());
    EXPECT_FALSE(Regex::compile("\\p{NoSuchProperty}").has_value());
    EXPECT_THROW(Regex("a{2,1}"), RegexError);
    const auto compiled = Regex::compile("a+", {});
    ASSERT_TRUE(compiled);
    EXPECT_EQ(compiled->pattern(), "a+");
}

TEST(Text, SharedObjectsServeManyThreads) {
    const Regex regex("(?<![\\p{L}\\p{N}])" + escapeRegex("tokyo") + "(?![\\p{L}\\p{N}])",
                      {.caseInsensitive = true});
    const Collator& zh = Collator::shared("zh-Hans");
    // One counter per thread: each thread writes only its own element, so no lock is needed.
    std::array<int, 4> failures{};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < failures.size(); ++t) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run. The rest is captured by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                const bool ok = regex.search("to TOKYO!") && !regex.search("tokyoite") &&
                                zh.less("\u5317\u4EAC", "\u4E0A\u6D77") &&
                                graphemeCount("\U0001F1E8\U0001F1F3e\u0301") == 2;
                failures[t] += ok ? 0 : 1;
            }
        });
    }
    for (auto& thread : threads) {
        // All threads must be done before the counters are read; joining also makes their last
        // writes visible here.
        thread.join();
    }
    EXPECT_EQ(failures, (std::array<int, 4>{}));
}

// Only text that could turn the words around it is wrapped; a name in Latin letters or Chinese is left
// as it is, so what is stored and compared stays the same. Isolates of the text's own are balanced
// inside the wrapping.
TEST(Text, OutsideTextIsIsolatedOnlyWhenItCouldTurnItsNeighboursAround) {
    struct Case {
        const char* given;
        const char* shown;
    };
    // U+2068 opens the wrapping and U+2069 closes it. In the row with two isolates left open, two
    // closes are added before ours, three in all. A close with nothing open must go, since it
    // would end our wrapping early and let what follows it, such as the override U+202E, act on
    // the words outside.
    for (const Case& c : {
             Case{"Claude", "Claude"},
             Case{"kilo code 3", "kilo code 3"},
             Case{"通义灵码", "通义灵码"},
             Case{"", ""},
             Case{"evil\u202Eedoc", "\u2068evil\u202Eedoc\u2069"},
             Case{"a\u202Bb", "\u2068a\u202Bb\u2069"},
             Case{"\u05E2\u05D1\u05E8\u05D9\u05EA", "\u2068\u05E2\u05D1\u05E8\u05D9\u05EA\u2069"},
             Case{"\u0627\u0644\u0639\u0631\u0628\u064A\u0629",
                  "\u2068\u0627\u0644\u0639\u0631\u0628\u064A\u0629\u2069"},
             // An isolate left open is closed inside ours; a close with nothing open is left out.
             Case{"\u2067x", "\u2068\u2067x\u2069\u2069"},
             Case{"\u2066a\u2067b", "\u2068\u2066a\u2067b\u2069\u2069\u2069"},
             Case{"x\u2069", "\u2068x\u2069"},
             Case{"\u2069\u202Eevil", "\u2068\u202Eevil\u2069"},
             Case{"\u2067a\u2069b", "\u2068\u2067a\u2069b\u2069"},
         }) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(text::isolated(c.given), c.shown);
        // The question and the wrapping must agree: a text needs isolation exactly when isolating
        // it changes it.
        EXPECT_EQ(text::needsIsolation(c.given), std::string_view(c.given) != c.shown);
    }
}

// Laid out by the bidirectional algorithm itself (ICU's), an isolated name followed by our words in a
// left-to-right line leaves those words in their order, to the right of the whole name, whatever the
// name holds.
TEST(Text, AnIsolatedNameCannotReorderTheWordsAfterIt) {
    // Begins with a space and digits because numbers have no strong direction: after a bare Hebrew
    // or Arabic name, the 12 would be drawn to the left of it.
    const std::string ours = " 12 km";
    for (const char* name :
         {"evil\u202Eedoc", "\u05E9\u05DC\u05D5\u05DD", "\u0645\u0631\u0627\u0643\u0634", "\u2067x",
          "\u2067\u05D0", "\u2069\u202Eevil", "a\u202Bb\u202A\u202Ec", "\u2066\u2067\u2068\u05D0"}) {
        SCOPED_TRACE(name);
        // ICU counts in UTF-16 units. Our words are ASCII, so their size in bytes is also their
        // length in units, which the arithmetic below depends on.
        const icu::UnicodeString line = icu::UnicodeString::fromUTF8(isolated(name) + ours);
        UErrorCode status = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_open();
        // The line is set as left to right whatever its first letter; left to ICU, a right-to-left
        // name could turn the whole line. ICU keeps a pointer to the buffer, so the string must
        // live as long as the layout is used.
        ubidi_setPara(bidi, line.getBuffer(), line.length(), UBIDI_LTR, nullptr, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        std::vector<int32_t> visual(static_cast<std::size_t>(line.length()));
        // Entry i is the place on the screen of unit i of the text, the leftmost being 0. The
        // direction controls keep places of their own in this map.
        ubidi_getLogicalMap(bidi, visual.data(), &status);
        ubidi_close(bidi);
        ASSERT_TRUE(U_SUCCESS(status));
        // The last six entries are those of our words.
        const auto first = visual.end() - static_cast<std::ptrdiff_t>(ours.size());
        // Our words keep their order, each one place to the right of the one before, right of the name.
        for (auto at = first; at != visual.end(); ++at)
            EXPECT_EQ(*at, *first + (at - first)) << "character " << (at - visual.begin());
        // Together with the unbroken run checked above, this start means that our six units fill
        // the last six places, with the whole name to their left.
        EXPECT_EQ(*first, line.length() - static_cast<int32_t>(ours.size()));
    }
}

}  // namespace
}  // namespace roam::text
