# Configures and builds one build folder; sourced by the scripts.
# qarvel_build <folder> [cmake options...] [-- build options...]
# e.g. qarvel_build build-tsan -DQARVEL_SANITIZE=thread -- --target threads_tests
# Run it from a shell that sourced this file with QARVEL_ROOT set to the source folder:
#   QARVEL_ROOT=$PWD; source scripts/build.sh; qarvel_build build -DQARVEL_BUILD_TESTS=ON -- --target tst_e2e
# It builds with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says, else one per processor.
#
# Compiler results are cached by ccache in ~/.cache/qarvel-ccache, kept between runs on the
# same machine; paths are taken relative to the source folder, so clones in other folders
# share the cache.
qarvel_build() {
  local dir=$1; shift
  local configure=() build=()
  while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then
      shift
      build=("$@")
      break
    fi
    configure+=("$1")
    shift
  done
  if [ -z "${QARVEL_ROOT:-}" ]; then
    echo "qarvel_build: set QARVEL_ROOT to the source folder first (QARVEL_ROOT=\$PWD in the clone)." >&2
    return 1
  fi
  # cmake --build reads CMAKE_BUILD_PARALLEL_LEVEL itself; a -j of ours would override it.
  local jobs=()
  if [ -z "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    jobs=(-j "$(nproc 2>/dev/null || echo 2)")
  fi
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/qarvel-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$QARVEL_ROOT}
  # Precompiled headers need the first two. The header-time checks stay on: without them a
  # header edited while a file compiles (a worktree sharing this cache) is stored under the
  # edited header's hash, and a later build gets an object compiled against the old layout.
  export CCACHE_SLOPPINESS=pch_defines,time_macros
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  # A miss does not run the preprocessor a second time: the compiler's own dependency file
  # names the headers (Ninja compiles with -MD). A cold build takes a tenth less.
  export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
  cmake -S "$QARVEL_ROOT" -B "$dir" -G Ninja "${configure[@]}" >/dev/null || return 1
  cmake --build "$dir" "${jobs[@]}" "${build[@]}"
}
