#!/usr/bin/env python3
"""scripts/check-layers passes on the tree and fails on a copy with one include planted against the floors:
one that points up a floor, or one that closes a loop between two subsystems of one floor. An include
across to another subsystem of the same floor that closes no loop passes. The same for the application's
rooms: an include up a room, out of Platform/, or of a system header outside Platform/ fails. Inside a room,
on a small tree of its own (so the cases hold whatever the real folders look like today), an include that
closes a loop among the folders of one room fails, and --joins refuses what the room's README drawing
forbids even where the default run passes. A benchmark or tool that includes a file of the tests fails, and
so does the pixel library or the widget program including a file of the application."""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(sys.argv[1]).resolve()
SCRIPT = ROOT / "scripts" / "check-layers"

# (file that gets the include, header it includes, why that points up)
PLANTED = [
    ("RoamCore/Support/Text.hpp", "RoamCore/Records/Journey/JourneySegment.hpp", "support includes a record"),
    ("RoamCore/Records/Pets/PetID.hpp", "RoamCore/Aggregates/Care/CareState.hpp", "a record includes an aggregate"),
    ("RoamCore/Aggregates/Letters/Letter.hpp", "RoamCore/Aggregates/Care/CareState.hpp", "a letter includes the care state that keeps letters"),
    ("RoamCore/Aggregates/Journey/JourneyState.cpp", "RoamCore/Rules/Road/RouteStampRules.hpp", "an aggregate includes a rule"),
    ("RoamCore/Rules/Road/RouteStampRules.cpp", "RoamCore/Engines/Journey/OutboundTravel.hpp", "a rule includes the engine"),
    # Care's records already include Pets' records: one include back closes a loop on that floor.
    ("RoamCore/Records/Pets/PetForm.hpp", "RoamCore/Records/Care/Item.hpp", "two subsystems of one floor in a loop"),
    # The mail engine already includes the care engine.
    ("RoamCore/Engines/Care/CareEngine.cpp", "RoamCore/Engines/Mail/MailWorkflow.hpp", "two engines in a loop"),
]
# Includes that must pass: across to another subsystem of the same floor, closing no loop.
ALLOWED = [
    ("RoamCore/Display/Pixels/RoomPixels.cpp", "RoamCore/Display/Letters/LetterComposer.hpp"),
    ("RoamCore/Rules/Rides/RideBook.cpp", "RoamCore/Rules/Road/RouteStampRules.hpp"),
]

# The application's rooms that hold no code yet get a file each in the copy, so an include of them is an
# include of a real file: (file, its contents).
APP_FIXTURES = [
    ("TallyRoam/Views/Home/HomeView.hpp", '#pragma once\n#include <QWidget>\n#include "TallyRoam/Localization/L10n.hpp"\n'),
    ("TallyRoam/Services/Hub/HubClient.hpp", '#pragma once\n#include "TallyRoam/Platform/HttpClient.hpp"\n'),
    ("TallyRoam/Flows/Letters/ReplyFlow.hpp", '#pragma once\n#include "TallyRoam/Model/AppError.hpp"\n'),
]
# (includes planted together, each a file and the include as written; why that is wrong; what the finding
# must say about the first file)
HUB_INCLUDES_USAGE = ("TallyRoam/Services/Hub/HubClient.hpp", '"TallyRoam/Scanning/UsageSource.hpp"')
APP_PLANTED = [
    ([("TallyRoam/Platform/ChildProcess.hpp", '"TallyRoam/Localization/L10n.hpp"')], "Platform includes Localization",
     "Platform includes no other room"),
    ([("TallyRoam/Model/AppError.cpp", '"TallyRoam/Views/Home/HomeView.hpp"')], "the model includes a view",
     "a room above"),
    ([("TallyRoam/Localization/L10n.cpp", '"TallyRoam/Scanning/UsageError.hpp"')],
     "the localisation includes the run loop's error", "a room above"),
    ([("TallyRoam/Scanning/UsageSource.cpp", '"TallyRoam/Flows/Letters/ReplyFlow.hpp"')], "the run loop includes a flow",
     "a room above"),
    ([("TallyRoam/Views/Home/HomeView.hpp", '"TallyRoam/Snapshot/Snapshots.hpp"')],
     "a view includes the snapshot writers over it", "a room above"),
    ([("TallyRoam/Snapshot/Snapshots.cpp", '"TallyRoam/Shell/LaunchOptions.hpp"')],
     "the snapshot writers include the shell over them", "a room above"),
    ([("TallyRoam/Views/Home/HomeView.hpp", "<unistd.h>")], "a view includes a POSIX header", "system header"),
    ([("TallyRoam/Model/AppError.cpp", "<sys/stat.h>")], "the model includes a Linux header", "system header"),
    ([("TallyRoam/Services/Hub/HubClient.hpp", "<curl/curl.h>")], "a service speaks libcurl itself", "system header"),
    ([("TallyRoam/Scanning/UsageSource.cpp", '"../Platform/ChildProcess.hpp"')], "a relative include hides its room",
     "repository's root"),
    # Services include the usage tool's reader (the quota runtime reads other tools' quotas through it), so
    # the usage reader including a service closes a loop between two rooms of one level.
    ([("TallyRoam/Scanning/UsageSource.cpp", '"TallyRoam/Services/Hub/HubClient.hpp"'), HUB_INCLUDES_USAGE],
     "two rooms of one level in a loop", "include each other"),
]
# Includes that must pass: down any number of rooms, across a level without a loop, a Qt header anywhere.
APP_ALLOWED = [
    ("TallyRoam/Views/Home/HomeView.hpp", '"TallyRoam/Platform/FileWatcher.hpp"'),
    HUB_INCLUDES_USAGE,
    ("TallyRoam/Flows/Letters/ReplyFlow.hpp", '"TallyRoam/Services/Hub/HubClient.hpp"'),
    ("TallyRoam/main.cpp", '"TallyRoam/Views/Home/HomeView.hpp"'),
    ("TallyRoam/Snapshot/Snapshots.cpp", '"TallyRoam/Views/Home/HomeView.hpp"'),
    ("TallyRoam/Shell/LaunchOptions.hpp", '"TallyRoam/Snapshot/Snapshots.hpp"'),
    ("TallyRoam/Model/AppError.cpp", "<QObject>"),
    ("TallyRoam/Platform/ChildProcess.hpp", "<pwd.h>"),
]


# A small application of three rooms with folders, in the order its READMEs draw: file -> what it includes.
ROOM_TREE = {
    "TallyRoam/Model/AppModel.hpp": [],
    "TallyRoam/Services/ContentPackUpdater.hpp": ["TallyRoam/Services/Hub/HubClient.hpp"],
    "TallyRoam/Services/Hub/HubClient.hpp": [],
    "TallyRoam/Services/Hub/HubClient.cpp": ["TallyRoam/Services/Hub/HubClient.hpp"],
    "TallyRoam/Flows/Common/FlowOutcome.hpp": [],
    "TallyRoam/Flows/Common/FlowOutcome.cpp": ["TallyRoam/Flows/Common/FlowOutcome.hpp"],
    "TallyRoam/Flows/Letters/LetterFlows.hpp": ["TallyRoam/Flows/Common/FlowOutcome.hpp", "TallyRoam/Model/AppModel.hpp"],
    "TallyRoam/Flows/Weather/PetWeather.cpp": ["TallyRoam/Model/AppModel.hpp"],
    "TallyRoam/Flows/Presence/PresenceFlows.cpp": ["TallyRoam/Flows/Letters/LetterFlows.hpp"],
    "TallyRoam/Views/Pixel/PixelLabel.hpp": [],
    "TallyRoam/Views/Pixel/PixelLabel.cpp": ["TallyRoam/Views/Pixel/PixelLabel.hpp", "TallyRoam/Model/AppModel.hpp"],
    "TallyRoam/Views/Paper/PaperText.hpp": ["TallyRoam/Views/Pixel/PixelLabel.hpp"],
    "TallyRoam/Views/Paper/PaperText.cpp": ["TallyRoam/Views/Paper/PaperText.hpp"],
    "TallyRoam/Views/Accounts/QuotaTexts.hpp": ["TallyRoam/Views/Pixel/PixelLabel.hpp"],
    "TallyRoam/Views/Map/MapLayout.hpp": [],
    "TallyRoam/Views/Map/MapLayout.cpp": ["TallyRoam/Views/Map/MapLayout.hpp", "TallyRoam/Views/Pixel/PixelLabel.hpp"],
    "TallyRoam/Views/Mail/MailTab.cpp": ["TallyRoam/Views/Pixel/PixelLabel.hpp"],
    "TallyRoam/Views/Letters/LetterView.hpp": ["TallyRoam/Views/Paper/PaperText.hpp"],
    "TallyRoam/Views/Letters/Stray/StrayLetterView.hpp": [],
    # A subfolder is its top folder: this makes Letters include Map.
    "TallyRoam/Views/Letters/Stray/StrayLetterView.cpp": ["TallyRoam/Views/Letters/LetterView.hpp",
                                                          "TallyRoam/Views/Map/MapLayout.hpp"],
    "TallyRoam/Views/Home/HomeTab.hpp": ["TallyRoam/Views/Letters/LetterView.hpp"],
    "TallyRoam/Views/Home/HomeTab.cpp": ["TallyRoam/Views/Home/HomeTab.hpp", "TallyRoam/Flows/Letters/LetterFlows.hpp"],
}
ROOM_READMES = {
    "TallyRoam/Views/README.md": """# Views

```
  Home
  Letters
  Map  Mail
  Accounts  Paper
  Pixel
```

- `Pixel/`: the font and the small pieces.
- `Paper/`: letter paper.
- `Accounts/`: the quota's words.
- `Map/`: the journey map.
- `Mail/`: the mail tab.
- `Letters/`: a letter, and the stray letter in `Letters/Stray/`.
- `Home/`: the home tab.
""",
    "TallyRoam/Flows/README.md": """# Flows

```
  Presence
     ▼
  Letters  Weather
     ▼
  Common
```

- `Common/`: what every flow returns.
- `Letters/`: the letter flows.
- `Weather/`: the pet's weather.
- `Presence/`: where the pet is.
""",
}
DRAWN_ROOMS = ("TallyRoam/Views", "TallyRoam/Flows")
# (includes planted together, why that closes a loop, files the finding must name: the planted one and
# the one it closes the loop with)
ROOM_PLANTED = [
    ([("TallyRoam/Views/Paper/PaperText.cpp", '"TallyRoam/Views/Letters/LetterView.hpp"')],
     "paper includes the letter that includes paper", ["TallyRoam/Views/Letters/LetterView.hpp →"]),
    ([("TallyRoam/Views/Pixel/PixelLabel.cpp", '"TallyRoam/Views/Home/HomeTab.hpp"')],
     "the foundation includes an area standing on it, three folders up",
     ["TallyRoam/Views/Home/HomeTab.hpp → TallyRoam/Views/Letters/LetterView.hpp",
      "TallyRoam/Views/Paper/PaperText.hpp → TallyRoam/Views/Pixel/PixelLabel.hpp"]),
    ([("TallyRoam/Views/Map/MapLayout.cpp", '"TallyRoam/Views/Letters/LetterView.hpp"')],
     "the map includes the letters whose subfolder includes the map",
     ["TallyRoam/Views/Letters/Stray/StrayLetterView.cpp → TallyRoam/Views/Map/MapLayout.hpp"]),
    ([("TallyRoam/Flows/Common/FlowOutcome.cpp", '"TallyRoam/Flows/Letters/LetterFlows.hpp"')],
     "the flows' common ground includes a flow", ["TallyRoam/Flows/Letters/LetterFlows.hpp →"]),
    ([("TallyRoam/Flows/Letters/LetterFlows.hpp", '"TallyRoam/Flows/Presence/PresenceFlows.cpp"')],
     "two flows of one room in a loop", ["TallyRoam/Flows/Presence/PresenceFlows.cpp →"]),
    ([("TallyRoam/Services/Hub/HubClient.cpp", '"TallyRoam/Services/ContentPackUpdater.hpp"')],
     "a folder includes the loose file that includes it", ["TallyRoam/Services/ContentPackUpdater.hpp →"]),
]
# Includes that must pass both runs: down the drawing, and into one's own folder's subfolder.
ROOM_ALLOWED = [
    ("TallyRoam/Views/Mail/MailTab.cpp", '"TallyRoam/Views/Paper/PaperText.hpp"'),
    ("TallyRoam/Flows/Weather/PetWeather.cpp", '"TallyRoam/Flows/Common/FlowOutcome.hpp"'),
    ("TallyRoam/Views/Letters/LetterView.hpp", '"TallyRoam/Views/Letters/Stray/StrayLetterView.hpp"'),
]
# What the default run passes (it reads no README and closes no loop) and --joins refuses: (includes
# planted, files added, (README, text, its replacement), why, what the finding must say).
JOINS_REFUSED = [
    ([("TallyRoam/Views/Accounts/QuotaTexts.hpp", '"TallyRoam/Views/Map/MapLayout.hpp"')], [], None,
     "the quota's words include the map drawn above them", "points up"),
    ([("TallyRoam/Views/Mail/MailTab.cpp", '"TallyRoam/Views/Map/MapLayout.hpp"')], [], None,
     "the mail tab includes the map drawn beside it", "points across"),
    ([], ["TallyRoam/Views/Stray/Stray.hpp"], None, "a new folder nobody drew", "draws no Stray/"),
    ([], ["TallyRoam/Views/Helpers.hpp"], None, "a loose file in a drawn room", "not in a folder of its room"),
    ([], [], ("TallyRoam/Views/README.md", "- `Paper/`: letter paper.\n", ""), "a folder without its bullet line",
     "no line of its own for Paper/"),
    ([], [], ("TallyRoam/Flows/README.md", "Letters  Weather", "Letters  Weathers"), "a drawn name that is no folder",
     "draws Weathers/, which is not a folder"),
    ([], [], ("TallyRoam/Flows/README.md", "  Common\n", "  Common  Letters\n"), "a folder drawn twice",
     "draws Letters/ more than once"),
]


def plant(copy: Path, includes):
    """Appends each include to its file; returns what restores them."""
    originals = []
    for target, include in includes:
        path = copy / target
        originals.append((path, path.read_text(encoding="utf-8")))
        path.write_text(originals[-1][1] + f"\n#include {include}\n", encoding="utf-8")

    def restore():
        for path, text in reversed(originals):
            path.write_text(text, encoding="utf-8")

    return restore


def run(root: Path, *joins) -> subprocess.CompletedProcess:
    """The checker on root; with joins (room folders), also against their drawings."""
    extra = ["--joins", *joins] if joins else []
    return subprocess.run([sys.executable, str(SCRIPT), str(root), *extra], capture_output=True, text=True)


def build_room_tree(top: Path):
    for name, targets in ROOM_TREE.items():
        (top / name).parent.mkdir(parents=True, exist_ok=True)
        (top / name).write_text("#pragma once\n" + "".join(f'#include "{t}"\n' for t in targets), encoding="utf-8")
    for name, text in ROOM_READMES.items():
        (top / name).write_text(text, encoding="utf-8")


def check_room_folders(top: Path):
    """The cases inside rooms, on the small tree at top; returns what went wrong."""
    failures = []
    build_room_tree(top)
    clean, drawn = run(top), run(top, *DRAWN_ROOMS)
    if clean.returncode != 0 or "0 loops among the folders of 3 rooms" not in clean.stdout:
        failures.append("the small tree fails or miscounts its loops:\n" + clean.stdout + clean.stderr)
    if drawn.returncode != 0 or "Views/Letters → Views/Map: 1  down" not in drawn.stdout:
        failures.append("the small tree fails its drawings:\n" + drawn.stdout + drawn.stderr)
    for includes, why, names in ROOM_PLANTED:
        restore = plant(top, includes)
        result = run(top)
        named = [includes[0][0], *names]
        if result.returncode == 0 or "include each other in a loop" not in result.stderr or any(
            name not in result.stderr for name in named
        ) or "1 loop among the folders" not in result.stdout:
            failures.append(f"{why} ({includes}) passed or left out a file:\n{result.stdout}{result.stderr}")
        restore()
    for target, include in ROOM_ALLOWED:
        restore = plant(top, [(target, include)])
        for result in (run(top), run(top, *DRAWN_ROOMS)):
            if result.returncode != 0:
                failures.append(f"{target} → {include} was refused:\n{result.stderr}")
        restore()
    for includes, added, edit, why, finding in JOINS_REFUSED:
        restore = plant(top, includes)
        for name in added:
            (top / name).parent.mkdir(parents=True, exist_ok=True)
            (top / name).write_text("#pragma once\n", encoding="utf-8")
        if edit:
            readme = top / edit[0]
            original = readme.read_text(encoding="utf-8")
            readme.write_text(original.replace(edit[1], edit[2]), encoding="utf-8")
        plain, drawn = run(top), run(top, *DRAWN_ROOMS)
        if plain.returncode != 0:
            failures.append(f"{why}: the default run refused it:\n{plain.stderr}")
        if drawn.returncode == 0 or finding not in drawn.stderr:
            failures.append(f"{why}: --joins passed it:\n{drawn.stdout}{drawn.stderr}")
        if edit:
            readme.write_text(original, encoding="utf-8")
        for name in added:
            (top / name).unlink()
            if not any((top / name).parent.iterdir()):
                (top / name).parent.rmdir()
        restore()
    if run(top, *DRAWN_ROOMS).returncode != 0:
        failures.append("the restored small tree fails its drawings")
    return failures


def main() -> int:
    failures = []
    clean = run(ROOT)
    if clean.returncode != 0:
        failures.append("the tree itself fails:\n" + clean.stderr)
    drawn = run(ROOT, *DRAWN_ROOMS)
    if drawn.returncode != 0:
        failures.append("the tree's drawn rooms fail their drawings:\n" + drawn.stderr)
    with tempfile.TemporaryDirectory() as temp:
        failures += check_room_folders(Path(temp))
    with tempfile.TemporaryDirectory() as temp:
        copy = Path(temp)
        shutil.copytree(ROOT / "RoamCore", copy / "RoamCore")
        for target, include, why in PLANTED:
            path = copy / target
            original = path.read_text(encoding="utf-8")
            path.write_text(original + f'\n#include "{include}"\n', encoding="utf-8")
            planted = run(copy)
            if planted.returncode == 0 or target not in planted.stderr:
                failures.append(f"{why} ({target} → {include}) passed:\n{planted.stdout}{planted.stderr}")
            path.write_text(original, encoding="utf-8")
        for target, include in ALLOWED:
            path = copy / target
            original = path.read_text(encoding="utf-8")
            path.write_text(original + f'\n#include "{include}"\n', encoding="utf-8")
            allowed = run(copy)
            if allowed.returncode != 0:
                failures.append(f"{target} → {include} was refused:\n{allowed.stderr}")
            path.write_text(original, encoding="utf-8")
        if run(copy).returncode != 0:
            failures.append("the restored copy fails")

        shutil.copytree(ROOT / "TallyRoam", copy / "TallyRoam")
        for target, text in APP_FIXTURES:
            (copy / target).parent.mkdir(parents=True, exist_ok=True)
            (copy / target).write_text(text, encoding="utf-8")
        fixtures = run(copy)
        if fixtures.returncode != 0:
            failures.append("the copy with a file in every room fails:\n" + fixtures.stderr)
        for includes, why, finding in APP_PLANTED:
            restore = plant(copy, includes)
            result = run(copy)
            target = includes[0][0]
            if result.returncode == 0 or target not in result.stderr or finding not in result.stderr:
                failures.append(f"{why} ({includes}) passed:\n{result.stdout}{result.stderr}")
            restore()
        for target, include in APP_ALLOWED:
            restore = plant(copy, [(target, include)])
            allowed = run(copy)
            if allowed.returncode != 0:
                failures.append(f"{target} → {include} was refused:\n{allowed.stderr}")
            restore()
        if run(copy).returncode != 0:
            failures.append("the restored copy with the application fails")
        # A file outside every room has no place.
        stray = copy / "TallyRoam/Helpers.hpp"
        stray.write_text("#pragma once\n", encoding="utf-8")
        if run(copy).returncode == 0:
            failures.append("TallyRoam/Helpers.hpp, outside every room, passed")
        stray.unlink()
        # A benchmark or a tool that builds on a file of the tests fails; one that builds on the core's
        # fixtures, snapshot mode's or tools/support passes.
        for program in ("bench/planted.cpp", "tools/planted/main.cpp"):
            path = copy / program
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text('#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"\n'
                            '#include "tools/support/SourceDir.hpp"\n', encoding="utf-8")
            if run(copy).returncode != 0:
                failures.append(f"{program}, including fixtures outside the tests, was refused")
            for planted in ('"tests/RoamCore/Engines/Journey/DayStepFixture.hpp"', "<tests/TallyRoam/QtTestSupport.hpp>"):
                path.write_text(f"#include {planted}\n", encoding="utf-8")
                result = run(copy)
                if result.returncode == 0 or program not in result.stderr or "a file of the tests" not in result.stderr:
                    failures.append(f"{program} including {planted} passed")
            path.unlink()
        # The pixel library stands on the core alone; the widget program on the core and that library.
        for folder in ("PixelKit", "PikkapakWidget"):
            shutil.copytree(ROOT / folder, copy / folder)
        if run(copy).returncode != 0:
            failures.append("the copy with the pixel library and the widget program fails")
        kit = copy / "PixelKit/PixelFont.hpp"
        widget = copy / "PikkapakWidget/main.cpp"
        for path, include, refused in (
            (kit, '"TallyRoam/Views/Pixel/ThemeColors.hpp"', True),
            (kit, '"PikkapakWidget/WidgetHost.hpp"', True),
            (widget, '"TallyRoam/Model/AppModel.hpp"', True),
            (widget, '"PixelKit/PixelFont.hpp"', False),
            (widget, '"RoamCore/Display/Save/WidgetSnapshot.hpp"', False),
        ):
            restore = plant(copy, [(path.relative_to(copy).as_posix(), include)])
            result = run(copy)
            name = path.relative_to(copy).as_posix()
            if refused and (result.returncode == 0 or name not in result.stderr):
                failures.append(f"{name} including {include} passed")
            if not refused and result.returncode != 0:
                failures.append(f"{name} including {include} was refused:\n{result.stderr}")
            restore()
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
