#!/usr/bin/env bash
# Prints the hashes of the aliased pictures that the components' anti-aliasing tests
# (tests/<library>/antialias_test.cpp) compare against: the scenes of
# tests/<library>/antialias_scenes.h drawn by the libraries of COMMIT, by default the last
# commit before the components had an Antialiasing property, so that the tests show that the
# property switched off gives the pictures of before. The commit is built (Release, the four
# component libraries) in a temporary worktree with scripts/aliased_references.cpp; the
# scenes come from the working tree. Paste the printed values into the tests' tables.
#   scripts/gen_aliased_references.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
commit=${1:-33586c1}
work=$(mktemp -d)
cleanup() {
  git -C "$repo" worktree remove --force "$work/src" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
git worktree add --detach "$work/src" "$commit" >/dev/null 2>&1
mkdir -p "$work/gen"
cat > "$work/gen/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(aliased_references CXX)
set(ZEF_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(ZEF_WITH_QT OFF CACHE BOOL "" FORCE)
set(ZEF_WITH_SDL OFF CACHE BOOL "" FORCE)
add_subdirectory($work/src zef)
add_executable(aliased_references $repo/scripts/aliased_references.cpp)
target_include_directories(aliased_references PRIVATE $repo/tests)
target_link_libraries(aliased_references PRIVATE zef_plotting zef_widgets zef_cartography
                      zef_molecules)
CMAKE
cmake -S "$work/gen" -B "$work/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" --target aliased_references -j"${JOBS:-2}" >/dev/null
"$work/build/aliased_references"
