/*
 * Paints a first picture of the pet from a few settings and files, before the model exists.
 * readStartLook gathers all the values into one StartLook or gives none, and the two widgets paint
 * from their own copy of it, so no paint event reads a file. Both widgets enlarge the pet by whole
 * numbers with smoothing off, which keeps its pixels square and sharp. The card paints only while
 * it is empty: once another widget sits inside it, that widget has the surface.
 */
#include <algorithm>
#include <cmath>
#include <exception>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Content/Packs/ContentPackStore.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "RoamCore/Records/Save/SaveFile.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/DesktopWindows.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Views/Floating/FloatingController.hpp"
#include "TallyRoam/Views/Panels/PanelScreens.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include "TallyRoam/Shell/StartLook.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QPaintEvent>
#include <QPainter>

namespace roam::app {

namespace fs = std::filesystem;

namespace {

// A care file this large is no care file; the store refuses it in its own words.
constexpr std::size_t careByteCap = 64 * 1024 * 1024;

class StartCard final : public QWidget {
  public:
    explicit StartCard(const StartLook& look) : look_(look) {
        setObjectName(QStringLiteral("startCard"));
        // The floating card's own, so the card can move into this window without the desktop seeing it
        // close and open again.
        FloatingController::makeCardWindow(*this);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    // As the floating card draws itself at rest, without the status it has no journey for yet.
    void paintEvent(QPaintEvent*) override {
        if (!findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
            return;  // the card moved in and draws itself
        const double f = FloatingLayout::factor(look_.scale);
        // Screen pixels per pet pixel, rounded so that each pet pixel becomes an equal square: a
        // factor of 1 gives 2, a factor of 1.25 gives 2.5 and so 3.
        const int s = static_cast<int>(std::lround(2 * f));
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.fillRect(rect(), ThemeColors::background(look_.theme));
        // The height left for the pet once a margin of 6 units is taken off at the top and at the
        // bottom.
        const double spriteHeight = FloatingLayout::normalSize(look_.form, look_.scale).height() - 12 * f;
        const QSize sprite = look_.pet.size() * s;
        // The paper is wider than the pet by the scene's extra columns. The pet is drawn from the
        // paper's left edge, so the spare room lies to its right.
        const double column = (look_.pet.width() + static_cast<double>(FloatingScene::extraColumns)) * s;
        painter.fillRect(QRectF(6 * f, 6 * f, column, spriteHeight),
                         ThemeColors::color(look_.theme, ThemeToken::paper));
        // Centred in the paper's height: at a factor of 1, with 60 pixels of height and a sprite
        // 48 high, the top is 6 + (60 - 48) / 2 = 12.
        painter.drawImage(QRect(static_cast<int>(6 * f),
                                static_cast<int>(std::lround(6 * f + (spriteHeight - sprite.height()) / 2)),
                                sprite.width(), sprite.height()),
                          look_.pet);
        PixelBorder::paint(painter, rect(), look_.theme, ThemeColors::color(look_.theme, ThemeToken::border),
                           static_cast<int>(std::lround(2 * f)));
    }

  private:
    StartLook look_;
};

class StartWindowContent final : public QWidget {
  public:
    explicit StartWindowContent(const StartLook& look) : look_(look) {
        setObjectName(QStringLiteral("startWindowContent"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.fillRect(rect(), ThemeColors::background(look_.theme));
        // The pet gets about a quarter of the window's shorter side: 800 by 600 with a pet 20
        // pixels high gives 600 / 4 / 20 = 7, so it stands 140 high. The inner minimum of 1
        // prevents a division by zero for an empty image, the outer one keeps the pet visible in a
        // tiny window.
        const int scale = std::max(1, std::min(width(), height()) / 4 / std::max(1, look_.pet.height()));
        const QImage big = PixelImage::scaled(look_.pet, scale);
        painter.drawImage(QPoint((width() - big.width()) / 2, (height() - big.height()) / 2), big);
    }

  private:
    StartLook look_;
};

}  // namespace

// The look is given whole or not at all: a throw from any read inside the try block ends in none.
// The themes are the one exception, with a catch of their own, because a look can still be drawn
// without them.
std::optional<StartLook> readStartLook(const StartLookSources& sources) {
    if (sources.defaults == nullptr)
        return std::nullopt;
    // The error code keeps the file test from throwing, which matters because it stands outside
    // the try block. A folder that cannot be examined counts as having no journey.
    std::error_code error;
    // A first run shows its onboarding in the main window, which nothing here can draw.
    if (!fs::is_regular_file(sources.dataFolder / rawValue(SaveFile::journey), error))
        return std::nullopt;
    try {
        const CareState care = decodeJsonText<CareState>(
            readRegularFile(sources.dataFolder / rawValue(SaveFile::care), careByteCap, "care"));
        const Settings settings = Settings::read(*sources.defaults, {.snapshot = false});
        // One directory serves both the pets and the themes below, so the two come from the same
        // content.
        const fs::path content = ContentPackStore(sources.dataFolder / "content", sources.ownContent)
                                     .activeDirectory(sources.appVersion);
        const PetCatalog pets(content);
        std::optional<ThemeCatalog> themes;
        try {
            themes = ThemeCatalog::load(content / "themes");
        } catch (const std::exception&) {
            // The built-in colours, as the model draws without themes.
        }
        StartLook look;
        look.language = resolve(settings.languagePreference, sources.systemLanguages);
        look.theme = AppModel::preferredTheme(settings.appearancePreference, themes, sources.systemScheme);
        look.scale = settings.floatingScale;
        look.floatingCard = settings.floatingEnabled && settings.floatingStyle == FloatingStyle::card;
        // With nothing stored the placement stays empty, and showStartCard falls back to a default
        // one.
        if (const std::optional<Json> stored = sources.defaults->value(FloatingController::placementKey))
            look.placement = FloatingPlacement::fromJson(*stored);
        look.form = petForm(&care);
        // The form and the theme must be set before this call, since the picture depends on the
        // look's form and on its theme's scheme.
        look.pet =
            Sprites::image({.pet = care.species,
                            .form = look.form,
                            .identity = petIdentity(&care),
                            .wearing = care.wardrobe ? WardrobeRules::shownWearing(*care.wardrobe, pets)
                                                     : std::map<WardrobeSlot, std::string>{},
                            .scheme = look.theme.scheme},
                           pets);
        if (look.pet.isNull())
            return std::nullopt;
        return look;
    } catch (const std::exception&) {
        return std::nullopt;  // the store will say what is wrong, in its own words
    }
}

std::unique_ptr<QWidget> showStartCard(const StartLook& look) {
    auto card = std::make_unique<StartCard>(look);
    const QSizeF size = FloatingLayout::normalSize(look.form, look.scale);
    const std::vector<FloatingPlacement::Display> displays = PanelScreens::displays();
    // Without a display there is nothing to place the card against, so it goes to the origin at
    // its normal size, and displays.front() is not touched.
    const QRectF frame =
        displays.empty()
            ? QRectF(QPointF(0, 0), size)
            : look.placement.value_or(FloatingPlacement{}).frame(size, displays, displays.front());
    card->setWindowTitle(QString::fromStdString(L10n(look.language)("menu.floating")));
    card->setGeometry(frame.toRect());
    // Asking for the id forces the native window into being. Before that windowHandle() is null,
    // so this has to come ahead of the workspace call, and both come ahead of show() so that the
    // card appears with the setting already made.
    card->winId();  // the native window: on every workspace, out of the taskbar, as the card's
    DesktopWindows::showOnEveryWorkspace(card->windowHandle());
    card->show();
    return card;
}

// The widget has no parent yet: the caller owns it until it places it in a window.
QWidget* startWindowContent(const StartLook& look) {
    return new StartWindowContent(look);
}

}  // namespace roam::app
