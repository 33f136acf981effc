#include "TallyRoam/Views/Pixel/WrappedText.hpp"

#include <algorithm>

#include <QTextLayout>

#include "TallyRoam/Views/Pixel/PixelFont.hpp"

namespace roam::app::WrappedText {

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

double layOut(QPainter* painter, const QString& text, const QFont& font, QPointF at, double width,
              double spacing, QTextOption::WrapMode wrap) {
    QTextLayout layout(PixelFont::drawnText(text), font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition(QPointF(0, y));
        y += line.height() + spacing;
    }
    layout.endLayout();
    if (painter != nullptr)
        layout.draw(painter, at);
    return std::max(0.0, y - spacing);
}

}  // namespace roam::app::WrappedText
