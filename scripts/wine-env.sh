# Sourced by the scripts that run Windows programs: one dedicated Wine prefix for the project, no
# Mono or Gecko prompts, no debug chatter.
TILESCAPE_ROOT=${TILESCAPE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${TILESCAPE_WINEPREFIX:-${TILESCAPE_BUILD:-$TILESCAPE_ROOT/build}/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
