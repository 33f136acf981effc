#include "TallyRoam/Views/Pixel/WrappedText.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "TallyRoam/Views/Pixel/PixelFont.hpp"

namespace roam::app::WrappedText {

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

}  // namespace

std::vector<Line> lines(const QString& text, const QFont& font, double width, QTextOption::WrapMode wrap) {
    const QString drawn = PixelFont::drawnText(text);
    QTextLayout layout(drawn, font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    placeLines(layout, width, {0, 0}, 0);
    std::vector<Line> found;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        found.push_back({.text = drawn.mid(line.textStart(), line.textLength()).trimmed(),
                         .width = line.naturalTextWidth()});
    }
    std::erase_if(found, [](const Line& line) { return line.text.isEmpty(); });
    return found;
}

double placeLines(QTextLayout& layout, double width, QPointF origin, double spacing, bool wholePixels) {
    const double lineWidth = std::max(width, 1.0);
    // Columns for the lines that end early (before a quantity, or handing characters down), found on
    // the passes before; -1 for a free line.
    std::vector<int> columns;
    const auto place = [&] {
        layout.beginLayout();
        double y = origin.y();
        int index = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++index) {
            if (index < static_cast<int>(columns.size()) && columns[index] >= 0)
                line.setNumColumns(columns[index], lineWidth);
            else
                line.setLineWidth(lineWidth);
            line.setPosition(QPointF(origin.x(), y));
            y += (wholePixels ? std::ceil(line.height()) : line.height()) + spacing;
        }
        layout.endLayout();
        return y;
    };
    double below = place();
    const QString text = layout.text();
    columns.assign(layout.lineCount(), -1);
    // A line that would end inside a quantity ends before it; each change moves the lines below, so
    // they are looked at again, one line at a time from the top.
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int end = line.textStart() + line.textLength();
        const int start = quantityStart(text, end);
        if (start > line.textStart() && start < end) {
            columns.resize(static_cast<std::size_t>(std::max(layout.lineCount(), i + 1)), -1);
            columns[static_cast<std::size_t>(i)] = start - line.textStart();
            below = place();
        }
    }
    bool handsDown = false;
    columns.resize(static_cast<std::size_t>(layout.lineCount()), -1);
    for (int i = 1; i < layout.lineCount(); ++i) {
        const QTextLine before = layout.lineAt(i - 1);
        const QTextLine last = layout.lineAt(i);
        const int count = handedDown(text, {before.textStart(), before.textStart() + before.textLength()},
                                     {last.textStart(), last.textStart() + last.textLength()});
        const int kept = before.textLength() - count;
        if (count > 0 && columns[i - 1] < 0 &&
            quantityStart(text, before.textStart() + kept) == before.textStart() + kept) {
            columns[i - 1] = kept;
            handsDown = true;
        }
    }
    return handsDown ? place() : below;
}

double layOut(QPainter* painter, const QString& text, const QFont& font, QPointF at, double width,
              double spacing, QTextOption::WrapMode wrap) {
    QTextLayout layout(PixelFont::drawnText(text), font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    const double below = placeLines(layout, width, {0, 0}, spacing);
    if (painter != nullptr)
        layout.draw(painter, at);
    return std::max(0.0, below - spacing);
}

}  // namespace roam::app::WrappedText
