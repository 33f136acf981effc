#include "PixelKit/PixelFont.hpp"

#include <algorithm>
#include <system_error>

#include "PixelKit/BundledResources.hpp"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace roam::pixel {

namespace {

// Where Debian's fonts-unifont puts the fallback font.
const std::filesystem::path systemPixelFonts = "/usr/share/fonts/opentype/unifont";

bool isQuote(QChar c) {
    const char16_t u = c.unicode();
    return u == u'‘' || u == u'’' || u == u'“' || u == u'”';
}

// The font's full-width forms that have a narrow stand-in among Latin text. The middle dot's is the
// half-width katakana middle dot, the same dot in a half cell.
bool isNarrowable(QChar c) {
    return isQuote(c) || c.unicode() == u'·';
}

QChar narrowForm(QChar c) {
    switch (c.unicode()) {
        case u'“':
        case u'”':
            return QLatin1Char('"');
        case u'‘':
        case u'’':
            return QLatin1Char('\'');
        default:
            return QChar(u'･');
    }
}

// Characters that set text in full cells: ideographs, kana, hangul, and the CJK and full-width
// punctuation around them.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// The nearest character before (step -1) or after (step 1) `at` that is neither a quote nor a space,
// or 0 at the text's edge.
char32_t neighbour(const QString& text, qsizetype at, int step) {
    for (qsizetype i = at + step; i >= 0 && i < text.size(); i += step) {
        const QChar c = text[i];
        if (isQuote(c) || c.isSpace())
            continue;
        if (c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
            return QChar::surrogateToUcs4(text[i - 1], c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(c, text[i + 1]);
        return c.unicode();
    }
    return 0;
}

bool amongWideText(const QString& text, qsizetype at) {
    return isWide(neighbour(text, at, -1)) || isWide(neighbour(text, at, 1));
}

// An opening quote with a space after it opens no quotation: it is a mark ("“ Road clue"), drawn in the
// font's own curly form.
bool standsAlone(const QString& text, qsizetype at) {
    const char16_t u = text[at].unicode();
    return (u == u'“' || u == u'‘') && (at == 0 || text[at - 1].isSpace()) && at + 1 < text.size() &&
           text[at + 1].isSpace();
}

// A ’ between two letters is an apostrophe, never the close of a quotation.
bool isApostrophe(const QString& text, qsizetype at) {
    return at > 0 && at + 1 < text.size() && text[at - 1].isLetterOrNumber() &&
           text[at + 1].isLetterOrNumber();
}

}  // namespace

QString PixelFont::drawnText(const QString& text) {
    if (std::none_of(text.begin(), text.end(), isNarrowable))
        return text;
    // Each quote keeps its full width when it stands among wide text, and so does the other quote of
    // its pair: Chinese quotes around a Latin word stay alike.
    std::vector<bool> wide(static_cast<std::size_t>(text.size()), false);
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isNarrowable(text[i]))
            wide[static_cast<std::size_t>(i)] = amongWideText(text, i) || standsAlone(text, i);
    std::vector<qsizetype> openDouble;
    std::vector<qsizetype> openSingle;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        std::vector<qsizetype>* open = nullptr;
        if (u == u'“' || u == u'‘') {
            (u == u'“' ? openDouble : openSingle).push_back(i);
            continue;
        }
        if (u == u'”')
            open = &openDouble;
        else if (u == u'’' && !isApostrophe(text, i))
            open = &openSingle;
        if (open == nullptr || open->empty())
            continue;
        const auto first = static_cast<std::size_t>(open->back());
        open->pop_back();
        const bool pairWide = wide[first] || wide[static_cast<std::size_t>(i)];
        wide[first] = pairWide;
        wide[static_cast<std::size_t>(i)] = pairWide;
    }
    QString drawn = text;
    for (qsizetype i = 0; i < drawn.size(); ++i)
        if (isNarrowable(drawn[i]) && !wide[static_cast<std::size_t>(i)])
            drawn[i] = narrowForm(drawn[i]);
    return drawn;
}

std::vector<std::filesystem::path> Fonts::fontFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return files;
    for (const auto& entry : entries)
        if (entry.path().extension() == ".otf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // the same order on every start
    return files;
}

void Fonts::registerFonts(const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders)
        for (const auto& file : fontFiles(folder))
            QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
}

void Fonts::registerFonts() {
    std::vector<std::filesystem::path> folders;
    if (const auto resources = BundledResources::folder())
        folders.push_back(*resources / "Fonts");
    registerFonts(folders);
    // Only the main plane of the system's copy: the package's other files answer to the same family.
    if (!QFontDatabase::families().contains(QString::fromLatin1(PixelFont::fallbackFamily)))
        QFontDatabase::addApplicationFont(
            QString::fromStdString((systemPixelFonts / "unifont.otf").string()));
}

int PixelFont::pixelSize(int points) {
    return std::max(1, points / glyphCell) * glyphCell;
}

QStringList PixelFont::families() {
    return {QString::fromLatin1(family), QString::fromLatin1(latinSupplementFamily),
            QString::fromLatin1(supplementFamily), QString::fromLatin1(fallbackFamily)};
}

QFont PixelFont::font(int points) {
    QFont font;
    font.setFamilies(families());
    font.setPixelSize(pixelSize(points));
    font.setStyleStrategy(QFont::NoAntialias);
    // Full hinting, for its whole-pixel advances: the shipped fonts' 1200 units an em do not scale
    // exactly in FreeType's fixed point, so unhinted every 12-pixel advance comes out 11.98 and the
    // glyphs, set down on whole pixels, creep one pixel into their neighbours every few characters.
    // Every outline already lies on the pixel grid, so the hinter has nothing else to move.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

}  // namespace roam::pixel
