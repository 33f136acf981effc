/*
 * Breaks text into lines with QTextLayout, either to list them or to measure and draw them. Both
 * functions convert the text with PixelFont::drawnText first and share placeLines, so they measure
 * the glyphs that are drawn.
 */
#include "TallyRoam/Views/Pixel/WrappedText.hpp"

#include <algorithm>
#include <vector>

#include "TallyRoam/Views/Pixel/PixelFont.hpp"

namespace roam::app::WrappedText {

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
        // Line positions count characters of the converted string, so the piece is cut from that
        // one and not from the text passed in.
        found.push_back({.text = drawn.mid(line.textStart(), line.textLength()).trimmed(),
                         .width = line.naturalTextWidth()});
    }
    std::erase_if(found, [](const Line& line) { return line.text.isEmpty(); });
    return found;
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
    // The gap after the last line is taken off: with spacing 2, a below of 36 gives 34. The max
    // keeps a below smaller than the spacing from giving a negative height.
    return std::max(0.0, below - spacing);
}

}  // namespace roam::app::WrappedText
