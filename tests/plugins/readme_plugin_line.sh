#!/usr/bin/env bash
# Runs the plug-in build line of the README, as a third party would type it, on the test plug-in:
# myplug.c and myplug.def become tests/plugins/test_plugin.c and .def, the import library comes
# from this build folder. The built library must export the six names unchanged.
set -euo pipefail
source_dir=$1
build_dir=$2
line=$(sed -n '/^x86_64-w64-mingw32-gcc -shared/,/^```/p' "$source_dir/README.md" | sed '$d' | tr -d '\\\n')
[ -n "$line" ] || { echo "no plug-in build line in the README" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/tests/plugins/test_plugin.c" "$work/myplug.c"
cp "$source_dir/tests/plugins/test_plugin.def" "$work/myplug.def"
line=${line//myplug.c/$work/myplug.c}
line=${line//myplug.def/$work/myplug.def}
line=${line//MyPlug.dll/$work/MyPlug.dll}
line=${line//build\//$build_dir/}
line=${line//-I src\/plugins/-I $source_dir/src/plugins}
echo "$line"
eval "$line"
exports=$(x86_64-w64-mingw32-objdump -p "$work/MyPlug.dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
for name in GetName InitPlug GetForm GetControl FillPlug FreePlug; do
    grep -qw "$name" <<<"$exports" || { echo "MyPlug.dll does not export $name" >&2; echo "$exports" >&2; exit 1; }
done
echo "MyPlug.dll exports the six names"
