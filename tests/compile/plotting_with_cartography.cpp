// Compiled, never run: the public headers of plotting and cartography in one translation
// unit, as a program with a chart and a calibrated map includes them. A name declared twice
// in namespace zef with different meanings stops the build here.

#include <type_traits>

#include "ZEF_ColorScale.h"
#include "ZEF_Gauge.h"
#include "ZEF_GeoDB.h"
#include "ZEF_Rot3D.h"
#include "ZEF_Scale.h"
#include "ZEF_SeriesFiles.h"
#include "ZEF_boxplot.h"
#include "ZEF_geoatlas.h"
#include "ZEF_geobasics.h"
#include "ZEF_geomap.h"
#include "ZEF_plot3d.h"
#include "ZEF_rirove.h"

namespace {

using namespace zef;

// The chart's render event passes the data-area offsets, the map's only the canvas; each
// control's events keep their own type.
static_assert(std::is_same_v<decltype(TCustomRIrove::OnDataRendered), TRenderEvent>);
static_assert(std::is_same_v<decltype(TGeoMap::OnDataRendered), TMapRenderEvent>);
static_assert(std::is_same_v<decltype(TGeoMap::OnBeforeRenderData), TGeoMap::TRenderEvent>);
static_assert(!std::is_same_v<TRenderEvent, TMapRenderEvent>);

}  // namespace
