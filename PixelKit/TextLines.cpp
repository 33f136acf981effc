#include "PixelKit/TextLines.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <QString>

#include "RoamCore/Support/Text.hpp"
#include "RoamCore/Support/WordBreaks.hpp"

namespace roam::pixel::TextLines {

namespace {

// Punctuation that Chinese typesetting never starts a line with, and that it never ends one with.
bool closes(QChar c) {
    return QStringView(u"。，、．！？；：）」』》〉】〕”’…·%").contains(c);
}
bool opens(QChar c) {
    return QStringView(u"（「『《〈【〔“‘").contains(c);
}
bool endsParagraph(QChar c) {
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'\n';
}
bool chinese(QChar c) {
    return c.script() == QChar::Script_Han;
}

struct Span {
    int start;
    int end;
};

// How many characters the line before a paragraph's lone last character hands down to it, or 0 when
// the last line is not a lone character or the line before cannot spare one without tearing a word.
int handedDown(const QString& text, Span before, Span last) {
    if (before.end != last.start || before.end <= before.start || endsParagraph(text[before.end - 1]))
        return 0;
    if (last.end < text.size() && !endsParagraph(text[last.end - 1]))
        return 0;  // the paragraph goes on below
    int content = last.end;
    while (content > last.start &&
           (text[content - 1].isSpace() || endsParagraph(text[content - 1]) || closes(text[content - 1])))
        --content;
    if (content - last.start != 1 || !chinese(text[last.start]))
        return 0;
    int count = 1;
    while (count < 4 && before.end - count > before.start &&
           (closes(text[before.end - count]) || opens(text[before.end - count - 1])))
        ++count;
    for (int i = before.end - count; i < before.end; ++i)
        if (!chinese(text[i]) && !closes(text[i]) && !opens(text[i]))
            return 0;
    return before.end - count - before.start >= 2 ? count : 0;
}

bool digit(QChar c) {
    return c.isDigit();
}

// Where the line that a break at `at` would end must end instead so that no quantity is torn: a
// number stays with its unit ("5 小时", "58分", "12 km"), and a unit with the number after it that
// goes on measuring the same thing ("5 小时 58 分"). Returns `at` when the break tears nothing, and
// the quantity's start otherwise.
int quantityStart(const QString& text, int at) {
    int before = at;
    while (before > 0 && text[before - 1].isSpace())
        --before;
    if (before == 0 || at >= text.size())
        return at;
    const bool numberThenUnit = digit(text[before - 1]) && !text[at].isSpace();
    int start = before;
    const auto skipUnit = [&] {
        while (start > 0 && !text[start - 1].isSpace() && !digit(text[start - 1]))
            --start;
    };
    const auto skipSpaces = [&] {
        while (start > 0 && text[start - 1].isSpace())
            --start;
    };
    const auto skipNumber = [&] {
        while (start > 0 && (digit(text[start - 1]) || text[start - 1] == u'.' || text[start - 1] == u','))
            --start;
    };
    if (!numberThenUnit) {
        if (!digit(text[at]))
            return at;
        skipUnit();
        skipSpaces();
        if (start == 0 || !digit(text[start - 1]))
            return at;  // a word before a number, not a unit after one
    }
    // Back over the quantity's earlier numbers and units, to the first number's first digit.
    for (;;) {
        skipNumber();
        const int number = start;
        skipSpaces();
        skipUnit();
        skipSpaces();
        if (start == 0 || !digit(text[start - 1]) || start == number) {
            start = number;
            break;
        }
    }
    return start;
}

// Where the words of a text begin and end, found once and only when a line would end between two Chinese
// characters: the only place where Qt may break inside a word.
class Words {
  public:
    explicit Words(const QString& text) : text_(text) {}

    // Whether a line may end at `at` without tearing a Chinese word.
    bool keepsWhole(int at) {
        if (at <= 0 || at >= text_.size() || !chinese(text_[at - 1]) || !chinese(text_[at]))
            return true;
        const std::vector<std::size_t>* found = boundaries();
        return found == nullptr ||
               std::binary_search(found->begin(), found->end(), static_cast<std::size_t>(at));
    }

    // The start of the Chinese word that a line ending at `at` would tear, where the line from `lineStart`
    // can end there (no closing mark after it and no opening one before); `at` itself when it tears none or
    // when the word is the line's first (it is wider than the line, so it breaks).
    int wordStart(int lineStart, int at) {
        if (keepsWhole(at))
            return at;
        const std::vector<std::size_t>& found = *boundaries();
        for (auto it = std::lower_bound(found.begin(), found.end(), static_cast<std::size_t>(at));
             it != found.begin();) {
            const int boundary = static_cast<int>(*--it);
            if (boundary <= lineStart)
                break;
            if (!closes(text_[boundary]) && !opens(text_[boundary - 1]))
                return boundary;
        }
        return at;
    }

  private:
    // None when ICU cannot break the text: its lines then end wherever Qt ends them, as a drawing must
    // not fail for want of a dictionary.
    const std::vector<std::size_t>* boundaries() {
        if (!looked_) {
            looked_ = true;
            try {
                boundaries_ = text::wordBoundaries(
                    std::u16string_view(reinterpret_cast<const char16_t*>(text_.utf16()), text_.size()));
            } catch (const text::TextError&) {
                boundaries_.reset();
            }
        }
        return boundaries_ ? &*boundaries_ : nullptr;
    }
    const QString& text_;
    bool looked_ = false;
    std::optional<std::vector<std::size_t>> boundaries_;
};

}  // namespace

double placeLines(QTextLayout& layout, double width, QPointF origin, double spacing, bool wholePixels) {
    const double lineWidth = std::max(width, 1.0);
    const QString text = layout.text();
    Words words(text);
    // Where a line that would end at `end` ends instead: before the quantity it would tear, as long as
    // the line keeps something, and before the Chinese word it would tear where that tears no quantity.
    const auto lineEnd = [&](int lineStart, int end) {
        int at = end;
        if (const int quantity = quantityStart(text, at); quantity > lineStart)
            at = quantity;
        if (const int word = words.wordStart(lineStart, at); quantityStart(text, word) == word)
            at = word;
        return at;
    };
    // Columns for the lines that hand characters down, by line (-1 for the others), and the lines that
    // end early before a word or a quantity. A line that ends early is laid out again before the next one
    // starts, so the text is laid out once, or twice when characters are handed down.
    std::vector<int> handed;
    std::vector<bool> early;
    const auto place = [&] {
        layout.beginLayout();
        double y = origin.y();
        early.clear();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            const std::size_t index = early.size();
            bool shortened = false;
            if (index < handed.size() && handed[index] >= 0) {
                line.setNumColumns(handed[index], lineWidth);
            } else {
                line.setLineWidth(lineWidth);
                const int start = line.textStart(), end = start + line.textLength();
                if (const int at = end < text.size() ? lineEnd(start, end) : end; at > start && at < end) {
                    line.setNumColumns(at - start, lineWidth);
                    shortened = true;
                }
            }
            early.push_back(shortened);
            line.setPosition(QPointF(origin.x(), y));
            y += (wholePixels ? std::ceil(line.height()) : line.height()) + spacing;
        }
        layout.endLayout();
        return y;
    };
    const double below = place();
    bool handsDown = false;
    handed.assign(static_cast<std::size_t>(layout.lineCount()), -1);
    for (int i = 1; i < layout.lineCount(); ++i) {
        const QTextLine before = layout.lineAt(i - 1);
        const QTextLine last = layout.lineAt(i);
        const int count = handedDown(text, {before.textStart(), before.textStart() + before.textLength()},
                                     {last.textStart(), last.textStart() + last.textLength()});
        if (count == 0 || early[static_cast<std::size_t>(i - 1)])
            continue;
        // The character handed down may be the end of a word: the whole word goes, while it is short.
        const int end = before.textStart() + before.textLength();
        const int kept = words.wordStart(before.textStart(), end - count);
        if (end - kept <= 4 && kept - before.textStart() >= 2 && quantityStart(text, kept) == kept &&
            words.keepsWhole(kept)) {
            handed[static_cast<std::size_t>(i - 1)] = kept - before.textStart();
            handsDown = true;
        }
    }
    return handsDown ? place() : below;
}

}  // namespace roam::pixel::TextLines
