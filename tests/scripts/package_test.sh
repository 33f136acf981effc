#!/usr/bin/env bash
# The Debian package as a user meets it: built by scripts/package (lintian finds no error), holding
# what an install needs, installed into a scratch root with dpkg and run from there, then removed,
# leaving nothing of its own behind and a user's saves untouched.
# Usage: tests/scripts/package_test.sh   (from anywhere; uses TALLYROAM_BUILD_DIR or build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${TALLYROAM_BUILD_DIR:-build}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

scripts/package
deb=$(ls "$build_dir"/package/*.deb)

# What the package must hold.
contents="$scratch/contents"
dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$contents"
for path in \
  /usr/bin/tallyroam \
  /usr/bin/tallyroam-widget \
  /usr/share/tallyroam/Resources/l10n/en.json \
  /usr/share/tallyroam/Resources/l10n/zh-Hans.json \
  /usr/share/tallyroam/Resources/Content/manifest.json \
  /usr/share/tallyroam/Resources/Content/world/cities.tsv \
  /usr/share/tallyroam/Resources/Fonts/ark-pixel-12px-proportional-zh_cn.otf \
  /usr/share/tallyroam/Resources/Fonts/ark-pixel-OFL.txt \
  /usr/share/tallyroam/Resources/Fonts/tallyroam-pixel-han.otf \
  /usr/share/tallyroam/Resources/Fonts/tallyroam-pixel-han-LICENSE.txt \
  /usr/share/tallyroam/Resources/Fonts/tallyroam-pixel-latin.otf \
  /usr/share/tallyroam/Resources/Fonts/tallyroam-pixel-latin-LICENSE.txt \
  /usr/share/applications/zaza.quon.pikkapak.desktop \
  /usr/share/metainfo/zaza.quon.pikkapak.metainfo.xml \
  /usr/share/doc/tallyroam/copyright \
  /usr/share/doc/tallyroam/changelog.Debian.gz \
  /usr/share/man/man1/tallyroam.1.gz \
  /usr/share/man/man1/tallyroam-widget.1.gz; do
  grep -qxF "$path" "$contents" || fail "the package lacks $path"
done
for size in 16 32 48 64 128 256; do
  grep -qxF "/usr/share/icons/hicolor/${size}x${size}/apps/zaza.quon.pikkapak.png" "$contents" ||
    fail "the package lacks the ${size}px icon"
done
[ "$(grep -c '^/usr/share/applications/.*\.desktop$' "$contents")" -ge 2 ] || fail "the widget's desktop entry is missing"
# Nothing outside the folders Debian gives a package's files.
allowed='^/$|^/usr/$|^/usr/bin/|^/usr/share/$|^/usr/share/(tallyroam|applications|metainfo|icons|doc|man)(/|$)'
outside=$(grep -vE "$allowed" "$contents" || true)
[ -z "$outside" ] || fail "files outside Debian's folders for them: $(head -3 <<<"$outside")"
# No maintainer scripts: Debian's triggers refresh the desktop, MIME and icon caches.
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm' && fail "maintainer scripts"

# Installed into a scratch root (the binaries' libraries are the build machine's own).
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; fail "dpkg could not install the package"; }
grep -q '^Exec=tallyroam %u$' "$root/usr/share/applications/zaza.quon.pikkapak.desktop" || fail "launcher Exec"
grep -q '^MimeType=.*x-scheme-handler/pikkapak;' "$root/usr/share/applications/zaza.quon.pikkapak.desktop" ||
  fail "the launcher does not handle pikkapak:// links"
for entry in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "desktop-file-validate $(basename "$entry")"
done
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.xml || fail "appstreamcli validate"

version=$("$root/usr/bin/tallyroam" --version)
[ "$version" = "TallyRoam $(sed -nE 's/^project\(TallyRoam VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)" ] ||
  fail "tallyroam --version said '$version'"

# The installed programs find their resources beside themselves, not in this checkout.
home="$scratch/home"
mkdir -p "$home"
run_env=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8)
mkdir -m 700 "$scratch/runtime"
for kind in journey postcard; do
  "${run_env[@]}" "$root/usr/bin/tallyroam-widget" --png "$scratch/$kind.png" --kind "$kind" --size small ||
    fail "tallyroam-widget --png --kind $kind failed"
  head -c 8 "$scratch/$kind.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "$kind.png is no PNG"
done

# Without a writable data folder the application says so and ends; with a save from a newer version it
# keeps running (its recovery screen) and leaves the save as it was. Neither crashes.
touch "$scratch/not-a-folder"
set +e
"${run_env[@]}" TALLY_ROAM_DATA_DIR="$scratch/not-a-folder/data" timeout 20 "$root/usr/bin/tallyroam" \
  >"$scratch/unwritable.log" 2>&1
status=$?
set -e
{ [ "$status" -eq 1 ] && grep -q "not-a-folder/data" "$scratch/unwritable.log"; } ||
  { cat "$scratch/unwritable.log" >&2; fail "an unwritable data folder ended with status $status"; }
newer="$scratch/newer"
mkdir -p "$newer"
printf '{"version": 999, "journey": {}}\n' >"$newer/journey.json"
cp "$newer/journey.json" "$scratch/journey.orig"
set +e
"${run_env[@]}" TALLY_ROAM_DATA_DIR="$newer" timeout -s TERM 5 "$root/usr/bin/tallyroam" >"$scratch/newer.log" 2>&1
status=$?
set -e
# 124: still running when the time was up; 0: it ended cleanly on the signal.
{ [ "$status" -eq 124 ] || [ "$status" -eq 0 ]; } ||
  { cat "$scratch/newer.log" >&2; fail "a save from a newer version ended with status $status"; }
cmp -s "$newer/journey.json" "$scratch/journey.orig" || fail "the newer save was changed"

# Removed: every file it installed goes, the user's saves stay.
mkdir -p "$root/home/user/.local/share/TallyRoam"
echo '{"kept": true}' >"$root/home/user/.local/share/TallyRoam/journey.json"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null --purge tallyroam >>"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; fail "dpkg could not remove the package"; }
left=$(cd "$root" && find . -path ./var -prune -o -path ./home -prune -o -type f -print)
[ -z "$left" ] || fail "files left after removal: $left"
[ -f "$root/home/user/.local/share/TallyRoam/journey.json" ] || fail "removal touched the user's saves"
echo "package test: $(basename "$deb") passed"
