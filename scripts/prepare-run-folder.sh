#!/usr/bin/env bash
# Prepares a program folder for the client (default run/): the generated pictures and songs, worlds.ini
# listing the two practice world instances, and a ready character "01_Lina.Chara" that the practice
# world's character file knows. Files the player has changed (vorn2001.ini, the profile) are kept.
#   scripts/prepare-run-folder.sh [RUN_DIR] [BUILD_DIR]
# VORN_WORLD_PORT_A and _B choose the ports worlds.ini names, VORN_WORLD_FILE the world of the character.
set -euo pipefail
cd "$(dirname "$0")/.."
run_dir=${1:-run}
build_dir=${2:-build}
name=${VORN_READY_NAME:-Lina}
id=${VORN_READY_ID:-vlina0001}
port_a=${VORN_WORLD_PORT_A:-20017}
port_b=${VORN_WORLD_PORT_B:-20018}

[ -x "$build_dir/vorn-world" ] || { echo "prepare-run-folder: $build_dir/vorn-world is missing; build first" >&2; exit 1; }
[ -d "$build_dir/assets" ] || { echo "prepare-run-folder: $build_dir/assets is missing; build first" >&2; exit 1; }
mkdir -p "$run_dir" "$run_dir/world-data/a" "$run_dir/world-data/b"

# Pictures and songs, refreshed from the build.
for dir in CHIP CHARA midi; do
  mkdir -p "$run_dir/$dir"
  cp -p "$build_dir/assets/$dir/"* "$run_dir/$dir/"
done

# Text files of the program folder are Shift-JIS with CR LF line ends.
sjis() { sed 's/$/\r/' | iconv -f UTF-8 -t CP932 > "$1.tmp" && mv "$1.tmp" "$1"; }

sjis "$run_dir/worlds.ini" <<INI
[ヴォルン島 (練習の世界)]
Line1=城壁の町ヴォルンと、風の草原、南の森、闇の洞窟。
Line2=はじめての人はここから。町の広場で目を覚まします。
Line3=草原の東の魔法陣は「北の島」へ通じています。
Address=127.0.0.1
Port=$port_a
[北の島 (練習の世界 その2)]
Line1=もう一つの練習の世界。霜の村、凍った湖、氷の洞窟のある雪の島。
Line2=ヴォルン島とは魔法陣で行き来できます。
Address=127.0.0.1
Port=$port_b
INI

# The ready character: its profile folder, and the record in the first world's character file.
profile_dir="$run_dir/01_$name.Chara"
if [ ! -e "$profile_dir/.vokrc" ]; then
  mkdir -p "$profile_dir"
  printf '%s\r\n127.0.0.1 %s\r\n127.0.0.1 %s\r\n' "$id" "$port_a" "$port_a" > "$profile_dir/.vokrc"
fi
"$build_dir/vorn-world" --world "${VORN_WORLD_FILE:-$build_dir/world/vorn-island.txt}" --data "$run_dir/world-data/a" \
  --add-character "$id:$name"

if [ ! -e "$run_dir/vorn2001.ini" ]; then
  sjis "$run_dir/vorn2001.ini" <<INI
[Default]
use_chara=01_$name
INI
fi
echo "prepare-run-folder: $run_dir is ready (character 01_$name, worlds on ports $port_a and $port_b)"
