#!/usr/bin/env bash
# The release as a user meets it, under Wine: packs the built program folder (scripts/pack-release),
# installs it silently, checks the installed files, the uninstall entry and the Start menu
# shortcut, runs the installed program and quits it, then uninstalls silently and checks that
# exactly the installed files went while the user's own theme and changed settings stayed; last it
# installs again and uninstalls as a user clicks through, answering No to keeping them.
# Runs inside scripts/with-wine; leaves the Wine prefix as it found it.
#
#   tests/release/install_test.sh <build folder> <dependency prefix>
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "$1" && pwd)
DEPS=$2
source "$ROOT/scripts/wine-env.sh"
# Shortcuts made under Wine would otherwise turn into menu entries of the machine's desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
RUN_PROGRAM="$BUILD/tests/run_program.exe"
KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tilescape'

failures=0
check() { # description command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
fatal() { echo "FAILED: $*"; exit 1; }
win() { wine "$@" 2>/dev/null | tr -d '\r'; }
key_exists() { wine reg query "$KEY" >/dev/null 2>&1; }
key_gone() { ! key_exists; }
# The value's data as `reg query` shows it.
key_value() { win reg query "$KEY" /v "$1" | sed -n "s/^ *$1 \+REG_[A-Z]\+ \+//p"; }

WORK=$(mktemp -d)
LOCAL_WIN=$(win cmd /c echo %LOCALAPPDATA%)
ROAMING_WIN=$(win cmd /c echo %APPDATA%)
INSTALL_WIN="$LOCAL_WIN\\Programs\\Tilescape"
INSTALL=$(winepath -u "$INSTALL_WIN" 2>/dev/null)
SHORTCUT=$(winepath -u "$ROAMING_WIN\\Microsoft\\Windows\\Start Menu\\Programs\\Tilescape.lnk" 2>/dev/null)
[ -n "$INSTALL" ] && [ -n "$SHORTCUT" ] || fatal "the prefix's user folders were not found"
# Someone's installation in this prefix is not ours to remove.
[ ! -e "$INSTALL" ] && [ ! -e "$SHORTCUT" ] && ! key_exists ||
  fatal "Tilescape is already installed in $WINEPREFIX: uninstall it first"

# The setup makes the user's Programs folder where there was none.
PROGRAMS=$(dirname "$INSTALL")
programs_existed=0; [ -d "$PROGRAMS" ] && programs_existed=1

cleanup() {
  key_exists && wine reg delete "$KEY" /f >/dev/null 2>&1
  rm -rf "$INSTALL" "$WORK"
  rm -f "$SHORTCUT"
  [ "$programs_existed" = 1 ] || rmdir "$PROGRAMS" 2>/dev/null
}
trap cleanup EXIT

# --- Pack -----------------------------------------------------------------------------------------
VERSION=$("$ROOT/scripts/pack-release" "$BUILD/dist" "$WORK/release" "$DEPS") || fatal "packing the release"
STAGED="$WORK/release/stage/Tilescape"
SETUP="$WORK/release/Tilescape-$VERSION-setup.exe"
check "the zip holds the program folder" \
  cmp <(unzip -Z1 "$WORK/release/Tilescape-$VERSION.zip" | grep -v '/$' | sort) \
      <(cd "$WORK/release/stage" && find Tilescape -type f | sort)

# --- Install --------------------------------------------------------------------------------------
wine "$SETUP" /S >/dev/null 2>&1
check "the silent setup ends with exit code 0" [ $? = 0 ]
check "the program folder is installed as packed, with the uninstaller and its record" \
  cmp <(cd "$INSTALL" && find . -type f | sort) \
      <( (cd "$STAGED" && find . -type f; echo ./uninstall.exe; echo ./uninstall.ini) | sort)
check "the taskbar's watchdog is installed beside the program" [ -f "$INSTALL/TLXWATCH.EXE" ]
check "the installed files are the packed ones" diff -r -q -x uninstall.exe -x uninstall.ini "$STAGED" "$INSTALL"
check "the Start menu shortcut is there" [ -f "$SHORTCUT" ]
check "the shortcut starts the installed program" \
  grep -q -i -F "$INSTALL_WIN\\Tilescape.exe" <(strings -a -el "$SHORTCUT"; strings -a "$SHORTCUT")

expect_value() { # name expected
  local actual; actual=$(key_value "$1")
  check "uninstall entry $1 is '$2' (is '$actual')" [ "$actual" = "$2" ]
}
expect_value DisplayName Tilescape
expect_value DisplayVersion "$VERSION"
expect_value Publisher "Tilescape developers"
expect_value DisplayIcon "$INSTALL_WIN\\Tilescape.exe,0"
expect_value InstallLocation "$INSTALL_WIN"
expect_value UninstallString "\"$INSTALL_WIN\\uninstall.exe\""
expect_value QuietUninstallString "\"$INSTALL_WIN\\uninstall.exe\" /S"
expect_value NoModify 0x1
expect_value NoRepair 0x1
size_kb=$(( $(key_value EstimatedSize) ))
packed_kb=$(( $(find "$STAGED" -type f -printf '%s\n' | awk '{ total += $1 } END { print total }') / 1024 ))
check "uninstall entry EstimatedSize ($size_kb KB) is the size of the program folder ($packed_kb KB)" \
  test "$size_kb" -ge "$packed_kb" -a "$size_kb" -le $((packed_kb + 1))

# --- Run the installed program; an uninstall meanwhile is refused ---------------------------------
# The uninstaller runs from a copy, as it runs itself (it copies itself to a temporary folder and
# names the program folder with _?=), so that it can remove its own file and is waited for.
UNINSTALLER="$WORK/uninstaller/Un.exe"
mkdir -p "$(dirname "$UNINSTALLER")"
cp "$INSTALL/uninstall.exe" "$UNINSTALLER"
UNINSTALLER_WIN=$(winepath -w "$UNINSTALLER" 2>/dev/null)
output=$(win "$RUN_PROGRAM" "$INSTALL_WIN\\Tilescape.exe" -- "$UNINSTALLER_WIN" /S "_?=$INSTALL_WIN")
echo "$output"
check "the installed program starts and ends cleanly on WM_CLOSE" grep -q -x "program exit 0" <<<"$output"
check "the uninstaller refuses while the program runs (exit code 2)" grep -q -x "command exit 2" <<<"$output"
all_there() { (cd "$STAGED" && find . -type f) | while IFS= read -r f; do [ -f "$INSTALL/$f" ] || exit 1; done; }
check "and removes nothing" all_there
check "nor its entry" key_exists

# --- What the user made ---------------------------------------------------------------------------
mkdir -p "$INSTALL/Themes/Mine"
printf '[Theme]\r\nname=Mine\r\n' > "$INSTALL/Themes/Mine/theme.ini"
printf '; my change\r\n' >> "$INSTALL/Themes/Default/theme.ini"
changed=$(cat "$INSTALL/Themes/Default/theme.ini")

# A second setup over the first (an update) keeps the user's change and restores a lost file.
rm "$INSTALL/TLXHOOK.DLL"
wine "$SETUP" /S >/dev/null 2>&1
check "the setup over an installation ends with exit code 0" [ $? = 0 ]
check "it restores the program's files" cmp "$STAGED/TLXHOOK.DLL" "$INSTALL/TLXHOOK.DLL"
check "it keeps the theme file the user changed" [ "$(cat "$INSTALL/Themes/Default/theme.ini")" = "$changed" ]

# --- Uninstall ------------------------------------------------------------------------------------
cp "$INSTALL/uninstall.exe" "$UNINSTALLER"
wine "$UNINSTALLER" /S "_?=$INSTALL_WIN" >/dev/null 2>&1
check "the silent uninstall ends with exit code 0" [ $? = 0 ]
check "the uninstall entry is gone" key_gone
check "the Start menu shortcut is gone" [ ! -e "$SHORTCUT" ]
check "the user's theme Themes\\Mine is kept" [ -f "$INSTALL/Themes/Mine/theme.ini" ]
check "the theme file the user changed is kept" [ "$(cat "$INSTALL/Themes/Default/theme.ini" 2>/dev/null)" = "$changed" ]
# Every installed file is gone but the user's settings and theme files that differ from the
# installed ones (the program rewrites Tilescape.ini when it ends).
left=$(cd "$INSTALL" && find . -type f | sed 's|^\./||' | sort)
unexpected=""
while IFS= read -r file; do
  case "$file" in Themes/Mine/theme.ini | Themes/Default/theme.ini) continue ;; esac
  if [[ "$file" == Themes/* || ( "$file" != */* && "$file" == *.ini ) ]]; then
    [ -f "$STAGED/$file" ] && cmp -s "$STAGED/$file" "$INSTALL/$file" || continue
  fi
  unexpected+=" $file"
done <<<"$left"
check "nothing else of the installation is left (left:$unexpected)" [ -z "$unexpected" ]
check "the uninstaller removed itself and its record" test ! -e "$INSTALL/uninstall.exe" -a ! -e "$INSTALL/uninstall.ini"
check "the untouched pictures of the Default theme are gone" \
  [ -z "$(cd "$INSTALL/Themes/Default" && ls -- *.bmp 2>/dev/null)" ]

# --- Uninstall clicked through, answering No to keeping the user's files ----------------------------
wine "$SETUP" /S >/dev/null 2>&1
check "the setup over what the uninstaller kept ends with exit code 0" [ $? = 0 ]
cp "$INSTALL/uninstall.exe" "$UNINSTALLER"
output=$(win "$BUILD/tests/uninstall_interactively.exe" no "$UNINSTALLER_WIN" "_?=$INSTALL_WIN")
echo "$output"
check "the uninstaller asks whether to keep the themes and settings" \
  grep -q -x "message Keep your themes and settings?" <<<"$output"
check "with Yes (keep) as the default button" grep -q -x "default 6" <<<"$output"
check "the uninstall answered No ends with exit code 0" grep -q -x "exit 0" <<<"$output"
check "it removes the program folder, the user's themes and settings with it" [ ! -e "$INSTALL" ]
check "the uninstall entry is gone again" key_gone
check "the Start menu shortcut is gone again" [ ! -e "$SHORTCUT" ]

echo "$failures failed"
[ "$failures" = 0 ]
