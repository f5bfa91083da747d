#!/usr/bin/env bash
# Installs what is missing, builds the client (Release) and runs its main job.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"

cat <<'MSG'

Built: the base runtime, the crypto kit and the first layers of the
communication engine (static libraries under build/release). The client
cannot start yet: the engine's peers and protocol families, the session
layer, the loopback server and the screens are still to be built.
Run scripts/test.sh to see what works today.
MSG
