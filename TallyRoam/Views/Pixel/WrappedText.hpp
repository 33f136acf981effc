#pragma once

// A text wrapped into a width and, when a painter is given, drawn there: the speech lines of the pet's
// panels, which measure a line before they draw its bubble. `placeLines` is the line breaking every
// wrapped pixel text shares (labels, letter paper, speech, the card's status), so a Chinese paragraph
// never ends on one character alone where the line before can give it another, and no line ends
// inside a quantity ("5 小时 58 分").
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

// Lays out the layout's text (its options already set) in lines at most `width` wide, the first at
// `origin` and each next one its height and `spacing` below (its height rounded up to whole pixels
// when `wholePixels`); returns the y below the last line's spacing. A paragraph whose last line would
// hold a single Chinese character (with its closing punctuation) moves the character before it, and
// any punctuation that may not start or end a line, down to it, while the line before keeps two; a line
// that would end inside a number and its unit ends before the number.
double placeLines(QTextLayout& layout, double width, QPointF origin, double spacing,
                  bool wholePixels = false);

}  // namespace roam::app::WrappedText
