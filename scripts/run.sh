#!/usr/bin/env bash
# Builds the suite and starts one program: scripts/run.sh <program>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
name=${1:?usage: scripts/run.sh <program>}
"$root/scripts/build.sh" >/dev/null
exec "$build/programs/$name/$name" "${@:2}"
