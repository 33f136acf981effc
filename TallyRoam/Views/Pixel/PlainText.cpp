#include "TallyRoam/Views/Pixel/PlainText.hpp"

#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

namespace roam::app {

QLabel* plainLabel(int points, bool wraps) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(PixelFont::font(points));
    label->setWordWrap(wraps);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void paintLabel(QLabel* label, const AppTheme& theme, ThemeToken token) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ThemeColors::color(theme, token));
    label->setPalette(palette);
}

QLabel* plainText(const std::string& text, const AppTheme& theme, ThemeToken token, int points, bool wraps) {
    QLabel* label = plainLabel(points, wraps);
    paintLabel(label, theme, token);
    label->setText(QString::fromStdString(text));
    return label;
}

}  // namespace roam::app
