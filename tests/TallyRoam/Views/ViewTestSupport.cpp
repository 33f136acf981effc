// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPixmap>
#include <climits>

namespace roam::app::testsupport {

AppTheme shippedTheme(ThemeScheme scheme) {
    return AppTheme{shippedThemes().standard(scheme), scheme};
}

ViewEnvironment environment(ThemeScheme scheme, Language language) {
    return ViewEnvironment{
        .theme = shippedTheme(scheme), .language = language, .pets = shippedCatalog().pets()};
}

QImage render(QWidget* view, QSize size, const ViewEnvironment& environment) {
    ensureApplication();
    // The root on the stack owns the view from here and deletes it on return, so the caller passes
    // a view made with new and must not touch it afterwards.
    LocalizedRoot root(environment, view);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(size);
    root.show();
    // One fixed format without alpha, so that pixels of different grabs compare as plain opaque
    // colours.
    QImage image = root.grab().toImage().convertToFormat(QImage::Format_RGB32);
    root.hide();
    return image;
}

QColor pixel(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

std::string inTheSystemFont(const std::string& text, int points, QFont::Weight weight) {
    return "\"" + text + "\" in the system font at " + std::to_string(points) + ", weight " +
           std::to_string(weight);
}

std::vector<std::string> textsOutsideThePixelFont(QWidget& root) {
    std::vector<std::string> outside;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        // Visibility is asked relative to the root, so the answer holds even while the root itself
        // is not shown.
        if (!widget->isVisibleTo(&root))
            continue;
        QString text;
        QFont font;
        if (auto* paper = dynamic_cast<PaperText*>(widget)) {
            text = paper->text();
            font = paper->font();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            font = label->font();
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        // The first family asked for decides; font.family() stands in when the list is empty.
        const QString family = font.families().value(0, font.family());
        if (family == QLatin1String(PixelFont::family) && font.weight() == QFont::Normal && !font.bold())
            continue;
        // The system font is taken to be the application's default. A font sized in pixels has no
        // point size, and Qt reports -1 for it.
        if (family == QApplication::font().family())
            outside.push_back(inTheSystemFont(text.toStdString(), font.pointSize(), font.weight()));
        else
            outside.push_back("\"" + text.toStdString() + "\" in " + family.toStdString() + " at " +
                              std::to_string(font.pointSize()) + ", weight " + std::to_string(font.weight()));
    }
    return outside;
}

namespace {

// A paint device that draws nothing and keeps the text items painted on it with their fonts: what a
// view writes, whichever painter path it takes.
class TextRecorder final : public QPaintEngine {
  public:
    // Every feature is claimed so that QPainter does not emulate one through other calls, which
    // could turn text into shapes before it gets here.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // QPainter does not become active on a device whose engine fails to begin.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    // The item is valid only during this call, so its text and font are copied. The base class
    // would draw the glyphs as shapes instead.
    void drawTextItem(const QPointF&, const QTextItem& item) override {
        texts.emplace_back(item.text(), item.font());
    }
    Type type() const override { return QPaintEngine::User; }
    std::vector<std::pair<QString, QFont>> texts;
};

// Gives QPainter a device of the wanted size around the recorder, with no pixels behind it. Its
// ratio is 1, so one point is one device pixel.
class RecordingDevice final : public QPaintDevice {
  public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const TextRecorder& recorder() const { return engine_; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // The same ratio of 1 in the fixed-point form Qt asks for: 1 times Qt's own scale.
                return static_cast<int>(devicePixelRatioFScale());
            case PdmNumColors:
                return INT_MAX;
            default:
                return 96;  // dots an inch, and a millimetre's worth for the size in millimetres
        }
    }

  private:
    QSize size_;
    // Mutable because paintEngine is const in Qt's interface, yet hands out an engine that
    // painting changes.
    mutable TextRecorder engine_;
};

}  // namespace

std::vector<std::string> paintedOutsideThePixelFont(QWidget* view, QSize size,
                                                    const ViewEnvironment& environment) {
    ensureApplication();
    LocalizedRoot root(environment, view);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(size);
    root.show();
    RecordingDevice device(size);
    // Paints the root and its children through the recording engine, so the font checked below is
    // the one each text is painted with, not the one a widget reports, as in
    // textsOutsideThePixelFont.
    root.render(&device);
    root.hide();
    std::vector<std::string> outside;
    for (const auto& [text, font] : device.recorder().texts) {
        const QString family = font.families().value(0, font.family());
        // Blank text shows no glyphs, so its font does not matter.
        if (text.trimmed().isEmpty() ||
            (family == QLatin1String(PixelFont::family) && font.weight() == QFont::Normal && !font.bold()))
            continue;
        outside.push_back("\"" + text.toStdString() + "\" in " + family.toStdString() + ", weight " +
                          std::to_string(font.weight()));
    }
    return outside;
}

std::vector<std::string> cutTexts(QWidget& root) {
    std::vector<std::string> cut;
    const auto note = [&](const QWidget& widget, const QString& text, const char* how) {
        cut.push_back(std::string(how) + " \"" + text.toStdString() + "\" (" +
                      widget.metaObject()->className() + " " + widget.objectName().toStdString() + ")");
    };
    const QRect window = root.rect();
    // The pixel views carry no meta-object of their own, so they are told apart by their C++ type.
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root) || widget->width() <= 0)
            continue;
        const QRect box(widget->mapTo(&root, QPoint(0, 0)), widget->size());
        if (auto* label = dynamic_cast<PixelLabel*>(widget)) {
            const QString text = label->shownText();
            if (text.isEmpty())
                continue;
            // right() is the last column inside the box: a label at x 90 that is 20 wide ends at
            // 109 and a root 100 wide at 99, so it is past the edge by 10. The same label may get
            // a second entry below.
            if (box.right() > window.right())
                note(*label, text,
                     ("past the window's edge by " + std::to_string(box.right() - window.right()) + ":")
                         .c_str());
            if (label->hasHeightForWidth()) {
                // One point of slack: if the text needs a height of 24, a box of 23 passes and one
                // of 22 is noted. The one-line height below allows the same.
                if (box.height() < label->heightForWidth(box.width()) - 1)
                    note(*label, text, "wrapped lines cut:");
            } else if ((!label->property("elides").toBool() && label->sizeHint().width() > box.width()) ||
                       label->sizeHint().height() > box.height() + 1) {
                // Either too wide, unless the label's elides property is set, or more than one
                // point too high. A property never set reads as false, so the width counts by
                // default.
                note(*label, text, "one line cut:");
            }
        } else if (auto* paper = dynamic_cast<PaperText*>(widget)) {
            if (!paper->text().isEmpty() && box.height() < paper->heightForWidth(box.width()) - 1)
                note(*paper, paper->text(), "wrapped lines cut:");
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text();
            // Tags would be measured as if they were shown, so rich text is left out, whether the
            // label declares it or Qt would detect it.
            if (text.isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
                continue;
            const QRect contents = label->contentsRect();
            if (label->wordWrap()) {
                if (contents.height() < label->heightForWidth(box.width()) - 1)
                    note(*label, text, "wrapped lines cut:");
            } else {
                const QFontMetrics metrics(label->font());
                // Each line is measured by itself, as a line break starts again at the left; the
                // first one that is too wide is enough for the label's one entry.
                for (const QString& line : text.split(QLatin1Char('\n')))
                    if (metrics.horizontalAdvance(line) > contents.width()) {
                        note(*label, text, "one line cut:");
                        break;
                    }
            }
        }
    }
    return cut;
}

void expectTextsFit(QWidget* view, QSize size, const ViewEnvironment& environment, const std::string& name,
                    const std::function<void(QWidget& root)>& prepare) {
    ensureApplication();
    LocalizedRoot root(environment, view);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(size);
    root.show();
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletions alone here, so they are sent by hand; otherwise
    // widgets already given up with deleteLater would still be found under the root and measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (prepare) {
        prepare(root);
        QCoreApplication::processEvents();
    }
    // ADD_FAILURE does not leave the function, so each cut text is reported and the picture below
    // can still be saved.
    for (const std::string& cut : cutTexts(root))
        ADD_FAILURE() << name << ": " << cut;
    if (const char* folder = std::getenv("TALLYROAM_VIEW_PICTURES"); folder != nullptr && folder[0] != '\0')
        root.grab().save(QString::fromStdString((std::filesystem::path(folder) / (name + ".png")).string()));
    root.hide();
}

QColor token(const ViewEnvironment& environment, ThemeToken token) {
    return ThemeColors::color(environment.theme, token);
}

PaintCounter::PaintCounter(QWidget* watched, bool children) {
    watched->installEventFilter(this);
    // findChildren goes down the whole tree, so descendants at any depth are watched, not just
    // direct children.
    if (children)
        for (QWidget* child : watched->findChildren<QWidget*>())
            child->installEventFilter(this);
}

// The filter sees an event before the widget does, and returning false passes it on, so counting
// does not keep the widget from painting. One count sums up all the watched widgets.
bool PaintCounter::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint)
        ++paints;
    return false;
}

}  // namespace roam::app::testsupport
