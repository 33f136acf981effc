#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"

#include <QPainter>

namespace roam::app {

namespace {

QColor fromTheme(ThemeColor value) {
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | value));
}

// Only while no theme catalog is loaded: plain colours that keep text readable in either scheme.
QColor fallback(ThemeToken token, ThemeScheme scheme) {
    const bool dark = scheme == ThemeScheme::dark;
    switch (token) {
        case ThemeToken::background:
            return dark ? QColor(0x1d, 0x1b, 0x26) : QColor(0xf4, 0xef, 0xe1);
        case ThemeToken::surfaceRaised:
            return dark ? QColor(0x2b, 0x28, 0x38) : QColor(0xff, 0xfa, 0xee);
        case ThemeToken::textMuted:
            return dark ? QColor(0x9c, 0x98, 0xb0) : QColor(0x7a, 0x70, 0x60);
        case ThemeToken::selectedFill:
            return dark ? QColor(0xe0, 0xb8, 0x4c) : QColor(0x3a, 0x5a, 0x8c);
        case ThemeToken::selectedText:
            return dark ? QColor(0x1d, 0x1b, 0x26) : QColor(0xff, 0xff, 0xff);
        case ThemeToken::controlOff:
            return dark ? QColor(0x44, 0x40, 0x55) : QColor(0xd8, 0xd0, 0xbc);
        case ThemeToken::border:
            return dark ? QColor(0x5a, 0x55, 0x70) : QColor(0x8a, 0x7c, 0x64);
        case ThemeToken::mileageText:
            return dark ? QColor(0x8c, 0xd0, 0x8c) : QColor(0x2f, 0x7a, 0x3a);
        case ThemeToken::seriesOther:
            return dark ? QColor(0x70, 0x6c, 0x80) : QColor(0xa8, 0xa0, 0x90);
        default:
            return dark ? QColor(0xec, 0xe8, 0xf4) : QColor(0x2a, 0x24, 0x1c);
    }
}

}  // namespace

QColor DashboardEnvironment::color(ThemeToken token, double opacity) const {
    QColor c = theme.definition ? fromTheme(theme.definition->color(token)) : fallback(token, theme.scheme);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

std::size_t DashboardEnvironment::seriesCount() const {
    return theme.definition ? theme.definition->series.size() : 0;
}

QColor DashboardEnvironment::series(std::optional<std::size_t> index) const {
    if (index && theme.definition && *index < theme.definition->series.size())
        return fromTheme(theme.definition->series[*index]);
    return color(ThemeToken::seriesOther);
}

QColor DashboardEnvironment::heat(int level) const {
    if (theme.definition && level >= 0 && static_cast<std::size_t>(level) < theme.definition->heat.size())
        return fromTheme(theme.definition->heat[static_cast<std::size_t>(level)]);
    return color(level <= 0 ? ThemeToken::controlOff : ThemeToken::textMuted, level <= 0 ? 1 : 0.25 * level);
}

void DashboardEnvironment::recordBody() const {
    if (counters)
        counters->record(DashboardMeasurementCounters::Event::body, std::nullopt);
}

QFont dashboardFont(int points) {
    // Unifont is the shipped pixel face with Chinese; it is drawn crisp at whole multiples of 16 px, and
    // the dashboard's 12 points map onto that grid.
    QFont font(QStringLiteral("Unifont"));
    font.setPixelSize(points >= 24 ? 32 : 16);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void drawPixelBorder(QPainter& painter, const QRect& rect, const QColor& color, int width) {
    if (rect.width() <= 0 || rect.height() <= 0 || width <= 0)
        return;
    const int w = std::min({width, rect.width(), rect.height()});
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), w), color);
    painter.fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), color);
    painter.fillRect(QRect(rect.left(), rect.top() + w, w, rect.height() - 2 * w), color);
    painter.fillRect(QRect(rect.right() - w + 1, rect.top() + w, w, rect.height() - 2 * w), color);
}

}  // namespace roam::app
