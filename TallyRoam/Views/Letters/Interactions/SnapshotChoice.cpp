/*
 * Offers a city's morning and night pictures as two buttons, and once one has been kept shows that
 * one alone. The view draws both pictures in fill, sets them out with a layout that changes from a
 * row to a stack by width, and sends the number of the clicked one to the completion call. It
 * stores nothing about the click itself: the finished look comes from the interaction it is given.
 * The layout, the buttons and the width test share the same picture size, so they have to change
 * together.
 */
#include "TallyRoam/Views/Letters/Interactions/SnapshotChoice.hpp"

#include "RoamCore/Records/Encounters/EncounterSceneGrid.hpp"
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionArt.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QFontMetrics>
#include <QLayout>
#include <QPainter>

namespace roam::app {

namespace {

constexpr int pictureWidth = EncounterSceneGrid::width * SnapshotChoice::scale;    // 240
constexpr int pictureHeight = EncounterSceneGrid::height * SnapshotChoice::scale;  // 136
constexpr int borderWidth = 2;

// The two choices in a row when they fit, else one under the other; the morning first either way.
class ChoiceLayout final : public QLayout {
  public:
    explicit ChoiceLayout(QWidget* parent) : QLayout(parent) {}
    // A QLayout subclass owns its items and has to delete them. The buttons belong to their parent
    // widget and are not deleted with the items.
    ~ChoiceLayout() override {
        for (QLayoutItem* item : items_)
            delete item;
    }
    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    // Qt walks a layout by index until it gets null, so an index past the end must give null
    // rather than fail.
    QLayoutItem* itemAt(int index) const override {
        return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
    }
    // Hands the item over to the caller, who then has to delete it; the destructor no longer sees
    // it.
    QLayoutItem* takeAt(int index) override {
        if (index < 0 || index >= count())
            return nullptr;
        QLayoutItem* item = items_[static_cast<std::size_t>(index)];
        items_.erase(items_.begin() + index);
        return item;
    }
    int count() const override { return static_cast<int>(items_.size()); }
    // Asks for the width of a row, and the height that goes with that width.
    QSize sizeHint() const override {
        const int width = count() * pictureWidth + (count() - 1) * SnapshotChoice::spacing;
        return {width, heightForWidth(width)};
    }
    // No minimum, so the page can make the layout narrower than a row, which is when the pictures
    // stack.
    QSize minimumSize() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

  private:
    // Both measures and places, so the height promised for a width matches what setGeometry then
    // does; with apply false no item is moved. Items get their own size hint from the top left and
    // are not stretched to the rectangle.
    int place(const QRect& rect, bool apply) const {
        const bool row = SnapshotChoiceView::sideBySide(rect.width());
        int x = rect.left();
        int y = rect.top();
        int height = 0;
        for (QLayoutItem* item : items_) {
            const QSize size = item->sizeHint();
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), size));
            if (row) {
                x += size.width() + SnapshotChoice::spacing;
                height = std::max(height, size.height());
            } else {
                y += size.height() + SnapshotChoice::spacing;
                // y has already moved past a gap after the last item, so one gap is taken off
                // again: two items of height h give 2h + spacing. In a row the tallest item
                // decides instead.
                height = y - rect.top() - SnapshotChoice::spacing;
            }
        }
        return height;
    }

    std::vector<QLayoutItem*> items_;
};

}  // namespace

namespace SnapshotChoice {

// Needs the kept choice as well as completion, since without it there is no telling which picture
// to show; such a letter still offers both.
bool isDone(const LetterInteraction& interaction) {
    return interaction.choice.has_value() && interaction.isCompleted();
}

// An absent choice compares unequal to night, so anything but night counts as the morning.
bool keptNight(const LetterInteraction& interaction) {
    return interaction.choice == night;
}

}  // namespace SnapshotChoice

SnapshotPicture::SnapshotPicture(QImage snapshot, const std::string& label, bool choosable, QWidget* parent)
    : QAbstractButton(parent), snapshot_(std::move(snapshot)) {
    setText(QString::fromStdString(label));
    setAccessibleName(text());
    setFont(PixelFont::font(12));
    if (choosable) {
        setFocusPolicy(Qt::StrongFocus);
    } else {
        // A kept picture is only looked at: it takes no focus, and the mouse passes through to
        // what lies beneath.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SnapshotPicture::sizeHint() const {
    const QFontMetrics metrics(font());
    return {pictureWidth, pictureHeight + labelGap + metrics.height()};
}

void SnapshotPicture::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    // Painted first, so the pressed colour shows around the label while the opaque picture covers
    // the rest.
    if (isDown())
        painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::paperRule));
    const QRect picture(0, 0, pictureWidth, pictureHeight);
    // The 120 x 68 snapshot is doubled to 240 x 136; smoothing would blur its pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(picture, snapshot_);
    PixelBorder::paint(painter, picture, theme, ThemeColors::color(theme, ThemeToken::paperRule),
                       borderWidth);
    painter.setPen(ThemeColors::color(theme, ThemeToken::paperText));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    painter.drawText(QRect(0, pictureHeight + labelGap, width(), metrics.height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, PixelFont::drawnText(text()));
    if (hasFocus()) {
        painter.setPen(QPen(ThemeColors::color(theme, ThemeToken::paperText), 1, Qt::DotLine));
        const int inset = borderWidth + 2;
        // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height,
        // hence the extra -1. The dotted line then lies 4 pixels in from all four sides, clear of
        // the border.
        painter.drawRect(picture.adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}

SnapshotChoiceView::SnapshotChoiceView(Input input, QWidget* parent)
    : PaperSection(parent), input_(std::move(input)) {
    rebuild();
}

bool SnapshotChoiceView::sideBySide(int width) {
    return 2 * pictureWidth + SnapshotChoice::spacing <= width;
}

void SnapshotChoiceView::fill(PaperColumn* column, const ViewEnvironment& environment) {
    const L10n l10n = environment.l10n();
    const auto picture = [&](bool night, bool choosable) {
        const std::string label = l10n(night ? "letter.interactionNight" : "letter.interactionMorning");
        auto* view = new SnapshotPicture(
            PixelImage::make(LetterInteractionArt::snapshot(input_.city, night, environment.theme)), label,
            choosable);
        view->setObjectName(night ? QStringLiteral("interaction-snapshot-night")
                                  : QStringLiteral("interaction-snapshot-morning"));
        return view;
    };
    // The finished view has a single picture that cannot be clicked, so the model is not asked a
    // second time from here.
    if (SnapshotChoice::isDone(input_.interaction)) {
        InteractionHeading::add(column, l10n("letter.interactionSnapshotDone"));
        column->add(picture(SnapshotChoice::keptNight(input_.interaction), false), InteractionHeading::gap);
        return;
    }
    InteractionHeading::add(column, l10n("letter.interactionSnapshots", l10n.cityName(input_.city)));
    auto* choices = new QWidget;
    auto* layout = new ChoiceLayout(choices);
    layout->setContentsMargins(0, 0, 0, 0);
    // false comes first, which puts the morning before the night in the layout.
    for (const bool night : {false, true}) {
        SnapshotPicture* choice = picture(night, true);
        layout->addWidget(choice);
        // The qualified names are the numbers saved with the letter, while the bare night is the
        // loop's flag. The number is captured by value because the lambda runs long after the loop
        // has ended.
        const std::int64_t number = night ? SnapshotChoice::night : SnapshotChoice::morning;
        connect(choice, &QAbstractButton::clicked, this, [this, number] { input_.complete(number); });
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets the column give the choices one height as a row and another when stacked.
    policy.setHeightForWidth(true);
    choices->setSizePolicy(policy);
    column->add(choices, InteractionHeading::gap);
}

}  // namespace roam::app
