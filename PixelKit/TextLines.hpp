#pragma once

// The line breaking every wrapped pixel text shares, in the application (labels, letter paper, speech,
// the card's status) and in the desktop widgets: Qt finds where a line may end, and this moves the ends
// that read badly. A Chinese line ends between words, not inside one ("一串纸 / 灯笼", never "一串纸灯 /
// 笼"), unless the word is wider than the line; a Chinese paragraph never ends on one character alone
// where the line before can give it another; and no line ends inside a quantity ("5 小时 58 分").
//
//     QTextLayout layout(PixelFont::drawnText(text), font);
//     layout.setTextOption(option);
//     const double below = TextLines::placeLines(layout, width, {inset, top}, 2);

#include <QPointF>
#include <QTextLayout>

namespace roam::pixel::TextLines {

// Lays out the layout's text (its options already set) in lines at most `width` wide, the first at
// `origin` and each next one its height and `spacing` below (its height rounded up to whole pixels
// when `wholePixels`); returns the y below the last line's spacing. A line that would end inside a
// Chinese word ends at the word's start when the line holds anything before it; a paragraph whose last
// line would hold a single Chinese character (with its closing punctuation) moves the character before
// it, and any punctuation that may not start or end a line, down to it, while the line before keeps two;
// a line that would end inside a number and its unit ends before the number.
double placeLines(QTextLayout& layout, double width, QPointF origin, double spacing,
                  bool wholePixels = false);

}  // namespace roam::pixel::TextLines
