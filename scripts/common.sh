# Shared by the scripts: the checkout's root, the job count and ccache set-up.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_NOHASHDIR=1
# The test executables compiled file by file use precompiled headers: ccache
# serves them only when told that the precompiled header's defines and time
# macros, and the fresh time stamps of the header it includes, do not matter.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime"
