#!/usr/bin/env python3
"""scripts/check-layers passes on the tree and fails on a copy with one include planted against the floors:
one that points up a floor, or one that closes a loop between two subsystems of one floor. An include
across to another subsystem of the same floor that closes no loop passes. The same for the application's
rooms: an include up a room, out of Platform/, or of a system header outside Platform/ fails."""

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
    ("TallyRoam/Model/AppError.cpp", "<QObject>"),
    ("TallyRoam/Platform/ChildProcess.hpp", "<pwd.h>"),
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


def run(root: Path) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)


def main() -> int:
    failures = []
    clean = run(ROOT)
    if clean.returncode != 0:
        failures.append("the tree itself fails:\n" + clean.stderr)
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
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
