#pragma once

// A text wrapped into a width and, when a painter is given, drawn there: the speech lines of the pet's
// panels, which measure a line before they draw its bubble.
//
//     const double height = WrappedText::layOut(nullptr, text, font, {}, width, 2);   // measure
//     WrappedText::layOut(&painter, text, font, {left, top}, width, 2);               // draw

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QTextOption>

namespace roam::app::WrappedText {

// The height the lines take, `spacing` between them; drawn with the top-left at `at` when `painter` is
// not null.
double layOut(QPainter* painter, const QString& text, const QFont& font, QPointF at, double width, double spacing,
              QTextOption::WrapMode wrap = QTextOption::WordWrap);

}  // namespace roam::app::WrappedText
