#include "PikkapakWidget/WidgetViews.hpp"

#include <algorithm>
#include <vector>

#include <QFontMetricsF>
#include <QTextLayout>

#include "PikkapakWidget/Palette.hpp"
#include "PikkapakWidget/WidgetTexts.hpp"
#include "PixelKit/PixelFont.hpp"
#include "PixelKit/TextLines.hpp"
#include "RoamCore/Display/Widget/WidgetTimeline.hpp"

namespace roam::widget {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The pixel font has one size on its grid and one weight: a bold the platform makes up widens every
// glyph a pixel into its neighbour, so a heading is the same font as the rest.
QFont font() {
    return pixel::PixelFont::font(12);
}

// A text broken into at most `maxLines` lines of `width`; when it needs more, the last line shown ends
// in an ellipsis. Lines break as every wrapped pixel text does: Latin text between words, Chinese between
// words too unless one is wider than the line.
std::vector<QString> lines(const QString& written, const QFont& font, qreal width, int maxLines) {
    std::vector<QString> result;
    if (written.isEmpty() || maxLines < 1 || width <= 0)
        return result;
    // No character the widget draws is narrower than a pixel, so more than this never fits: the rest is
    // cut before anything is laid out, and what is cut ends the last line in an ellipsis as any overflow.
    const qsizetype shown =
        static_cast<qsizetype>(maxLines) * (static_cast<qsizetype>(std::ceil(width)) + 1) + 1;
    QString cut = written.left(shown);
    if (cut.size() < written.size() && cut.back().isHighSurrogate())
        cut.chop(1);
    const QString text = pixel::PixelFont::drawnText(cut);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    pixel::TextLines::placeLines(layout, width, {0, 0}, 0);
    int consumed = 0;
    int lastStart = 0;
    for (int i = 0; i < layout.lineCount() && static_cast<int>(result.size()) < maxLines; ++i) {
        const QTextLine line = layout.lineAt(i);
        lastStart = line.textStart();
        consumed = line.textStart() + line.textLength();
        result.push_back(text.mid(lastStart, line.textLength()).trimmed());
    }
    // What did not fit ends the last line in an ellipsis.
    if (consumed < text.size() && !result.empty())
        result.back() =
            QFontMetricsF(font).elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, width);
    return result;
}

qreal lineHeight(const QFont& font) {
    return std::ceil(QFontMetricsF(font).height());
}

// Draws the lines from `top` down, left-aligned at `left`; returns the height used.
qreal drawLines(QPainter& painter, const std::vector<QString>& text, const QFont& font, const QColor& colour,
                qreal left, qreal top, qreal width) {
    painter.setFont(font);
    painter.setPen(colour);
    const qreal height = lineHeight(font);
    for (std::size_t i = 0; i < text.size(); ++i)
        painter.drawText(QRectF(left, top + static_cast<qreal>(i) * height, width, height),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text[i]);
    return static_cast<qreal>(text.size()) * height;
}

// A picture at a whole factor of its size, nearest neighbour, centred in `frame`.
void drawPixels(QPainter& painter, const QImage& image, const QRectF& frame) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(frame, image);
    painter.restore();
}

// A border of `width` points stroked inside the rectangle's edge, square corners.
void strokeInside(QPainter& painter, const QRectF& rect, const QColor& colour, qreal width = 2) {
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), width), colour);
    painter.fillRect(QRectF(rect.left(), rect.bottom() - width, rect.width(), width), colour);
    painter.fillRect(QRectF(rect.left(), rect.top() + width, width, rect.height() - 2 * width), colour);
    painter.fillRect(QRectF(rect.right() - width, rect.top() + width, width, rect.height() - 2 * width),
                     colour);
}

// A frame's backing carried out to the widget's edges on every side where the frame meets the content's.
QRectF underSafeArea(const QRectF& frame, const QRectF& content, const QRectF& widget) {
    QRectF result = frame;
    if (frame.left() <= content.left())
        result.setLeft(widget.left());
    if (frame.top() <= content.top())
        result.setTop(widget.top());
    if (frame.right() >= content.right())
        result.setRight(widget.right());
    if (frame.bottom() >= content.bottom())
        result.setBottom(widget.bottom());
    return result;
}

QRectF contentOf(const QRectF& widget) {
    return widget.adjusted(contentMargin, contentMargin, -contentMargin, -contentMargin);
}

}  // namespace

QSize pointSize(WidgetSize size) {
    return size == WidgetSize::medium ? QSize(364, 170) : QSize(170, 170);
}

// ----- the journey widget

void JourneyWidgetView::paint(QPainter& painter) const {
    const Palette palette(entry.dark.value_or(dark));
    const QRectF widget(QPointF(0, 0), QSizeF(pointSize(WidgetSize::small)));
    const QRectF content = contentOf(widget);
    painter.fillRect(widget, palette.background);
    constexpr qreal spacing = 4;
    const QFont plain = font();

    if (!entry.snapshot) {
        // The empty state sits at the bottom-left corner.
        const std::vector<QString> text =
            lines(qt(WidgetTexts::text("widget.empty", language)), plain, content.width(), 4);
        const qreal height = static_cast<qreal>(text.size()) * lineHeight(plain);
        drawLines(painter, text, plain, palette.muted, content.left(), content.bottom() - height,
                  content.width());
        return;
    }
    const WidgetSnapshot& record = *entry.snapshot;
    const QFont heading = font();
    const qreal line = lineHeight(plain);

    // The mail badge: the count inset 5 by 2 on a square of the mail colour.
    QSizeF badge;
    // The badge's count on one line of at most the content's width.
    const std::vector<QString> mail =
        record.mail ? lines(qt(*record.mail), plain, content.width() - 10, 1) : std::vector<QString>{};
    if (!mail.empty())
        badge = QSizeF(std::ceil(QFontMetricsF(plain).horizontalAdvance(mail.front())) + 10, line + 4);
    const std::vector<QString> status = lines(qt(record.status), heading, content.width(), 2);
    const bool today = JourneyTimeline::showsToday(record, entry.date, calendar);

    // The pet is three times its size; a picture too tall for what else must fit gets a smaller whole factor.
    qreal below = spacing + line + spacing + static_cast<qreal>(status.size()) * lineHeight(heading);
    if (record.progress)
        below += spacing + 7;
    if (today)
        below += spacing + line;
    int factor = 3;
    while (factor > 1 && !entry.pet.isNull() &&
           std::max<qreal>(entry.pet.height() * factor, badge.height()) + below > content.height())
        --factor;
    const QSizeF pet = entry.pet.isNull() ? QSizeF() : QSizeF(entry.pet.size()) * factor;

    qreal y = content.top();
    if (!entry.pet.isNull())
        drawPixels(painter, entry.pet, QRectF(content.topLeft(), pet));
    if (!mail.empty()) {
        const QRectF square(content.right() - badge.width(), y, badge.width(), badge.height());
        painter.fillRect(square, Palette::mail());
        painter.setFont(plain);
        painter.setPen(Palette::mailText());
        painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, mail.front());
    }
    y += std::max(pet.height(), badge.height()) + spacing;

    y += drawLines(painter, lines(qt(record.petName), plain, content.width(), 1), plain, palette.muted,
                   content.left(), y, content.width());
    y += spacing;
    y += drawLines(painter, status, heading, palette.text, content.left(), y, content.width());

    if (record.progress) {
        y += spacing;
        for (int i = 0; i < JourneyTimeline::progressCells; ++i)
            painter.fillRect(
                QRectF(content.left() + i * 9, y, 7, 7),
                JourneyTimeline::cellLit(*record.progress, i) ? Palette::mileage() : palette.off);
        y += 7;
    }
    if (today) {
        y += spacing;
        drawLines(painter, lines(qt(record.today), plain, content.width(), 1), plain, palette.muted,
                  content.left(), y, content.width());
    }
}

std::string JourneyWidgetView::url() const {
    return std::string(WidgetSnapshot::openURL);
}

// ----- the postcard widget

namespace {

struct PostcardFrameView {
    const PostcardEntry& entry;
    const Palette& palette;
    bool medium;
    const std::string& language;

    // The framed print: the picture fitted inside a 3-point inset over `off`, in a 2-point border.
    void print(QPainter& painter, const QImage& image, const QRectF& frame, const QRectF& content,
               const QRectF& widget) const {
        painter.fillRect(underSafeArea(frame, content, widget), palette.off);
        const QRectF inside = frame.adjusted(3, 3, -3, -3);
        QSizeF fitted = QSizeF(image.size()).scaled(inside.size(), Qt::KeepAspectRatio);
        fitted = QSizeF(std::floor(fitted.width()), std::floor(fitted.height()));
        const QRectF picture(inside.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        drawPixels(
            painter, image,
            QRectF(std::round(picture.left()), std::round(picture.top()), fitted.width(), fitted.height()));
        strokeInside(painter, frame, palette.text);
    }

    // The place-and-date line and the credit: their lines at `width`.
    struct Caption {
        std::vector<QString> place;
        std::vector<QString> credit;
        qreal height = 0;
    };
    Caption caption(const PostcardWidgetSnapshot::Candidate& candidate, qreal width) const {
        const QFont plain = font();
        Caption result{
            .place = lines(qt(candidate.locationDate), plain, width, 1), .credit = {}, .height = 0};
        if (candidate.credit)
            result.credit = lines(qt(*candidate.credit), plain, width, 2);
        result.height = static_cast<qreal>(result.place.size()) * lineHeight(plain);
        if (!result.credit.empty())
            result.height += 2 + static_cast<qreal>(result.credit.size()) * lineHeight(plain);
        return result;
    }
    void drawCaption(QPainter& painter, const Caption& text, qreal left, qreal top, qreal width) const {
        const QFont plain = font();
        top += drawLines(painter, text.place, plain, palette.text, left, top, width);
        if (!text.credit.empty())
            drawLines(painter, text.credit, plain, palette.muted, left, top + 2, width);
    }

    void paint(QPainter& painter, const QRectF& widget) const {
        const QRectF content = contentOf(widget);
        if (entry.candidate && !entry.photo.isNull() && medium) {
            // The print on the left, the title and the caption beside it.
            const qreal printWidth = std::min<qreal>(148, content.width());
            print(painter, entry.photo, QRectF(content.left(), content.top(), printWidth, content.height()),
                  content, widget);
            const qreal left = content.left() + printWidth + 12;
            const qreal width = content.right() - left;
            const QFont heading = font();
            const std::vector<QString> title = lines(qt(entry.candidate->title), heading, width, 2);
            const Caption text = caption(*entry.candidate, width);
            const qreal height = static_cast<qreal>(title.size()) * lineHeight(heading) +
                                 (title.empty() ? 0 : 5) + text.height;
            qreal top = std::round(content.center().y() - height / 2);
            top += drawLines(painter, title, heading, palette.text, left, top, width);
            drawCaption(painter, text, left, title.empty() ? top : top + 5, width);
            return;
        }
        if (entry.candidate && !entry.photo.isNull()) {
            // The print above its caption; the small size has no room for the title.
            const Caption text = caption(*entry.candidate, content.width());
            const qreal printHeight = content.height() - 5 - text.height;
            print(painter, entry.photo, QRectF(content.left(), content.top(), content.width(), printHeight),
                  content, widget);
            drawCaption(painter, text, content.left(), content.top() + printHeight + 5, content.width());
            return;
        }
        // The empty frame, holding the pet when there is one.
        const qreal width = medium ? std::min<qreal>(148, content.width()) : content.width();
        const QRectF frame(content.center().x() - width / 2, content.top(), width, content.height());
        painter.fillRect(underSafeArea(frame, content, widget), palette.off);
        strokeInside(painter, frame.adjusted(5, 5, -5, -5), palette.muted);
        if (!entry.pet.isNull()) {
            // The pet, and under it why the frame is empty: no letter has brought a picture yet.
            const QFont plain = font();
            const qreal width = frame.width() - 2 * 12;
            const std::vector<QString> text =
                lines(qt(WidgetTexts::text("widget.postcard.none", language)), plain, width, 3);
            const qreal textHeight = static_cast<qreal>(text.size()) * lineHeight(plain);
            const QSizeF pet = QSizeF(entry.pet.size()) * 3;
            const qreal gap = 6;
            const qreal top = std::round(frame.center().y() - (pet.height() + gap + textHeight) / 2);
            drawPixels(
                painter, entry.pet,
                QRectF(std::round(frame.center().x() - pet.width() / 2), top, pet.width(), pet.height()));
            drawLines(painter, text, plain, palette.muted, frame.left() + 12, top + pet.height() + gap,
                      width);
        } else {
            // Nothing to read yet (the application has not written the shared folder): the frame says how
            // to fill it, as the journey widget's empty state does.
            const QFont plain = font();
            const qreal width = frame.width() - 2 * 12;
            const std::vector<QString> text =
                lines(qt(WidgetTexts::text("widget.empty", language)), plain, width, 4);
            const qreal height = static_cast<qreal>(text.size()) * lineHeight(plain);
            drawLines(painter, text, plain, palette.muted, frame.left() + 12,
                      std::round(frame.center().y() - height / 2), width);
        }
        strokeInside(painter, frame, palette.text);
    }
};

}  // namespace

bool PostcardWidgetView::dark() const {
    return entry.dark.value_or(systemDark);
}

void PostcardWidgetView::paint(QPainter& painter) const {
    const Palette palette(dark());
    const QRectF widget(QPointF(0, 0), QSizeF(pointSize(size)));
    painter.fillRect(widget, palette.background);
    PostcardFrameView{
        .entry = entry, .palette = palette, .medium = size == WidgetSize::medium, .language = language}
        .paint(painter, widget);
}

std::string PostcardWidgetView::url() const {
    return entry.candidate ? entry.candidate->openURL() : std::string(WidgetSnapshot::openURL);
}

std::string PostcardWidgetView::accessibleName() const {
    if (entry.candidate && !entry.photo.isNull())
        return entry.candidate->title;
    return WidgetTexts::text("widget.postcard.name", language);
}

}  // namespace roam::widget
