#pragma once

// Two snapshots of the letter's city, one in the morning and one at night, of which the user keeps
// one: choice 0 the morning, 1 the night. Side by side when the page is wide enough, else one above
// the other, the morning first; once the model stores the choice, the kept picture alone.
//
//     auto* choice = new SnapshotChoiceView({.interaction = interaction, .city = city,
//                                            .complete = complete});

#include <cstdint>
#include <optional>
#include <string>

// The core's records before any Qt header: Qt's keyword macros would rewrite the core's own names.
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterInteraction.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "TallyRoam/Views/Letters/Interactions/InteractionControls.hpp"
#include "TallyRoam/Views/Letters/Interactions/Porthole.hpp"
#include "TallyRoam/Views/Paper/PaperSection.hpp"

#include <QAbstractButton>
#include <QImage>

namespace roam::app {

namespace SnapshotChoice {

inline constexpr int scale = 2;
inline constexpr int spacing = 8;  // between the two pictures
inline constexpr std::int64_t morning = 0;
inline constexpr std::int64_t night = 1;

// Done once the choice is stored and the interaction completed; a completion without a choice offers
// both pictures again.
bool isDone(const LetterInteraction& interaction);
// The picture kept: the night one for a stored 1, the morning one for anything else.
bool keptNight(const LetterInteraction& interaction);

}  // namespace SnapshotChoice

// One snapshot at twice its size in a 2-pixel paperRule border, its label under it; a button while
// the choice is open, a picture alone once it is kept.
class SnapshotPicture final : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int labelGap = 4;

    SnapshotPicture(QImage snapshot, const std::string& label, bool choosable, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage snapshot_;
};

class SnapshotChoiceView final : public PaperSection {
    Q_OBJECT

  public:
    struct Input {
        LetterInteraction interaction;
        City city;
        CompleteInteraction complete;
    };

    explicit SnapshotChoiceView(Input input, QWidget* parent = nullptr);

    // Whether the two choices stand side by side at this width.
    static bool sideBySide(int width);

  protected:
    void fill(PaperColumn* column, const ViewEnvironment& environment) override;

  private:
    Input input_;
};

}  // namespace roam::app
