#!/usr/bin/env bash
# Writes the georeferenced-image fixtures in data/cartography/georef/ with GDAL's command-line
# tools (Debian package gdal-bin), an implementation independent of ours, and records the
# corner coordinates gdalinfo reports for each in corners.txt. Only this script uses GDAL;
# the tests read the files it writes. Rerun it to refresh the fixtures:
#   scripts/gen_georef_fixtures.sh
#
# Pictures (a few KB each): a 64 x 48 colour pattern and its grey and palette forms.
#   utm32n.tif          RGB, strips, deflate; EPSG:32632 (WGS 84 / UTM 32N), 20 m pixels
#   utm33s_point.tif    RGB; EPSG:32733 (UTM 33S), raster type PixelIsPoint
#   geo4326_tiled.tif   grey, 16 x 16 tiles; EPSG:4326 (WGS 84 longitude, latitude)
#   palette_etrs.tif    palette; EPSG:4258 (ETRS89 longitude, latitude)
#   gk3_dhdn.tif        RGB; EPSG:31467 (DHDN / Gauss-Krueger zone 3: transverse Mercator on 9 E)
#   osgb.tif            RGB; EPSG:27700 (British National Grid: transverse Mercator on 2 W)
#   etrs_utm32.png      with etrs_utm32.pgw and etrs_utm32.prj (ESRI WKT of EPSG:25832)
#   rotated.png         with rotated.pgw (rotation terms, no .prj: longitude and latitude)
#   ycbcr_jpeg.tif      JPEG-compressed YCbCr, no georeference
#   uint16.tif, float32.tif  8 x 8 grey of 16-bit and floating-point samples (refused)
# wkt.txt: GDAL's WKT of coordinate systems we recognise, one a line: EPSG code, form (wkt1,
# wkt_esri without codes, wkt2), the text with its line ends taken out.
# corners.txt: one line a picture: name, width, height, then X and Y of the upper-left,
# lower-left, upper-right and lower-right corners, as gdalinfo -json gives them.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in gdal_translate gdalinfo gdalsrsinfo python3; do
  command -v "$tool" >/dev/null || { echo "$tool missing (apt-get install gdal-bin)" >&2; exit 1; }
done
out=data/cartography/georef
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The pattern: colour gradients with a dark diagonal, so that orientation errors show.
python3 - "$tmp" <<'EOF'
import sys
d = sys.argv[1]
W, H = 64, 48
rgb = bytearray()
grey = bytearray()
for y in range(H):
    for x in range(W):
        dark = abs(x * H - y * W) < W
        r, g, b = (20, 20, 20) if dark else (x * 4, y * 5, 255 - x * 2)
        rgb += bytes((r, g, b))
        grey.append((r + g + b) // 3)
open(f"{d}/rgb.ppm", "wb").write(b"P6\n%d %d\n255\n" % (W, H) + rgb)
open(f"{d}/grey.pgm", "wb").write(b"P5\n%d %d\n255\n" % (W, H) + grey)
# A palette picture: the grey values in 8 steps, through a VRT with a colour table.
entries = "".join(f'<Entry c1="{i * 36}" c2="{255 - i * 30}" c3="{i * 20}" c4="255"/>'
                  for i in range(8)) + '<Entry c1="0" c2="0" c3="0" c4="255"/>' * 248
quant = bytearray(v // 32 for v in grey)
open(f"{d}/index.pgm", "wb").write(b"P5\n%d %d\n255\n" % (W, H) + quant)
open(f"{d}/palette.vrt", "w").write(f"""<VRTDataset rasterXSize="{W}" rasterYSize="{H}">
  <VRTRasterBand dataType="Byte" band="1">
    <ColorInterp>Palette</ColorInterp>
    <ColorTable>{entries}</ColorTable>
    <SimpleSource><SourceFilename relativeToVRT="1">index.pgm</SourceFilename>
      <SourceBand>1</SourceBand></SimpleSource>
  </VRTRasterBand>
</VRTDataset>
""")
EOF

gt() { gdal_translate -q -of GTiff "$@"; }
gt -co COMPRESS=DEFLATE -a_srs EPSG:32632 -a_ullr 499990.5 5400010.25 501270.5 5399050.25 \
  "$tmp/rgb.ppm" "$out/utm32n.tif"
gt -co COMPRESS=DEFLATE -a_srs EPSG:32733 -a_ullr 300000 7500000 300640 7499520 \
  -mo AREA_OR_POINT=Point "$tmp/rgb.ppm" "$out/utm33s_point.tif"
gt -co COMPRESS=DEFLATE -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16 -a_srs EPSG:4326 \
  -a_ullr 9.5 48.2 9.82 47.96 "$tmp/grey.pgm" "$out/geo4326_tiled.tif"
gt -co COMPRESS=DEFLATE -a_srs EPSG:4258 -a_ullr -3.25 40.5 -3.09 40.38 \
  "$tmp/palette.vrt" "$out/palette_etrs.tif"
gt -co COMPRESS=DEFLATE -a_srs EPSG:31467 -a_ullr 3500000 5450000 3501280 5449040 \
  "$tmp/rgb.ppm" "$out/gk3_dhdn.tif"
gt -co COMPRESS=DEFLATE -a_srs EPSG:27700 -a_ullr 530000 181000 531280 180040 \
  "$tmp/rgb.ppm" "$out/osgb.tif"

# JPEG-compressed colour (YCbCr), as aerial images often come; no georeference.
gt -co COMPRESS=JPEG -co PHOTOMETRIC=YCBCR -co JPEG_QUALITY=95 "$tmp/rgb.ppm" "$out/ycbcr_jpeg.tif"
# Rasters the map does not read: 16-bit and floating-point samples (8 x 8, no georeference).
gt -ot UInt16 -outsize 8 8 "$tmp/grey.pgm" "$out/uint16.tif"
gt -ot Float32 -outsize 8 8 "$tmp/grey.pgm" "$out/float32.tif"

gdal_translate -q -of PNG -co WORLDFILE=YES -a_srs EPSG:25832 \
  -a_ullr 600000 5300000 601280 5299040 "$tmp/rgb.ppm" "$out/etrs_utm32.png"
rm -f "$out/etrs_utm32.png.aux.xml"
[ -f "$out/etrs_utm32.wld" ] && mv "$out/etrs_utm32.wld" "$out/etrs_utm32.pgw"
gdalsrsinfo -o wkt_esri EPSG:25832 | sed '/^$/d' > "$out/etrs_utm32.prj"

gdal_translate -q -of PNG "$tmp/rgb.ppm" "$out/rotated.png"
rm -f "$out/rotated.png.aux.xml"
# 0.001 degrees a pixel, turned by about 10 degrees.
printf '%s\n' 0.000984807753 -0.000173648178 -0.000173648178 -0.000984807753 \
  11.0005 46.9995 > "$out/rotated.pgw"

{
  echo "# name width height ulx uly llx lly urx ury lrx lry  (gdalinfo -json cornerCoordinates)"
  for f in utm32n.tif utm33s_point.tif geo4326_tiled.tif palette_etrs.tif gk3_dhdn.tif osgb.tif \
           etrs_utm32.png rotated.png; do
    gdalinfo -json "$out/$f" | python3 -c '
import json, sys
j = json.load(sys.stdin)
c = j["cornerCoordinates"]
w, h = j["size"]
vals = c["upperLeft"] + c["lowerLeft"] + c["upperRight"] + c["lowerRight"]
print(sys.argv[1], w, h, " ".join(repr(float(v)) for v in vals))' "$f"
    rm -f "$out/$f.aux.xml"
  done
} > "$out/corners.txt"
{
  for code in 4326 4258 4269 4267 32632 32733 25832 26915 23031 31467 27700; do
    for form in wkt1 wkt_esri; do
      echo "$code $form $(gdalsrsinfo -o "$form" "EPSG:$code" | tr -d '\n' | sed 's/  */ /g')"
    done
  done
  for code in 4326 32633 31467; do
    echo "$code wkt2 $(gdalsrsinfo -o wkt2 "EPSG:$code" | tr -d '\n' | sed 's/  */ /g')"
  done
} > "$out/wkt.txt"
ls -l "$out"
