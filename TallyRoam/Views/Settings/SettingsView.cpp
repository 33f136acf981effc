// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Settings/SettingsView.hpp"

#include <array>
#include <vector>

#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Views/Cities/CitySearchList.hpp"
#include "TallyRoam/Views/Floating/FloatingController.hpp"
#include "TallyRoam/Views/Map/PixelMap.hpp"
#include "TallyRoam/Views/Map/PixelMapView.hpp"
#include "TallyRoam/Views/Pixel/LinkButton.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/AboutUpdates.hpp"
#include "TallyRoam/Views/Settings/EncounterSheets.hpp"
#include "TallyRoam/Views/Settings/LocalMetricsPanel.hpp"
#include "TallyRoam/Views/Settings/SaveArchivePanels.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace roam::app {

namespace {

constexpr int nested = 20;  // the leading inset of the rows that hang on the encounters switch

// Makes a wrapping note without a parent. The card it is added to takes ownership through its
// layout.
PixelLabel* explanation(std::string text, ThemeToken token = ThemeToken::textMuted) {
    return new PixelLabel(PixelLabel::text(std::move(text)), {.token = token, .wraps = true});
}

// Starts a card with its heading. The key serves both as the text to look up and as the object
// name, so changing it changes what a search by name finds.
SettingsCard* group(const L10n& l10n, const char* key) {
    auto* card = new SettingsCard({.fill = ThemeToken::surfaceRaised});
    card->setObjectName(key);
    card->add(new PixelLabel(PixelLabel::text(l10n(key)), {.token = ThemeToken::textMuted, .wraps = true}));
    return card;
}

template <class Value>
struct Choice {
    Value value;
    std::string label;
};

// A row holding a picker over `choices`, writing the chosen value with `write`.
template <class Value, class Write>
SettingsRow* pickerRow(const L10n& l10n, const char* rowKey, const char* pickerKey, const Value& current,
                       std::vector<Choice<Value>> choices, std::string currentLabel, Write write) {
    // Labels are built in the order of `choices`, so the index the picker hands back points at the
    // matching value. With system, dark and light and dark as the current value, `selected` is 1.
    // A current value that is not among the choices leaves it empty, and the menu opens with
    // nothing checked.
    std::vector<std::string> labels;
    std::optional<std::size_t> selected;
    for (std::size_t index = 0; index < choices.size(); ++index) {
        labels.push_back(choices[index].label);
        if (choices[index].value == current)
            selected = index;
    }
    // The lambda keeps its own copy of the choices, as the picker outlives this call and the
    // argument does not.
    auto* picker = new PixelPicker(l10n(pickerKey), std::move(currentLabel), std::move(labels), selected,
                                   [choices, write](std::size_t index) { write(choices[index].value); });
    // Some pickers share their key with the card around them, as "settings.language" does, so a
    // search by object name needs the widget type as well.
    picker->setObjectName(pickerKey);
    auto* row = new SettingsRow(l10n(rowKey), picker);
    row->setObjectName(QStringLiteral("row:%1").arg(rowKey));
    return row;
}

// Gives the label of the first match, or an empty string when the value is not listed. The closed
// picker box would then be blank.
template <class Value>
std::string labelOf(const std::vector<Choice<Value>>& choices, const Value& value) {
    for (const auto& choice : choices)
        if (choice.value == value)
            return choice.label;
    return {};
}

// The key is handed to PixelToggle and is the object name too. The starting state is set before
// connecting, and `write` lives in the connection, which ends with the toggle.
PixelToggle* toggle(const char* key, bool on, std::function<void(bool)> write) {
    auto* shown = new PixelToggle(key);
    shown->setObjectName(key);
    shown->setChecked(on);
    // `clicked`, not `toggled`: the model writes the value back and the page follows it.
    QObject::connect(shown, &QAbstractButton::clicked, shown,
                     [write = std::move(write)](bool value) { write(value); });
    return shown;
}

// `perform` usually captures the settings view. That holds because the button is a descendant of
// the view and is destroyed no later than it.
FramedAction* action(const L10n& l10n, const char* key, std::function<void()> perform) {
    auto* button = new FramedAction(l10n(key));
    button->setObjectName(key);
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(perform));
    return button;
}

// A box as wide as offered and 200 points high; the map inside is told the width it has.
class HomeMapBox final : public QWidget {
  public:
    // Takes the map over as its child, so deleting the box deletes the map. There is no layout,
    // and resizeEvent places the map.
    explicit HomeMapBox(PixelMapView* map) : map_(map) {
        map_->setParent(this);
        setFixedHeight(200);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The width is told before the geometry is set, so the map already knows the room it has
        // when its own resize arrives.
        map_->setAvailableWidth(width());
        map_->setGeometry(rect());
    }

  private:
    PixelMapView* map_;
};

// The runtime is captured by reference in the links and has to outlive the returned widget.
QWidget* acknowledgements(const L10n& l10n, const SettingsRuntime& runtime) {
    auto* links = new QWidget;
    auto* column = new QVBoxLayout(links);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    for (const SettingsView::Credit& credit : SettingsView::credits(l10n)) {
        // A credit without an address has nothing to open and becomes a plain label instead of a
        // link.
        if (!credit.address) {
            column->addWidget(
                new PixelLabel(PixelLabel::text(credit.label), {.token = ThemeToken::text, .wraps = true}));
            continue;
        }
        auto* link = new LinkButton(ThemeToken::text);
        link->setLinkText(QString::fromStdString(credit.label));
        link->setObjectName(QString::fromStdString(*credit.address));
        // The address is copied into the lambda, because the list of credits is a temporary that
        // is gone once the loop ends.
        QObject::connect(link, &QAbstractButton::clicked, link,
                         [&runtime, address = *credit.address] { runtime.openAddress(address); });
        column->addWidget(link, 0, Qt::AlignLeft);
    }
    auto* group = new PixelDisclosure("settings.licenses", links);
    group->setObjectName("acknowledgements");
    return group;
}

// The hub's flags the page shows: encounters, shared rides, and the snapshot's stand-in for encounters.
std::array<bool, 3> hubFlags(const AppModel& model) {
    const HubBook& hub = model.hubBook();
    return {hub.hubEncountersAvailable, hub.hubSameRideEnabled, hub.snapshotEncountersAvailable};
}

}  // namespace

// Keeps references to the model and the runtime, so both must outlive the view. The signals in the
// first list each ask for a rebuild, and several arriving together still make one. The hub and
// home signals are filtered first, because much of what they report does not alter the page's
// structure.
SettingsView::SettingsView(AppModel& model, SettingsRuntime& runtime, QWidget* parent)
    : QWidget(parent), model_(model), runtime_(runtime) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    for (auto signal :
         {&AppModel::languagePreferenceChanged,    &AppModel::appearancePreferenceChanged,
          &AppModel::notchEnabledChanged,          &AppModel::floatingEnabledChanged,
          &AppModel::floatingScaleChanged,         &AppModel::floatingStyleChanged,
          &AppModel::roadStripPositionChanged,     &AppModel::roadStripWidthChanged,
          &AppModel::roadStripHeightChanged,       &AppModel::morningNotificationsEnabledChanged,
          &AppModel::deliveryTimeChanged,          &AppModel::cityContentEnabledChanged,
          &AppModel::sponsorContentEnabledChanged, &AppModel::wishResolveEnabledChanged,
          &AppModel::archiveErrorChanged,          &AppModel::viewEnvironmentChanged,
          &AppModel::encountersEnabledChanged,     &AppModel::sameRideEnabledChanged,
          &AppModel::strayLetterChoiceChanged,     &AppModel::catalogChanged})
        connect(&model_, signal, this, &SettingsView::rebuildSoon);
    // Of the hub's bookkeeping the page shows the encounter and shared-ride flags alone; a pen pal's
    // reply or a new encounter generation leaves it as it is.
    shownHubFlags_ = hubFlags(model_);
    connect(&model_, &AppModel::hubBookChanged, this, [this] {
        if (hubFlags(model_) == shownHubFlags_)
            return;
        shownHubFlags_ = hubFlags(model_);
        rebuildSoon();
    });
    // The home group comes and goes with the journey's first day; while shown it follows the home city.
    for (auto signal : {&AppModel::stateChanged, &AppModel::nowChanged, &AppModel::isLockedChanged})
        connect(&model_, signal, this, &SettingsView::followHome);
    sheets_ = new EncounterSheets(model_, runtime_.encounters, this);
    // The first page is made at once rather than queued, so the view has its content and a size as
    // soon as it is constructed.
    rebuild();
}

void SettingsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuildSoon();
}

// Draws the home map again on each show, with the environment found at that moment.
void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showHomeCity();
}

// The theme event's type comes from a function rather than Qt's fixed set, so it is caught here
// and not in changeEvent. The map holds an image made for one theme and has to be drawn anew. The
// event still goes on to the base class.
bool SettingsView::event(QEvent* event) {
    if (event->type() == themeChangeEvent())
        showHomeCity();
    return QWidget::event(event);
}

// The flag folds a burst of changes into one rebuild: if five preferences change in one go, the
// first queues the timer and the other four return at once.
void SettingsView::rebuildSoon() {
    // A change usually comes from a control of this very page: it is made again once the click is over.
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    // A zero timer runs once control is back in the event loop. With `this` as its context it is
    // dropped if the view is destroyed before then.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

std::string SettingsView::appearanceName(const AppModel& model, const AppearancePreference& value,
                                         const L10n& l10n) {
    switch (value.kind) {
        case AppearancePreference::Kind::system:
            return l10n("appearance.system");
        case AppearancePreference::Kind::dark:
            return l10n("appearance.dark");
        case AppearancePreference::Kind::light:
            return l10n("appearance.light");
        // Leaves the switch for the lookup below, since a theme's name comes from the theme list
        // and not from the localised texts.
        case AppearancePreference::Kind::theme:
            break;
    }
    // Theme names are keyed by language code, and anything but English uses the Simplified Chinese
    // one.
    const std::string code(rawValue(l10n.language() == Language::en ? Language::en : Language::zhHans));
    // Without a theme list, without a theme of that id or without a name in this language, the id
    // itself is returned, so the picker still shows something for a theme that has gone.
    if (model.themes())
        for (const ThemeDefinition& theme : model.themes()->all)
            if (theme.id == value.themeID)
                return theme.names.contains(code) ? theme.names.at(code) : value.themeID;
    return value.themeID;
}

void SettingsView::rebuild() {
    // Cleared before the work starts, so a change that arrives while the page is being made queues
    // another rebuild instead of being lost.
    rebuildPending_ = false;
    // One localiser is taken for the whole page, so its groups are all in the same language.
    const L10n l10n = model_.viewEnvironment().l10n();
    auto* page = new QWidget;
    page->setObjectName("settingsPage");
    page->setMaximumWidth(widest);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(languageGroup(l10n));
    column->addWidget(appearanceGroup(l10n));
    column->addWidget(displayGroup(l10n));
    column->addWidget(notificationsGroup(l10n));
    column->addWidget(privacyGroup(l10n));
    // Remembered for followHome, which compares it with the current answer to see whether the
    // group has to come or go.
    homeShown_ = showsHome();
    if (homeShown_)
        column->addWidget(homeGroup(l10n));
    column->addWidget(dataGroup(l10n));
    column->addWidget(aboutGroup(l10n));

    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    // The page takes the width up to its maximum, and the stretch after it takes what is left,
    // which keeps a capped page at the leading edge.
    line->addWidget(page, 1, Qt::AlignTop);
    line->addStretch(0);
    // Done last: the old page stays in place while the groups are made, and aboutGroup still reads
    // the old metrics panel.
    swapContent(this, content_, holder);
}

QWidget* SettingsView::languageGroup(const L10n& l10n) {
    SettingsCard* card = group(l10n, "settings.language");
    std::vector<Choice<LanguagePreference>> choices = {{LanguagePreference::system, l10n("language.system")},
                                                       {LanguagePreference::zhHans, l10n("language.zhHans")},
                                                       {LanguagePreference::en, l10n("language.en")}};
    const LanguagePreference current = model_.languagePreference();
    // The row title and the picker use different keys: the first is shown beside the box, the
    // second is the picker's accessible name.
    card->add(pickerRow(l10n, "settings.interfaceAndLetters", "settings.language", current, choices,
                        labelOf(choices, current),
                        [this](LanguagePreference v) { model_.setLanguagePreference(v); }));
    return card;
}

QWidget* SettingsView::appearanceGroup(const L10n& l10n) {
    SettingsCard* card = group(l10n, "settings.appearance");
    // These three have a fixed kind and no theme id. They are offered even when the theme list is
    // missing.
    std::vector<Choice<AppearancePreference>> choices = {
        {{AppearancePreference::Kind::system, {}}, l10n("appearance.system")},
        {{AppearancePreference::Kind::dark, {}}, l10n("appearance.dark")},
        {{AppearancePreference::Kind::light, {}}, l10n("appearance.light")}};
    // Themes with the ids night and day get no entry. A list of night, day and one other theme
    // therefore gives 3 + 1 = 4 choices.
    if (model_.themes())
        for (const ThemeDefinition& theme : model_.themes()->all)
            if (theme.id != "night" && theme.id != "day") {
                const auto value = AppearancePreference::theme(theme.id);
                choices.push_back({value, appearanceName(model_, value, l10n)});
            }
    const AppearancePreference current = model_.appearancePreference();
    // The label comes from appearanceName and not labelOf, so a preference for a theme outside the
    // choices shows that theme's name or id rather than an empty box.
    card->add(pickerRow(l10n, "settings.appearance", "settings.appearance", current, choices,
                        appearanceName(model_, current, l10n),
                        [this](const AppearancePreference& v) { model_.setAppearancePreference(v); }));
    return card;
}

QWidget* SettingsView::displayGroup(const L10n& l10n) {
    SettingsCard* card = group(l10n, "settings.display");
    card->add(toggle("settings.notch", model_.notchEnabled(), [this](bool v) { model_.setNotchEnabled(v); }));
    card->add(toggle("settings.floating", model_.floatingEnabled(),
                     [this](bool v) { model_.setFloatingEnabled(v); }));
    // A runtime hook, when set, answers in place of the controller. The answer only decides
    // whether the note appears, and the switch above stays usable either way.
    const bool floats = runtime_.desktopSupportsFloating ? runtime_.desktopSupportsFloating()
                                                         : FloatingController::desktopSupportsFloating();
    if (!floats) {
        PixelLabel* note = explanation(l10n("settings.floatingUnavailable"));
        note->setObjectName("floatingUnavailable");
        card->add(note);
    }

    std::vector<Choice<FloatingStyle>> styles = {{FloatingStyle::card, l10n("roadStrip.style.card")},
                                                 {FloatingStyle::roadStrip, l10n("roadStrip.style.strip")}};
    card->add(pickerRow(l10n, "roadStrip.style.setting", "roadStrip.style.setting", model_.floatingStyle(),
                        styles, labelOf(styles, model_.floatingStyle()),
                        [this](FloatingStyle v) { model_.setFloatingStyle(v); }));
    // The rows below depend on the style: the card has a scale, the road strip a position, a width
    // and a height. Choosing the other style swaps them, as floatingStyleChanged rebuilds the
    // page.
    if (model_.floatingStyle() == FloatingStyle::card) {
        std::vector<Choice<FloatingScale>> scales = {{FloatingScale::standard, l10n("floating.scale.1")},
                                                     {FloatingScale::medium, l10n("floating.scale.1.5")},
                                                     {FloatingScale::large, l10n("floating.scale.2")}};
        card->add(pickerRow(l10n, "floating.scale.setting", "floating.scale.setting", model_.floatingScale(),
                            scales, labelOf(scales, model_.floatingScale()),
                            [this](FloatingScale v) { model_.setFloatingScale(v); }));
    } else {
        std::vector<Choice<RoadStripPosition>> positions = {
            {RoadStripPosition::bottom, l10n("roadStrip.position.bottom")},
            {RoadStripPosition::top, l10n("roadStrip.position.top")}};
        card->add(pickerRow(l10n, "roadStrip.position.setting", "roadStrip.position.setting",
                            model_.roadStripPosition(), positions,
                            labelOf(positions, model_.roadStripPosition()),
                            [this](RoadStripPosition v) { model_.setRoadStripPosition(v); }));
        std::vector<Choice<RoadStripWidth>> widths = {{RoadStripWidth::half, l10n("roadStrip.width.half")},
                                                      {RoadStripWidth::full, l10n("roadStrip.width.full")}};
        card->add(pickerRow(l10n, "roadStrip.width.setting", "roadStrip.width.setting",
                            model_.roadStripWidth(), widths, labelOf(widths, model_.roadStripWidth()),
                            [this](RoadStripWidth v) { model_.setRoadStripWidth(v); }));
        std::vector<Choice<RoadStripHeight>> heights = {
            {RoadStripHeight::low, l10n("roadStrip.height.low")},
            {RoadStripHeight::medium, l10n("roadStrip.height.medium")},
            {RoadStripHeight::high, l10n("roadStrip.height.high")}};
        card->add(pickerRow(l10n, "roadStrip.height.setting", "roadStrip.height.setting",
                            model_.roadStripHeight(), heights, labelOf(heights, model_.roadStripHeight()),
                            [this](RoadStripHeight v) { model_.setRoadStripHeight(v); }));
    }

    // May be null, in which case the switch is shown off and the explanation below says that it is
    // unavailable.
    LoginItemSetting* login = runtime_.loginItem;
    card->add(toggle("settings.login", login != nullptr && login->isOn(), [this](bool on) {
        if (runtime_.loginItem != nullptr)
            runtime_.loginItem->setEnabled(on);
        // The login item is not part of the model, so no model signal follows the click. The
        // rebuild reads isOn again, and the switch goes back if the change did not take hold or
        // there is no login item.
        rebuildSoon();
    }));
    // Two different empties: without a login item the fixed key is used, while a login item that
    // returns no key has nothing to explain and gets no note.
    const std::optional<std::string> key =
        login != nullptr ? login->explanationKey() : std::optional<std::string>("settings.loginUnavailable");
    if (key) {
        PixelLabel* note = explanation(l10n(*key));
        note->setObjectName("loginExplanation");
        card->add(note);
    }
    return card;
}

QWidget* SettingsView::notificationsGroup(const L10n& l10n) {
    SettingsCard* card = group(l10n, "settings.notifications");
    card->add(toggle("settings.morningMail", model_.morningNotificationsEnabled(),
                     [this](bool v) { model_.setMorningNotificationsEnabled(v); }));
    std::vector<Choice<DeliveryTime>> times;
    // Offers each half hour of the day, 24 × 2 = 48 entries from 0:00 to 23:30. An entry's index
    // is hour × 2 plus one for the half hour, so 7:30 is at 15.
    for (std::int64_t hour = 0; hour < 24; ++hour)
        for (std::int64_t minute : {0, 30}) {
            const DeliveryTime time{.hour = hour, .minute = minute};
            times.push_back({time, time.rawValue()});
        }
    // The label is taken from the stored time itself, so a time off the half-hour grid, such as
    // 7:15, is still shown although no menu entry is checked.
    card->add(pickerRow(l10n, "settings.deliveryTime", "settings.deliveryTime", model_.deliveryTime(), times,
                        model_.deliveryTime().rawValue(),
                        [this](DeliveryTime v) { model_.setDeliveryTime(v); }));
    card->add(explanation(l10n("settings.deliveryHint")));
    // The desktop's notification server shows the letters and keeps no per-application permission
    // that could be asked for, so there is no permission state and no settings page to open.
    PixelLabel* note = explanation(l10n("settings.notificationsDesktop"), ThemeToken::text);
    note->setObjectName("notificationsDesktop");
    card->add(note);
    // A plain field without a change signal. It is read while the page is made, so a change to it
    // shows with the next rebuild.
    if (runtime_.notificationsRefused) {
        PixelLabel* refused = explanation(l10n("settings.notificationsDenied"), ThemeToken::quotaLowText);
        refused->setObjectName("notificationsDenied");
        card->add(refused);
    }
    return card;
}

QWidget* SettingsView::privacyGroup(const L10n& l10n) {
    SettingsCard* card = group(l10n, "settings.accountPrivacy");
    card->add(action(l10n, "accounts.manage", [this] { model_.setShowingAccounts(true); }));
    card->add(toggle("settings.cityContent", model_.cityContentEnabled(),
                     [this](bool v) { model_.setCityContentEnabled(v); }));
    card->add(toggle("settings.sponsorContent", model_.sponsorContentEnabled(),
                     [this](bool v) { model_.setSponsorContentEnabled(v); }));
    card->add(explanation(l10n("settings.sponsorContentHint")));
    card->add(toggle("settings.wishResolve", model_.wishResolveEnabled(),
                     [this](bool v) { model_.setWishResolveEnabled(v); }));
    // The rows below belong to encounters alone. A setting that must always be visible has to be
    // added above this return.
    if (!showsEncounters())
        return card;

    const EncounterControls& controls = runtime_.encounters;
    // The switch only asks: the model answers with the consent sheet or the opt-out dialog, and the
    // switch shows the old value until the user has confirmed.
    PixelToggle* encounters = toggle("settings.encounters", model_.encountersEnabled(), [this](bool on) {
        if (runtime_.encounters.requestEnabled)
            runtime_.encounters.requestEnabled(on);
        // The click has already flipped the toggle, and a declined request need not change the
        // model. The rebuild sets the switch to the model's value again.
        rebuildSoon();
    });
    encounters->setToolTip(
        QString::fromStdString(l10n("settings.encountersHint") + " " + l10n("transitEncounter.disclosure")));
    card->add(encounters);
    card->add(explanation(l10n("transitEncounter.disclosure")));
    const bool on = model_.encountersEnabled();
    // The row also stays while the model has shared rides on, so a setting that is in force does
    // not vanish when the hub stops offering it.
    if (model_.hubBook().hubSameRideEnabled || model_.sameRideEnabled()) {
        PixelToggle* sameRide = toggle("settings.sameRide", model_.sameRideEnabled(),
                                       [this](bool v) { model_.setSameRideEnabled(v); });
        // With encounters off the row remains visible, indented under its parent switch, but
        // cannot be changed.
        sameRide->setEnabled(on);
        card->add(sameRide, nested);
        card->add(explanation(l10n("sameRide.disclosure")), nested);
    }
    // Shows the model's choice, in which joining already counts as on. The click goes to a runtime
    // hook, and the rebuild afterwards brings the switch back to whatever the model then holds.
    PixelToggle* stray = toggle("settings.strayLetters", strayLettersParticipating(), [this](bool v) {
        if (runtime_.encounters.setStrayLettersParticipating)
            runtime_.encounters.setStrayLettersParticipating(v);
        rebuildSoon();
    });
    stray->setToolTip(QString::fromStdString(l10n("settings.strayLettersHint")));
    // Needs both encounters switched on and a hook to carry out the change. Without the hook a
    // click could do nothing, so the switch is disabled.
    stray->setEnabled(on && static_cast<bool>(controls.setStrayLettersParticipating));
    card->add(stray, nested);
    // While the user is leaving, the switch is already off. This note shows that the departure is
    // still under way.
    if (strayLettersLeaving()) {
        PixelLabel* leaving = explanation(l10n("settings.strayLettersLeaving"));
        leaving->setObjectName("settings.strayLettersLeaving");
        card->add(leaving, nested);
    }
    return card;
}

// The runtime's answer wins whenever the hook is set, even when it is false. The snapshot flag
// counts only without a hook.
bool SettingsView::encountersAvailable() const {
    return runtime_.encounters.available ? runtime_.encounters.available()
                                         : model_.hubBook().snapshotEncountersAvailable;
}

// No choice at all reads as not taking part. The leaving state is excluded here and has its own
// test below.
bool SettingsView::strayLettersParticipating() const {
    const auto& choice = model_.strayLetterChoice();
    return choice && (choice->state == StrayLetterChoice::State::joining ||
                      choice->state == StrayLetterChoice::State::joined);
}

bool SettingsView::strayLettersLeaving() const {
    const auto& choice = model_.strayLetterChoice();
    return choice && choice->state == StrayLetterChoice::State::leaving;
}

// A choice that is active or being withdrawn keeps the rows visible even when encounters are not
// available, so the user can still see where it stands.
bool SettingsView::showsEncounters() const {
    return encountersAvailable() || strayLettersParticipating() || strayLettersLeaving();
}

std::optional<std::string> SettingsView::rideProgress(const AppModel& model, const L10n& l10n) {
    // Needs both the catalogue and a state. Without either there is no progress line, which
    // differs from having collected nothing.
    if (!model.catalog() || !model.state())
        return std::nullopt;
    const auto& book = model.state()->rideBook;
    const auto collected = static_cast<std::int64_t>(book.size());
    std::int64_t missing = 0;
    for (const RideVehicle& vehicle : model.catalog()->vehicles().all())
        if (!book.contains(vehicle.id))
            ++missing;
    // The total is built from the book and not from the catalogue's size, so a collected ride that
    // the catalogue does not list still counts. With 10 in the catalogue and 3 in the book, one of
    // them unlisted, 8 are missing and the line reads 3 of 11, never more collected than the
    // total.
    const std::int64_t total = collected + missing;
    // An empty catalogue and an empty book would give 0 of 0, so no line is shown.
    if (total <= 0)
        return std::nullopt;
    return l10n("rides.progress", collected, total);
}

bool SettingsView::showsHome() const {
    // The flows are made for this one question and dropped afterwards. `letters` is a named local
    // so that it outlives the JourneyFlows it is passed to.
    LetterFlows letters(model_, [this] { return model_.now(); });
    // The catalogue is tested first: homeGroup dereferences it without a test and relies on
    // rebuild calling it only when this is true.
    return model_.catalog() && JourneyFlows(
                                   model_, [this] { return model_.now(); }, letters)
                                   .canChangeStart();
}

QWidget* SettingsView::homeGroup(const L10n& l10n) {
    SettingsCard* card = group(l10n, "settings.home");
    // The map starts without frames, and showHomeCity at the end of this method fills it in.
    homeMap_ = new PixelMapView({});
    homeMap_->setObjectName("homeMap");
    card->add(new HomeMapBox(homeMap_));
    // The list reads the selection from the model when asked, so it has no copy that could go
    // stale. The search text is kept in the view, so it survives a rebuild that replaces the list.
    // A new catalogue reaches the list because catalogChanged remakes the page.
    homeList_ = new CitySearchList(
        *model_.catalog(),
        {.selection = [this] { return model_.state() ? model_.state()->homeCityId : std::string{}; },
         .select =
             [this](const std::string& id) {
                 LetterFlows letters(model_, [this] { return model_.now(); });
                 JourneyFlows(
                     model_, [this] { return model_.now(); }, letters)
                     .setStart(id);
             },
         .search = [this] { return homeSearch_; },
         .setSearch = [this](const std::string& text) { homeSearch_ = text; }});
    homeList_->setObjectName("homeCities");
    homeList_->setFixedHeight(300);
    card->add(homeList_);
    card->add(explanation(l10n("onboarding.homeHint")));
    // Has to come after homeMap_ is set, as showHomeCity returns early without a map.
    showHomeCity();
    return card;
}

void SettingsView::showHomeCity() {
    // Show and theme events arrive whether or not the home group is on the page, so a missing map,
    // state or catalogue is an ordinary case here.
    if (!homeMap_ || !model_.state() || !model_.catalog())
        return;
    // Asked of this view and not of the map, because during a rebuild the map is not yet part of
    // the view's widget tree.
    const ViewEnvironment& environment = environmentOf(this);
    const City home = model_.catalog()->city(model_.state()->homeCityId);
    homeMap_->setFrames({PixelMap::homeImage(home, environment.theme)});
    homeMap_->setBorderColour(ThemeColors::color(environment.theme, ThemeToken::mapBorder));
    // The picture says nothing to a screen reader, so the city is named in words and kept in step
    // with the image.
    homeMap_->setAccessibleName(
        QString::fromStdString(environment.l10n()("onboarding.homeMap", environment.l10n().cityName(home))));
}

// Rebuilds when the group has to appear or go away, and otherwise refreshes the map and the list
// in place. Remaking the page for each change of state or time would replace controls the user may
// be working in.
void SettingsView::followHome() {
    if (showsHome() != homeShown_) {
        rebuildSoon();
        return;
    }
    showHomeCity();
    if (homeList_)
        homeList_->refresh();
}

QWidget* SettingsView::dataGroup(const L10n& l10n) {
    SettingsCard* card = group(l10n, "settings.data");
    // The chooser is asked for at the click, when window() is the window the page now sits in. At
    // construction the view may not have been placed in one yet.
    card->add(action(l10n, "settings.export",
                     [this] { SaveArchivePanels::exportSave(model_, runtime_.chooserFor(window())); }));
    card->add(action(l10n, "settings.import", [this] {
        // With nullopt a plain copy of a single save is refused as no archive. Restoring one needs
        // a legacy file to be named.
        SaveArchivePanels::importSave(model_, std::nullopt, runtime_.chooserFor(window()));
    }));
    card->add(explanation(l10n("settings.exportHint")));
    card->add(action(l10n, "settings.openDataFolder", [this] {
        // The folder is opened only once the model reports it ready. The path becomes a file URL
        // first, since openAddress parses its text as a URL and a bare path has no scheme.
        if (model_.prepareDataFolder())
            runtime_.openAddress(QUrl::fromLocalFile(QString::fromStdString(model_.dataDirectory().string()))
                                     .toString()
                                     .toStdString());
    }));
    // The error stays in the model, so the note survives rebuilds until the model clears or
    // replaces it. archiveErrorChanged brings it onto the page.
    if (model_.archiveError()) {
        PixelLabel* note = explanation(l10n.error(model_.archiveError()), ThemeToken::quotaLowText);
        note->setObjectName("archiveError");
        card->add(note);
    }
    return card;
}

QWidget* SettingsView::aboutGroup(const L10n& l10n) {
    SettingsCard* card = group(l10n, "settings.about");
    // Without an updates hook the default state is used, in which each flag is false and no update
    // is offered.
    card->add(new AboutUpdates(l10n, runtime_.updates ? runtime_.updates() : UpdatesState{}, runtime_));
    card->add(acknowledgements(l10n, runtime_));
    card->add(explanation(l10n("settings.privacy")));
    // Stays empty while there is no care save, and the panel is then given no hatching time.
    std::optional<std::string> hatchedAt;
    if (model_.care())
        hatchedAt = model_.care()->hatchedAt;
    // Has to be read before metrics_ is replaced below. The old panel still exists at this point,
    // as rebuild swaps the pages only after the groups are made.
    const bool wasOpen = metrics_ && metrics_->isExpanded();
    auto* metrics = new LocalMetricsPanel(
        model_.localMetrics(), hatchedAt, model_.now(), rideProgress(model_, l10n), std::nullopt,
        [this](const std::string& title, const std::string& confirm, const std::string& cancel) {
            // Fetched when the question is asked, so a chooser set in the runtime after the page
            // was made is used too.
            const FileChooser chooser = runtime_.chooserFor(window());
            // A chooser without a confirm callback answers no, as it does for an import. The body
            // is left empty, so the title has to carry the whole question.
            return chooser.confirm && chooser.confirm(title, {}, confirm, cancel);
        });
    metrics->setObjectName("metrics");
    if (wasOpen)
        metrics->setExpanded(true);  // it stays open while the page is made again
    metrics_ = metrics;
    card->add(metrics);
    return card;
}

// Each entry becomes one row in this order, a link with an address and plain text without. The
// address is also the link's object name, so two entries with the same address could not be told
// apart by name.
std::vector<SettingsView::Credit> SettingsView::credits(const L10n& l10n) {
    // Updates come with the system's packages, so no update framework is credited. The usage tool is
    // the user's own installation and names no page here. The pixel font and its Chinese supplement (made
    // from WenQuanYi Bitmap Song) ship with the application, the last fallback with the system.
    return {{"razizuzi · MIT", std::nullopt},
            {"Ark Pixel · OFL-1.1", "https://github.com/TakWolf/ark-pixel-font"},
            {"WenQuanYi Bitmap Song · GPL-2.0", "https://sourceforge.net/projects/wqy/"},
            {"GNU Unifont · GPL-2.0+", "https://unifoundry.com/unifont/"},
            {l10n("settings.naturalEarth"), "https://www.naturalearthdata.com/about/terms-of-use/"},
            {l10n("settings.openFlights"), "https://opendatacommons.org/licenses/odbl/1-0/"},
            {"Wikipedia · CC BY-SA 4.0", "https://foundation.wikimedia.org/wiki/Policy:Terms_of_Use"},
            {"Open-Meteo · CC BY 4.0", "https://creativecommons.org/licenses/by/4.0/"}};
}

}  // namespace roam::app
