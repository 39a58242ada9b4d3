#!/bin/sh
# deb_consumer.sh BUILD SOURCE WORK CXX
# Makes the Debian package of the build folder BUILD, unpacks it into WORK/root and checks it
# as a user of it would: every library finds its neighbours through a RUNPATH of $ORIGIN; the
# README's first program (which must equal examples/utm_and_datum.cpp) builds with the README's
# CMakeLists.txt and with its pkg-config command, and both programs run without a library path;
# a missing component and a wrong version stop find_package with a clear message.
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
echo "package, CMake and pkg-config consumers: ok"
