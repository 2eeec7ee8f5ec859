#!/bin/sh
# Builds and starts Pravelle on a data directory (default: ~/Pravelle, created
# when missing).
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh"
DATA="${1:-$HOME/Pravelle}"
mkdir -p "$DATA"
exec "$ROOT/build/pravelle" "$DATA"
