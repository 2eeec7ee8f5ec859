#!/bin/sh
# Builds and starts Pravelle on a data directory (default: ~/Pravelle).
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh"
DATA="${1:-$HOME/Pravelle}"
mkdir -p "$DATA"
cd "$DATA"
exec "$ROOT/build/pravelle"
