#pragma once

// A text wrapped into a width and, when a painter is given, drawn there: the speech lines of the pet's
// panels, which measure a line before they draw its bubble. `placeLines` is the line breaking every
// wrapped pixel text shares (PixelKit/TextLines.hpp, which the desktop widgets use too): Chinese lines
// end between words, a Chinese paragraph never ends on one character alone where the line before can
// give it another, and no line ends inside a quantity ("5 小时 58 分").
//
//     const double height = WrappedText::layOut(nullptr, text, font, {}, width, 2);   // measure
//     WrappedText::layOut(&painter, text, font, {left, top}, width, 2);               // draw
//
//     QTextLayout layout(text, font);
//     layout.setTextOption(option);
//     const double below = WrappedText::placeLines(layout, width, {inset, top}, 2);

#include <vector>

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include "PixelKit/TextLines.hpp"

namespace roam::app::WrappedText {

// One line of a wrapped text: its characters as the pixel font draws them, and the width they take
// (more than the width wrapped into for a word that cannot be broken).
struct Line {
    QString text;
    double width = 0;
    bool operator==(const Line&) const = default;
};

// The lines `text` wraps into within `width`, without the spaces they break at.
std::vector<Line> lines(const QString& text, const QFont& font, double width,
                        QTextOption::WrapMode wrap = QTextOption::WordWrap);

// The height the lines take, `spacing` between them; drawn with the top-left at `at` when `painter` is
// not null.
double layOut(QPainter* painter, const QString& text, const QFont& font, QPointF at, double width,
              double spacing, QTextOption::WrapMode wrap = QTextOption::WordWrap);

// Lays out a layout's lines as every wrapped pixel text does (PixelKit/TextLines.hpp).
using ::roam::pixel::TextLines::placeLines;

}  // namespace roam::app::WrappedText
