#!/bin/sh
# deb_consumer.sh BUILD SOURCE WORK CXX
# Makes the Debian package of the build folder BUILD, unpacks it into WORK/root and checks it
# as a user of it would: every library finds its neighbours through a RUNPATH of $ORIGIN; the
# README's first program (which must equal examples/utm_and_datum.cpp) builds with the README's
# CMakeLists.txt and with its pkg-config command, and both programs run without a library path;
# a missing component and a wrong version stop find_package with a clear message; every
# installed header compiles on its own and all of them together, with the flags pkg-config
# gives a program and through the CMake package's targets.
set -eu
build=$1 source=$2 work=$3 cxx=$4
unset LD_LIBRARY_PATH
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work/consumer"

# The package, unpacked.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack -G DEB"
fi
deb=$(ls "$work"/pkg/*.deb)
dpkg-deb --field "$deb" Package Depends
dpkg -x "$deb" "$work/root"
usr=$work/root/usr

libs=$(find "$usr" -name 'libzef_*.so.*.*' -type f)
[ -n "$libs" ] || fail "no libraries in the package"
for lib in $libs; do
  readelf -d "$lib" | grep -q 'RUNPATH.*\[\$ORIGIN\]' || fail "$lib has no RUNPATH \$ORIGIN"
done
for f in include/zef/ZEF_rirove.h include/zef/ZEF_geobasics.h; do
  [ -f "$usr/$f" ] || fail "the package lacks $f"
done

# The README's program and CMakeLists.txt, as written there.
readme=$source/README.md
awk '/^```cpp$/ { on = 1; next } /^```$/ && on { exit } on' "$readme" >"$work/consumer/main.cpp"
awk '/^```cmake$/ { on = 1; next } /^```$/ && on { exit } on' "$readme" >"$work/consumer/CMakeLists.txt"
diff -u "$source/examples/utm_and_datum.cpp" "$work/consumer/main.cpp" ||
  fail "the README's program differs from examples/utm_and_datum.cpp"
grep -q 'COMPONENTS plotting cartography' "$work/consumer/CMakeLists.txt" ||
  fail "the README's CMakeLists.txt does not ask for components"

# With CMake: found through the prefix alone, run from the build folder.
cmake -S "$work/consumer" -B "$work/consumer/build" -DCMAKE_PREFIX_PATH="$usr" \
  -DCMAKE_CXX_COMPILER="$cxx" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; fail "CMake consumer configure"; }
cmake --build "$work/consumer/build" >>"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; fail "CMake consumer build"; }
"$work/consumer/build/myapp" | tee "$work/cmake-run.txt"
grep -q '^UTM 31U' "$work/cmake-run.txt" || fail "the CMake-built program printed no UTM position"

# With pkg-config: the README's command line, run in the program's folder.
line=$(grep '^c++ .*pkg-config' "$readme") || fail "no pkg-config command in the README"
(
  cd "$work/consumer"
  PKG_CONFIG_PATH=$usr/lib/pkgconfig
  export PKG_CONFIG_PATH
  eval "$line"
) || fail "pkg-config consumer build"
"$work/consumer/myapp" | tee "$work/pkgconfig-run.txt"
cmp -s "$work/cmake-run.txt" "$work/pkgconfig-run.txt" || fail "the two programs disagree"

# find_package refuses what the package does not hold, and says what.
expect_refusal() { # <find_package arguments> <text the message must hold>
  mkdir -p "$work/refuse"
  printf 'cmake_minimum_required(VERSION 3.20)\nproject(refuse LANGUAGES NONE)\nfind_package(%s)\n' \
    "$1" >"$work/refuse/CMakeLists.txt"
  if cmake -S "$work/refuse" -B "$work/refuse/build" -DCMAKE_PREFIX_PATH="$usr" >"$work/refuse.log" 2>&1; then
    fail "find_package($1) succeeded"
  fi
  grep -q "$2" "$work/refuse.log" || { cat "$work/refuse.log"; fail "find_package($1) did not say \"$2\""; }
  rm -rf "$work/refuse"
}
expect_refusal "zef 0.1 REQUIRED COMPONENTS plotting spreadsheets" "zef has no component spreadsheets"
expect_refusal "zef 0.2 REQUIRED COMPONENTS plotting" "version: 0.1.0"

# Every installed header on its own, then all of them in one file, compiled (syntax only) with
# the compile flags of the pkg-config files. The Qt header (zef_qt.h) takes zef-qt's flags,
# which add Qt's; it is checked whenever the package has it. Every header that fails is named
# before the test fails.
inc=$usr/include/zef
pcdir=$usr/lib/pkgconfig
hdr=$work/headers
mkdir -p "$hdr"
modules=$(cd "$pcdir" && ls zef-*.pc | sed 's/\.pc$//')
components=$(echo "$modules" | sed 's/^zef-//' | tr '\n' ' ')
cflags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags $(echo "$modules" | grep -vx zef-qt)) ||
  fail "pkg-config --cflags of the zef modules"
qtflags=
if echo "$modules" | grep -qx zef-qt; then
  qtflags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags zef-qt) || fail "pkg-config --cflags zef-qt"
fi
headers=$(cd "$inc" && find . -name '*.h' | sed 's|^\./||' | sort)
[ -n "$headers" ] || fail "no headers under include/zef"
# The headers the libraries' sources share among themselves (named *_internal.h, or marked
# internal in their first line) stay out of the package.
internal=
for h in $headers; do
  case $h in *_internal.h) internal="$internal $h" && continue ;; esac
  if head -1 "$inc/$h" | grep -q "[Ii]nternal"; then internal="$internal $h"; fi
done
[ -z "$internal" ] || fail "the package holds internal headers:$internal"
: >"$hdr/all.cpp"
for h in $headers; do
  if [ "$h" = zef_qt.h ]; then
    [ -n "$qtflags" ] || fail "the package has zef_qt.h but no zef-qt.pc"
    printf '#ifdef ZEF_WITH_QT\n#include <%s>\n#endif\n' "$h" >>"$hdr/all.cpp"
  else
    printf '#include <%s>\n' "$h" >>"$hdr/all.cpp"
  fi
  printf '#include <%s>\n' "$h" >"$hdr/$(echo "$h" | tr / _).cpp"
done
export cxx cflags qtflags
: >"$hdr/failed"
ls "$hdr"/*.cpp | grep -v '/all\.cpp$' | xargs -P 2 -n 1 sh -c '
  case $0 in */zef_qt.h.cpp) flags=$qtflags ;; *) flags=$cflags ;; esac
  $cxx $flags -fsyntax-only "$0" >"$0.log" 2>&1 || echo "$0" >>"${0%/*}/failed"'
for f in $(sort "$hdr/failed"); do
  echo "--- $(head -1 "$f")"
  head -20 "$f.log"
done
together=ok
allflags=$cflags
[ -z "$qtflags" ] || allflags="$cflags $qtflags -DZEF_WITH_QT"
if ! $cxx $allflags -fsyntax-only "$hdr/all.cpp" >"$hdr/all.log" 2>&1; then
  together=failed
  echo "--- all installed headers in one file"
  grep -E 'error|note: previous' "$hdr/all.log" | head -40
fi
[ ! -s "$hdr/failed" ] || fail "$(wc -l <"$hdr/failed") installed headers do not compile on their own"
[ "$together" = ok ] || fail "the installed headers do not compile together (pkg-config flags)"

# The same file through the CMake package: its targets carry the include folder and C++20.
mkdir -p "$hdr/cmake"
{
  echo 'cmake_minimum_required(VERSION 3.20)'
  echo 'project(headers LANGUAGES CXX)'
  echo "find_package(zef 0.1 REQUIRED COMPONENTS $components)"
  echo "add_library(headers OBJECT $hdr/all.cpp)"
  echo "foreach(c $components)"
  echo '  target_link_libraries(headers PRIVATE zef::${c})'
  echo 'endforeach()'
  echo 'if(TARGET zef::qt)'
  echo '  target_compile_definitions(headers PRIVATE ZEF_WITH_QT)'
  echo 'endif()'
} >"$hdr/cmake/CMakeLists.txt"
cmake -S "$hdr/cmake" -B "$hdr/cmake/build" -DCMAKE_PREFIX_PATH="$usr" -DCMAKE_CXX_COMPILER="$cxx" \
  >"$hdr/cmake.log" 2>&1 || { cat "$hdr/cmake.log"; fail "CMake header check configure"; }
cmake --build "$hdr/cmake/build" >>"$hdr/cmake.log" 2>&1 ||
  { grep -E 'error' "$hdr/cmake.log" | head -40; fail "the installed headers do not compile together (CMake targets)"; }
echo "$(echo "$headers" | wc -l) installed headers compile alone and together"
echo "package, CMake and pkg-config consumers: ok"
