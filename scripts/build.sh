# Configures and builds one build folder; sourced by the scripts.
# qarvel_build <folder> [cmake options...]
qarvel_build() {
  local dir=$1; shift
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/qarvel-ccache}
  # Precompiled headers and ccache only get along with these.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  cmake -S "$QARVEL_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
