#!/usr/bin/env bash
# Installs what is needed, builds, prepares the run/ program folder, starts two practice world instances
# on loopback (ports 20017 and 20018, joined by the portal) and the client on run/. The worlds stop when
# the client exits. Extra arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/prepare-run-folder.sh run build

port_a=${VORN_WORLD_PORT_A:-20017}
port_b=${VORN_WORLD_PORT_B:-20018}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
for port in "$port_a" "$port_b"; do
  if listening "$port"; then
    echo "run: port $port is in use (is another practice world running?)" >&2
    exit 1
  fi
done

# The two instances trust each other's hand-overs through a secret of this run only.
VORN_WORLD_SECRET=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
export VORN_WORLD_SECRET
pids=()
stop_worlds() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_worlds EXIT
build/vorn-world --world build/world/vorn-island.txt --port "$port_a" --data run/world-data/a --peer "127.0.0.1:$port_b" \
  > run/world-a.log 2>&1 &
pids+=($!)
build/vorn-world --world build/world/north-isle.txt --port "$port_b" --data run/world-data/b \
  --peer "127.0.0.1:$port_a" > run/world-b.log 2>&1 &
pids+=($!)

for _ in $(seq 100); do
  listening "$port_a" && listening "$port_b" && break
  for pid in "${pids[@]}"; do
    kill -0 "$pid" 2>/dev/null || { echo "run: a practice world did not start:" >&2; cat run/world-*.log >&2; exit 1; }
  done
  sleep 0.1
done
echo "run: practice worlds on 127.0.0.1:$port_a and :$port_b; press F1 to connect (Ctrl+N for a new character)"
build/vorn --home run "$@"
