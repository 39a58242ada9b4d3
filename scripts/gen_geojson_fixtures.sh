#!/usr/bin/env bash
# Remakes the GDAL side of the GeoJSON fixtures in data/cartography/ with GDAL's command-line
# tools (Debian package gdal-bin), an implementation independent of ours. Only this script
# uses them; the tests read the files it writes.
#
# geojson_items.geojson is our writer's output for the items the tests build (every kind and
# shape the mapping distinguishes). From it this script writes
#   geojson_items_gdal.geojson   the layer converted by ogr2ogr to GeoJSON
#   geojson_items.ogrinfo.txt    what ogrinfo lists for our file: features, fields, geometries
# and checks that ogrinfo lists every feature of our file with its name and coordinates.
#   scripts/gen_geojson_fixtures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
dir=data/cartography
src=$dir/geojson_items.geojson
for tool in ogr2ogr ogrinfo; do
  command -v "$tool" >/dev/null || { echo "$tool missing (apt-get install gdal-bin)" >&2; exit 1; }
done
[ -f "$src" ] || { echo "$src missing" >&2; exit 1; }

rm -f "$dir/geojson_items_gdal.geojson"
ogr2ogr -f GeoJSON "$dir/geojson_items_gdal.geojson" "$src"
# The listing without the file name line, which depends on where the tree lies.
ogrinfo -ro -al "$src" | grep -v '^INFO: Open of' > "$dir/geojson_items.ogrinfo.txt"

# Every feature of our file is listed with its name and all its coordinates, in order and
# equal as numbers (GDAL prints 15 significant digits, we print the shortest round trip).
python3 - "$src" "$dir/geojson_items.ogrinfo.txt" <<'PY'
import json, re, sys
ours = json.load(open(sys.argv[1], encoding="utf-8"))["features"]
blocks = re.split(r"^OGRFeature\([^)]*\):\d+\n", open(sys.argv[2], encoding="utf-8").read(), flags=re.M)[1:]
if len(blocks) != len(ours):
    sys.exit(f"ogrinfo lists {len(blocks)} features, our file holds {len(ours)}")
def flat(c):
    return [x for p in c for x in flat(p)] if isinstance(c, list) else [float(c)]
for f, b in zip(ours, blocks):
    name = f["properties"]["name"]
    if f"  name (String) = {name}\n" not in b:
        sys.exit(f"ogrinfo does not list the name {name!r}")
    want = flat(f["geometry"]["coordinates"]) if f["geometry"] else []
    wkt = [l for l in b.splitlines() if re.match(r"^  [A-Z]+ ", l)]
    got = [float(x) for x in re.findall(r"-?[0-9.]+(?:e-?[0-9]+)?", wkt[0])] if wkt else []
    if got != want:
        sys.exit(f"{name}: ogrinfo lists {got}, our file {want}")
print(f"ogrinfo lists all {len(ours)} features of our file with the same names and coordinates")
PY
