#!/usr/bin/env python3
"""scripts/check-layers passes on the tree and fails on a copy with one include planted against the floors:
one that points up a floor, or one that closes a loop between two subsystems of one floor. An include
across to another subsystem of the same floor that closes no loop passes."""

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
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
