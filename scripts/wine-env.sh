# Sourced by the scripts that run Windows programs: one dedicated Wine prefix for the project, no
# Mono or Gecko prompts, no debug chatter.
TILESCAPE_ROOT=${TILESCAPE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${TILESCAPE_WINEPREFIX:-${TILESCAPE_BUILD:-$TILESCAPE_ROOT/build}/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine names files on disk in the locale's character set: without a UTF-8 locale, names such as
# "Thèmes" cannot be made at all.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *UTF-8* | *utf8* | *UTF8* | *utf-8*) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
