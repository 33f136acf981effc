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

}  // namespace

std::vector<Line> lines(const QString& text, const QFont& font, double width, QTextOption::WrapMode wrap) {
    const QString drawn = PixelFont::drawnText(text);
    QTextLayout layout(drawn, font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<Line> found;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        found.push_back({.text = drawn.mid(line.textStart(), line.textLength()).trimmed(),
                         .width = line.naturalTextWidth()});
    }
    layout.endLayout();
    std::erase_if(found, [](const Line& line) { return line.text.isEmpty(); });
    return found;
}

double placeLines(QTextLayout& layout, double width, QPointF origin, double spacing, bool wholePixels) {
    const double lineWidth = std::max(width, 1.0);
    // Columns for the lines that hand characters down, found on a first pass; -1 for a free line.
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
    const double below = place();
    const QString text = layout.text();
    bool handsDown = false;
    columns.assign(layout.lineCount(), -1);
    for (int i = 1; i < layout.lineCount(); ++i) {
        const QTextLine before = layout.lineAt(i - 1);
        const QTextLine last = layout.lineAt(i);
        const int count = handedDown(text, {before.textStart(), before.textStart() + before.textLength()},
                                     {last.textStart(), last.textStart() + last.textLength()});
        if (count > 0) {
            columns[i - 1] = before.textLength() - count;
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
