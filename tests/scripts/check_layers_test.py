#!/usr/bin/env python3
"""scripts/check-layers passes on the tree and fails on a copy with one include planted against the order."""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(sys.argv[1]).resolve()
SCRIPT = ROOT / "scripts" / "check-layers"

# (file that gets the include, header it includes, why that points up)
PLANTED = [
    ("RoamCore/Support/Text.hpp", "RoamCore/Journey/JourneySegment.hpp", "support includes a record"),
    ("RoamCore/Pets/PetID.hpp", "RoamCore/Care/CareState.hpp", "a record includes an aggregate"),
    ("RoamCore/Care/CareState.hpp", "RoamCore/Journey/JourneyState.hpp", "an aggregate includes a later one"),
    ("RoamCore/Journey/JourneyState.cpp", "RoamCore/Road/RouteStampRules.hpp", "an aggregate includes a rule"),
    ("RoamCore/Road/RouteStampRules.cpp", "RoamCore/Journey/OutboundTravel.hpp", "a rule includes the engine"),
    ("RoamCore/Rides/RideBook.cpp", "RoamCore/Road/RouteStampRules.hpp", "a rule includes another's rule"),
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
        if run(copy).returncode != 0:
            failures.append("the restored copy fails")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
