// The chart's life cycle, the containers' queries and edits, classes and layers, data
// sharing between charts, the joint layers and the text labels.
#include <algorithm>
#include <limits>

#include "ZEF_math1.h"
#include "ZEF_rirove.h"
#include "rirove_internal.h"
#include "controls/forms.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

namespace zef {

namespace {

bool IsTextKind(TrcItem K) { return K == tkText || K == tkTextOfs; }

// The selector rule of the marking commands.
bool Selects(TrcItem ItemID, TrcItem Kind) {
  return ItemID == tkEverything || (ItemID == tkNotMoveTo && Kind != tkMoveTo) || ItemID == Kind;
}

// Kinds whose second value pair is a point (or half axes) transformed with the first.
bool HasSecondPoint(TrcItem K) {
  return K == tkLine || K == tkRect || K == tkRectFrame || K == tk3DBar || K == tkEllipse ||
         K == tkArrow || K == tkDoubleArrow || K == tkLineOffs || K == tkArc;
}

// Kinds whose second pair counts in FindMinMax.
bool SecondPointCounts(TrcItem K) {
  return K == tkLine || K == tkRect || K == tkRectFrame || K == tk3DBar || K == tkArrow ||
         K == tkDoubleArrow || K == tkLineOffs;
}

void InfoBox(const std::string& Msg) { MessageDlg(Msg, mtInformation, TMsgDlgButtons{mbOK}); }

} // namespace

// Grows the bookkeeping size Alloc to cover Needed in whole multiples of Step past the current
// Alloc. Example: Alloc 1000, Step 1000, Needed 2500 gives (1500 + 999) / 1000 = 2 steps, so Alloc
// becomes 3000. Sizes past INT32_MAX throw std::bad_alloc because Alloc is 32-bit. The vector's
// capacity at least doubles when it must grow.
void TCustomRIrove::TStore::Reserve(int64_t Needed, int32_t Step) {
  if (Needed <= Alloc) return;
  const int64_t NewAlloc = Alloc + (Needed - Alloc + Step - 1) / Step * Step;
  if (NewAlloc > INT32_MAX) throw std::bad_alloc();
  const std::size_t Want = static_cast<std::size_t>(NewAlloc);
  if (Want > Items.capacity()) Items.reserve(std::max(Want, Items.capacity() * 2));
  Alloc = static_cast<int32_t>(NewAlloc);
}

// Makes room for Adding more items, doubling capacity when Geometric is set and reserving exactly
// otherwise. Alloc is then set to exactly the count after the append, unlike the stepped rounding
// in Reserve.
void TCustomRIrove::TStore::PrepareAppend(std::size_t Adding, bool Geometric) {
  const std::size_t Want = Items.size() + Adding;
  if (Want > Items.capacity())
    Items.reserve(Geometric ? std::max(Want, 2 * Items.capacity()) : Want);
  Alloc = Count() + static_cast<int32_t>(Adding);
}

// Resets the store to empty. shrink_to_fit also releases the item memory, and the long-text table,
// series data and kind counts are reset with it.
void TCustomRIrove::TStore::Clear() {
  Items.clear();
  Items.shrink_to_fit();
  Alloc = 0;
  KindCount.fill(0);
  LastShown = 0;
  LongTexts.fill(std::string());
  NumLongTexts = 0;
  Series.clear();
}

// ---- Life cycle ---------------------------------------------------------------------------

TCustomRIrove::TCustomRIrove(TComponent* AOwner)
    : TCustomControl(AOwner),
      FPriv(std::make_unique<TPrivate>()),
      FOwnData(std::make_shared<TStore>()),
      FData(FOwnData),
      FJointLayers(std::make_unique<TJointLayers>(this)),
      FBackGroundImg(std::make_unique<TBakGndImg>()) {
  // The label, cross-hair, joint-layer and background objects all report changes through this one
  // handler, so any edit to them goes through StyleChanged.
  const auto Repaint = [this](TObject* Sender) { StyleChanged(Sender); };
  FJointLayers->OnChange = Repaint;
  FBackGroundImg->OnChange = Repaint;
  for (auto& L : FTextLabels) {
    L = std::make_unique<TTextLabel>();
    L->OnChange = Repaint;
  }
  for (auto& C : FCrossHair) {
    C = std::make_unique<TCrossHair>();
    C->OnChange = Repaint;
  }
  const auto ScaleChange = [this](TObject* Sender) { ScalePropsChanged(Sender); };
  for (int L = 0; L < 2; ++L) {
    FScaleX[L] = std::make_unique<TScalePropsHoriz>();
    FScaleY[L] = std::make_unique<TScalePropsVert>();
    FScaleX[L]->OnChange = ScaleChange;
    FScaleY[L]->OnChange = ScaleChange;
    // Each layer gets two helper scale painters, one per axis, which draw without background or
    // frame; they are named RC_FScale_X_1, RC_FScale_Y_1 and so on.
    for (auto* P : {&FPainterX[L], &FPainterY[L]}) {
      *P = std::make_unique<TScale>(nullptr);
      (*P)->SetIsHelperComponent(true);
      (*P)->SetTransparent(true);
      (*P)->SetFrameStyle(fsNone);
    }
    FPainterX[L]->SetName("RC_FScale_X_" + IntToStr(L + 1));
    FPainterY[L]->SetName("RC_FScale_Y_" + IntToStr(L + 1));
  }
  FImageBmp.SetSize(10, 10);
  // Default size of a new chart. ResetComp then sets every other default, so the constructor only
  // builds and wires objects.
  TControl::SetBounds(0, 0, 400, 300);
  LoadChartCursors();
  ResetComp();
}

// Each chart using this chart's data is switched back to its own store before this chart's store
// is released. If this chart itself uses another chart's data, it is removed from that owner's
// user list without keeping a copy.
TCustomRIrove::~TCustomRIrove() {
  *FAlive = false;
  // Users fall back to their own containers; nobody keeps a pointer to this chart.
  for (TCustomRIrove* U : FDataUsers) U->OwnerGone();
  FDataUsers.clear();
  if (FDataOwner != nullptr) DetachFromOwner(false);
}

// Painting is held off for the whole reset and the previous suppression state is restored at the
// end, so nested callers keep their own setting.
void TCustomRIrove::ResetComp() {
  const bool WasSuppressed = FSuppressPaint;
  FSuppressPaint = true;
  // A chart that uses shared data is unlinked first, so the Clear below empties its own store and
  // not the owner's.
  if (FDataOwner != nullptr) DetachFromOwner(false);
  FOwnData->Clear();
  FPriv->Annos.Clear();
  FAllocSize = 1000;
  FDataColor = clBlack;
  FPenStyle = psSolid;
  FLineWidth = 1;
  FFillColor = 0xC0C0C0;
  FTransparentItems = false;
  FDataTag = 0;
  FClassDefault = 0;
  FTextBkStyle = tbClear;
  FTextAlignment = taCenter;
  FAnnoMode = false;
  FActiveLayer = 1;
  FClassVisible.fill(true);
  FAnnoClassVisible.fill(true);
  FLayerVisible = {true, true};
  FMouseAffectsLayer = {true, false};
  FJointLayers->Reset();
  for (auto& L : FTextLabels) {
    L->SetTxtLblPosX(0);
    L->SetTxtLblPosY(0);
    L->SetTxtLblLayer(1);
    L->SetTxtLblScreenPos(tlamBoth);
    L->SetTxtLblAlignment(taCenter);
    L->SetTxtLblVertAlignment(vaBottom);
    L->SetTxtLblColorBkg(clWhite);
    L->SetTxtLblColorBrd(clBlack);
    L->SetTxtLblShadowDx(3);
    L->SetTxtLblShadowDy(3);
    L->SetTxtLblColorShadow(0x808080);
    L->SetTxtLblTranspar(false);
    L->SetTxtLblCaption("");
    L->SetTxtLblFont(Font());
    L->SetTxtLblVisible(false);
    L->SetTxtLblMode(tlOff);
  }
  for (auto& C : FCrossHair) {
    C->SetMode(chOff);
    C->SetColor(clBlack);
    C->SetLayer(1);
    C->SetLineType(psSolid);
    C->SetLineWid(1);
    C->SetPos(0, 0);
  }
  FMTrace.clear();

  // For each layer's two scales, the change handler is unhooked while the defaults are applied, so
  // these setters do not each call ScalePropsChanged. The original handler is put back afterwards.
  for (int L = 0; L < 2; ++L) {
    for (TScaleProps* P : {static_cast<TScaleProps*>(FScaleX[L].get()),
                           static_cast<TScaleProps*>(FScaleY[L].get())}) {
      const TNotifyEvent Handler = P->OnChange;
      P->OnChange = nullptr;
      P->SetLogarithmic(false);
      P->StoreRange(0, 1);
      P->SetMinRange(1e-10);
      P->SetLabelType(ftNum);
      P->SetDecPlaces(-2);
      P->SetMinTicks(3);
      P->SetShortTicks(true);
      P->SetScaleInscript("");
      P->SetUserTickText("");
      P->SetCaption("");
      // Layer 1 scales default to black, and layer 2 scales get a different colour so the two
      // layers can be told apart.
      P->SetColorScale(L == 0 ? clBlack : 0x000080);
      P->SetFont(Font());
      P->SetMouseAction(maNone);
      P->OnChange = Handler;
    }
  }
  FScaleX[0]->SetScaleType(sctXT);
  FScaleX[1]->SetScaleType(sctXB);
  FScaleY[0]->SetScaleType(sctYR);
  FScaleY[1]->SetScaleType(sctYL);
  FConfine = TRectDouble();
  FIsometric = false;
  FMouseAction = maNone;
  FMouseOpts = TMouseOptions();
  FLegend = TLegendState();
  FZoomState = zsNormal;
  FShadowWidth = 0;

  FWindColor = clBtnFace;
  FChartColor = 0xFFFFFF;
  FChartFrameColor = 0x000000;
  FGridStyle = gsNone;
  FGridColor = 0x000000;
  FGridDx = FGridDy = 0;
  FShadowStyle = ssFlying;
  FShadowColor = clGrayText;
  FShadowBakColor = clBtnFace;
  FCaption.clear();
  FCaptionTrim = 100;
  {
    // The defaults come from a freshly built object, and its handler is set to the live one so
    // that Assign keeps the repaint wiring.
    TBakGndImg Defaults;
    Defaults.OnChange = FBackGroundImg->OnChange;
    FBackGroundImg->Assign(Defaults);
  }
  FAnnoBelowChart = false;
  FAnnoTextOnTop = true;
  FAnnosVisible = true;
  FAutoRedraw = true;
  FAvoidDuplicateMarks = false;
  FMinDupMarkDist = 1;
  FTextFont.Assign(Font());
  FAntialiasing = true;
  ApplyAntialiasing();
  SetStandardLayout(rcl_X1Bottom_Y1Left);
  ClearZoomHistory();
  FSuppressPaint = WasSuppressed;
}

// Sources that are not charts go to the base class; assigning a chart to itself does nothing.
void TCustomRIrove::Assign(const TPersistent& Source) {
  const auto* Src = dynamic_cast<const TCustomRIrove*>(&Source);
  if (Src == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  if (Src == this) return;
  const bool WasSuppressed = FSuppressPaint;
  FSuppressPaint = true;
  // The copy keeps its own data: sharing is a link between charts, not a setting.
  if (FDataOwner != nullptr) DetachFromOwner(false);
  *FOwnData = *Src->FData;
  FPriv->Annos = Src->FPriv->Annos;
  // Alloc is rounded up to the next multiple of FAllocSize strictly above the count. With
  // FAllocSize 1000, 2500 items give 3000 and exactly 3000 items give 4000.
  for (TStore* S : {FOwnData.get(), &FPriv->Annos}) {
    S->Alloc = (S->Count() / FAllocSize + 1) * FAllocSize;
    S->Items.reserve(static_cast<std::size_t>(S->Alloc));
  }
  FAllocSize = Src->FAllocSize;
  FDataColor = Src->FDataColor;
  FPenStyle = Src->FPenStyle;
  FLineWidth = Src->FLineWidth;
  FFillColor = Src->FFillColor;
  FTransparentItems = Src->FTransparentItems;
  FDataTag = Src->FDataTag;
  FClassDefault = Src->FClassDefault;
  FTextBkStyle = Src->FTextBkStyle;
  FTextAlignment = Src->FTextAlignment;
  FAnnoMode = Src->FAnnoMode;
  FActiveLayer = Src->FActiveLayer;
  FClassVisible = Src->FClassVisible;
  FAnnoClassVisible = Src->FAnnoClassVisible;
  FLayerVisible = Src->FLayerVisible;
  FMouseAffectsLayer = Src->FMouseAffectsLayer;
  FMTrace = Src->FMTrace;

  // Settings objects copy their values; their change handlers stay wired to this chart.
  const auto CopyKeepingHandler = [](auto& Dest, const auto& From) {
    const TNotifyEvent Handler = Dest.OnChange;
    Dest.Assign(From);
    Dest.OnChange = Handler;
  };
  CopyKeepingHandler(*FJointLayers, *Src->FJointLayers);
  for (int I = 0; I < 30; ++I) CopyKeepingHandler(*FTextLabels[I], *Src->FTextLabels[I]);
  for (int I = 0; I < 4; ++I) CopyKeepingHandler(*FCrossHair[I], *Src->FCrossHair[I]);
  for (int L = 0; L < 2; ++L) {
    CopyKeepingHandler(*FScaleX[L], *Src->FScaleX[L]);
    CopyKeepingHandler(*FScaleY[L], *Src->FScaleY[L]);
  }
  CopyKeepingHandler(*FBackGroundImg, *Src->FBackGroundImg);
  FZoomRing = Src->FZoomRing;
  FZoomPos = Src->FZoomPos;
  FConfine = Src->FConfine;
  FIsometric = Src->FIsometric;
  FLayout = Src->FLayout;
  FMouseAction = Src->FMouseAction;
  FMouseOpts = Src->FMouseOpts;
  FLegend = Src->FLegend;
  FLRim = Src->FLRim;
  FRRim = Src->FRRim;
  FTRim = Src->FTRim;
  FBRim = Src->FBRim;
  FShadowWidth = Src->FShadowWidth;

  FWindColor = Src->FWindColor;
  FChartColor = Src->FChartColor;
  FChartFrameColor = Src->FChartFrameColor;
  FGridStyle = Src->FGridStyle;
  FGridColor = Src->FGridColor;
  FGridDx = Src->FGridDx;
  FGridDy = Src->FGridDy;
  FShadowStyle = Src->FShadowStyle;
  FShadowColor = Src->FShadowColor;
  FShadowBakColor = Src->FShadowBakColor;
  FCaption = Src->FCaption;
  FCaptionPosX = Src->FCaptionPosX;
  FCaptionPosY = Src->FCaptionPosY;
  FCaptionAlignment = Src->FCaptionAlignment;
  FCaptionAnchorHoriz = Src->FCaptionAnchorHoriz;
  FCaptionAnchorVert = Src->FCaptionAnchorVert;
  FCaptionTrim = Src->FCaptionTrim;
  FAnnoBelowChart = Src->FAnnoBelowChart;
  FAnnoTextOnTop = Src->FAnnoTextOnTop;
  FAnnosVisible = Src->FAnnosVisible;
  FAutoRedraw = Src->FAutoRedraw;
  FAvoidDuplicateMarks = Src->FAvoidDuplicateMarks;
  FMinDupMarkDist = Src->FMinDupMarkDist;
  FTextFont.Assign(Src->FTextFont);
  FAntialiasing = Src->FAntialiasing;
  ApplyAntialiasing();
  // Event handlers are copied as well, so the copy fires the same callbacks as the source.
  OnBeforeRenderData = Src->OnBeforeRenderData;
  OnDataRendered = Src->OnDataRendered;
  OnScalesRendered = Src->OnScalesRendered;
  OnBeforeRenderIroveItem = Src->OnBeforeRenderIroveItem;
  OnBeforeRenderText = Src->OnBeforeRenderText;
  OnMouseMoveInChart = Src->OnMouseMoveInChart;
  OnZoomPan = Src->OnZoomPan;
  OnRubberBand = Src->OnRubberBand;
  OnSelectRect = Src->OnSelectRect;
  OnBeforeCrossHairMove = Src->OnBeforeCrossHairMove;
  OnCrossHairMove = Src->OnCrossHairMove;
  OnTextLabelMove = Src->OnTextLabelMove;
  ApplyScaleSettings();
  AdjustScaling();
  FSuppressPaint = WasSuppressed;
  RepaintNow();
}

// ---- Attributes and switches --------------------------------------------------------------

void TCustomRIrove::SetClassDefault(uint8_t Value) {
  // Class 255 is kept as the wildcard "any class" used by Search and NewColorOfClassItems, so it
  // cannot become the default.
  if (Value != 255) FClassDefault = Value;
}

void TCustomRIrove::SetAnnoMode(bool Value) {
  FAnnoMode = Value;
  RepaintNow();
}

void TCustomRIrove::SetAllocSize(int32_t Value) {
  // Values outside 1 to 1,000,000 are ignored without any message.
  if (Value >= 1 && Value <= 1000000) FAllocSize = Value;
}

void TCustomRIrove::SetClassVisible(uint8_t Cnum, bool Value) {
  // Returning early when nothing changes avoids a repaint.
  if (FClassVisible[Cnum] == Value) return;
  FClassVisible[Cnum] = Value;
  RepaintNow();
}

void TCustomRIrove::SetAnnoClassVisible(uint8_t Cnum, bool Value) {
  if (FAnnoClassVisible[Cnum] == Value) return;
  FAnnoClassVisible[Cnum] = Value;
  RepaintNow();
}

bool TCustomRIrove::LayerVisible(int32_t Layer) const {
  // Layers are numbered 1 and 2 and stored at index 0 and 1. Any other number reads as false.
  return Layer >= 1 && Layer <= 2 && FLayerVisible[Layer - 1];
}

void TCustomRIrove::SetLayerVisible(int32_t Layer, bool Value) {
  if (Layer < 1 || Layer > 2 || FLayerVisible[Layer - 1] == Value) return;
  FLayerVisible[Layer - 1] = Value;
  RepaintNow();
}

bool TCustomRIrove::MouseAffectsLayer(int32_t Layer) const {
  return Layer >= 1 && Layer <= 2 && FMouseAffectsLayer[Layer - 1];
}

void TCustomRIrove::SetMouseAffectsLayer(int32_t Layer, bool Value) {
  // This only records the flag, with no repaint, because it does not change what is drawn.
  if (Layer >= 1 && Layer <= 2) FMouseAffectsLayer[Layer - 1] = Value;
}

void TCustomRIrove::SetActiveLayer(int32_t Value) {
  // Only 1 and 2 are accepted; other values leave the active layer unchanged.
  if (Value != 1 && Value != 2) return;
  FActiveLayer = Value;
  StyleChanged(this);
}

// ---- Container access ---------------------------------------------------------------------

int32_t TCustomRIrove::NumItems() const { return FData->Count(); }
int32_t TCustomRIrove::DataAllocated() const { return FData->Alloc; }
int32_t TCustomRIrove::NumAnnos() const { return FPriv->Annos.Count(); }
int32_t TCustomRIrove::AnnoAllocated() const { return FPriv->Annos.Alloc; }
// Storage counts the vector's real capacity, which can differ from the Alloc bookkeeping reported
// by DataAllocated.
int64_t TCustomRIrove::DataStorage() const {
  return static_cast<int64_t>(FData->Items.capacity());
}
int64_t TCustomRIrove::AnnoStorage() const {
  return static_cast<int64_t>(FPriv->Annos.Items.capacity());
}
// Picks where edits go: the annotation store in anno mode, otherwise the current data store, which
// may be another chart's shared store.
TCustomRIrove::TStore& TCustomRIrove::Target() { return FAnnoMode ? FPriv->Annos : *FData; }
int32_t TCustomRIrove::LastShownIndex() const { return FData->LastShown; }

TrcChartItem TCustomRIrove::DataContainer(int32_t Idx) const {
  // An index out of range yields a default-constructed item instead of throwing.
  if (Idx < 0 || Idx >= FData->Count()) return TrcChartItem();
  return FData->Items[static_cast<std::size_t>(Idx)];
}

void TCustomRIrove::SetDataContainer(int32_t Idx, const TrcChartItem& Item) {
  if (Idx < 0 || Idx >= FData->Count()) return;
  TrcChartItem& Old = FData->Items[static_cast<std::size_t>(Idx)];
  const TrcChartItem Was = Old;
  Old = Item;
  // When a series item is replaced, the series data it referenced through Param1 is released.
  if (Was.ItemKind == tkSeries) FData->ForgetSeries(Was.Param1);
}

TrcChartItem TCustomRIrove::AnnoContainer(int32_t Idx) const {
  if (Idx < 0 || Idx >= FPriv->Annos.Count()) return TrcChartItem();
  return FPriv->Annos.Items[static_cast<std::size_t>(Idx)];
}

void TCustomRIrove::SetAnnoContainer(int32_t Idx, const TrcChartItem& Item) {
  if (Idx >= 0 && Idx < FPriv->Annos.Count()) FPriv->Annos.Items[static_cast<std::size_t>(Idx)] = Item;
}

void TCustomRIrove::SetItemParams(int32_t Item, const TrcChartItem& ItParams) {
  // Selector kinds such as tkEverything and tkNotMoveTo only select items in the marking commands.
  // They are rejected here because they are not stored kinds.
  if (ItParams.ItemKind == tkNone || ItParams.ItemKind == tkEverything || ItParams.ItemKind == tkNotMoveTo)
    return;
  if (Item < 0 || Item >= FData->Count()) return;
  TrcChartItem& Old = FData->Items[static_cast<std::size_t>(Item)];
  const TrcChartItem Was = Old;
  // The per-kind counts move from the old kind to the new one, so ItemCount stays correct after
  // the kind changes.
  --FData->KindCount[Old.ItemKind];
  ++FData->KindCount[ItParams.ItemKind];
  Old = ItParams;
  if (Was.ItemKind == tkSeries) FData->ForgetSeries(Was.Param1);
}

int32_t TCustomRIrove::ItemCount(TrcItem Kind) const {
  // Kinds at or above kNumStoredKinds have no counter and report 0.
  return Kind < kNumStoredKinds ? FData->KindCount[Kind] : 0;
}

TrcItem TCustomRIrove::TypeOfFirstItem() const {
  return FData->Items.empty() ? tkNone : FData->Items.front().ItemKind;
}

TrcItem TCustomRIrove::TypeOfLastItem() const {
  return FData->Items.empty() ? tkNone : FData->Items.back().ItemKind;
}

std::string TCustomRIrove::LongTextOf(const TStore& S, int32_t Idx) {
  if (Idx < 0 || Idx >= S.Count()) return std::string();
  const TrcChartItem& It = S.Items[static_cast<std::size_t>(Idx)];
  if (!IsTextKind(It.ItemKind)) return std::string();
  return S.TextOf(It);
}

// Texts of up to 15 UTF-8 characters are kept only inside the item, and LWid 0 marks that no
// long-text slot is used. Longer texts also go into a slot of LongTexts; LWid holds that slot's
// 1-based number.
void TCustomRIrove::SetLongTextOf(TStore& S, int32_t Idx, const std::string& Value) {
  if (Idx < 0 || Idx >= S.Count()) return;
  TrcChartItem& It = S.Items[static_cast<std::size_t>(Idx)];
  if (!IsTextKind(It.ItemKind)) return;
  SetChartItemText(It, Value);
  if (Utf8Length(Value) <= 15) {
    It.LWid = 0;
    return;
  }
  // An item that already holds a valid slot reuses it. Otherwise the next free slot is taken: with
  // NumLongTexts 3, the item gets LWid 4 and LongTexts[3]. When the table is full, LWid stays 0
  // and only the text stored in the item is kept. Slots are not freed here.
  if (It.LWid < 1 || It.LWid > S.NumLongTexts) {
    It.LWid = 0;
    if (S.NumLongTexts >= rirove_internal::kMaxLongTexts) return;
    It.LWid = ++S.NumLongTexts;
  }
  S.LongTexts[static_cast<std::size_t>(It.LWid - 1)] = Value;
}

std::string TCustomRIrove::DataLongText(int32_t Idx) const { return LongTextOf(*FData, Idx); }
void TCustomRIrove::SetDataLongText(int32_t Idx, const std::string& Value) {
  SetLongTextOf(*FData, Idx, Value);
}
std::string TCustomRIrove::AnnoLongText(int32_t Idx) const { return LongTextOf(FPriv->Annos, Idx); }
void TCustomRIrove::SetAnnoLongText(int32_t Idx, const std::string& Value) {
  SetLongTextOf(FPriv->Annos, Idx, Value);
}

// ---- Removing and clearing ----------------------------------------------------------------

void TCustomRIrove::RemoveFrom(TStore& S, int32_t Index, bool Counted) {
  // Removing the only item resets the store: counts, kind counters and Alloc all go to zero.
  // Capacity is kept because clear() does not shrink.
  if (Index < 0 || Index >= S.Count()) return;
  const TrcChartItem Was = S.Items[static_cast<std::size_t>(Index)];
  if (S.Count() == 1) {
    S.Items.clear();
    S.Alloc = 0;
    S.KindCount.fill(0);
  } else {
    // Kind counters are only updated for data items; annotation removals pass Counted as false.
    if (Counted) --S.KindCount[Was.ItemKind];
    S.Items.erase(S.Items.begin() + Index);
  }
  if (Was.ItemKind == tkSeries) S.ForgetSeries(Was.Param1);
}

void TCustomRIrove::RemoveItem(int32_t Index) { RemoveFrom(*FData, Index, true); }

void TCustomRIrove::RemoveLastItem() {
  if (FData->Count() > 0) RemoveFrom(*FData, FData->Count() - 1, true);
}

void TCustomRIrove::RemoveAnnoItem(int32_t Index) { RemoveFrom(FPriv->Annos, Index, false); }

// Removes every data item matching Pred in one compacting pass and keeps the kind counters in step
// inside the predicate. It returns how many items were removed; Alloc is not changed.
template <class TPred>
int32_t TCustomRIrove::RemoveWhere(TPred Pred) {
  TStore& S = *FData;
  std::vector<int32_t> SeriesGone;
  const auto NewEnd = std::remove_if(S.Items.begin(), S.Items.end(), [&](const TrcChartItem& It) {
    if (!Pred(It)) return false;
    --S.KindCount[It.ItemKind];
    if (It.ItemKind == tkSeries) SeriesGone.push_back(It.Param1);
    return true;
  });
  const auto Removed = static_cast<int32_t>(S.Items.end() - NewEnd);
  S.Items.erase(NewEnd, S.Items.end());
  // Series ids are collected during the pass and released only after the erase.
  for (const int32_t Id : SeriesGone) S.ForgetSeries(Id);
  return Removed;
}

int32_t TCustomRIrove::RemoveItemsByClass(uint8_t ClassNumber) {
  return RemoveWhere([ClassNumber](const TrcChartItem& It) { return It.ItemClass == ClassNumber; });
}

int32_t TCustomRIrove::RemoveItemsByLayer(int32_t Layer) {
  return RemoveWhere([Layer](const TrcChartItem& It) { return It.Layer == Layer; });
}

// Because FData may be another chart's store, clearing it here empties the items of every chart
// sharing that data. No repaint is requested.
void TCustomRIrove::ClearGraf() {
  FDataBmp.SetSize(0, 0);
  SizeDataBmp();
  FData->Clear();
  FMTrace.clear();
}

void TCustomRIrove::ClearAnnotations() {
  FPriv->Annos.Clear();
  RepaintNow();
}

// ---- Queries ------------------------------------------------------------------------------

int32_t TCustomRIrove::Search(const TStore& S, int32_t StartIx, int32_t Tag, uint32_t TagMask,
                              int32_t ItemClass, TrcItem ItemKind) {
  // Returns the first matching index at or after StartIx, or -1. A TagMask of 0 skips the tag
  // test, ItemClass 255 accepts any class and tkEverything accepts any kind. Example: Tag 0x12
  // with mask 0xF0 gives Want 0x10, so an item tagged 0x1F matches and one tagged 0x22 does not.
  if (StartIx < 0) return -1;
  const uint32_t Want = static_cast<uint32_t>(Tag) & TagMask;
  for (int32_t I = StartIx; I < S.Count(); ++I) {
    const TrcChartItem& It = S.Items[static_cast<std::size_t>(I)];
    if (TagMask != 0 && (static_cast<uint32_t>(It.Tag) & TagMask) != Want) continue;
    if (ItemKind != tkEverything && It.ItemKind != ItemKind) continue;
    if (ItemClass != 255 && It.ItemClass != ItemClass) continue;
    return I;
  }
  return -1;
}

int32_t TCustomRIrove::SearchDataItem(int32_t StartIx, int32_t Tag, uint32_t TagMask,
                                      int32_t ItemClass, TrcItem ItemKind) const {
  return Search(*FData, StartIx, Tag, TagMask, ItemClass, ItemKind);
}

int32_t TCustomRIrove::SearchAnnoItem(int32_t StartIx, int32_t Tag, uint32_t TagMask,
                                      int32_t ItemClass, TrcItem ItemKind) const {
  return Search(FPriv->Annos, StartIx, Tag, TagMask, ItemClass, ItemKind);
}

int32_t TCustomRIrove::CountAnnos(int32_t Tag, uint32_t TagMask, int32_t ItemClass,
                                  TrcItem ItemKind) const {
  int32_t N = 0;
  // Counting restarts the search just after each hit, so every matching annotation is counted
  // once.
  for (int32_t I = Search(FPriv->Annos, 0, Tag, TagMask, ItemClass, ItemKind); I >= 0;
       I = Search(FPriv->Annos, I + 1, Tag, TagMask, ItemClass, ItemKind))
    ++N;
  return N;
}

int32_t TCustomRIrove::CountAnnoByClass(const std::vector<uint8_t>& ClList) const {
  // A histogram over all 256 class numbers is built in one pass. Each entry of ClList then adds
  // its class's count, so a class listed twice is counted twice.
  std::array<int32_t, 256> PerClass{};
  for (const TrcChartItem& It : FPriv->Annos.Items) ++PerClass[It.ItemClass];
  int32_t Sum = 0;
  for (uint8_t C : ClList) Sum += PerClass[C];
  return Sum;
}

void TCustomRIrove::FindMinMax(int32_t Layer, double RangeLoX, double RangeLoY, double RangeHiX,
                               double RangeHiY, double& MinX, double& MinY, double& MaxX,
                               double& MaxY) const {
  // With no point in range, Min stays at the largest double and Max at its negative, so Min > Max
  // shows the result is empty.
  MinX = MinY = std::numeric_limits<double>::max();
  MaxX = MaxY = -std::numeric_limits<double>::max();
  const auto Take = [&](double X, double Y) {
    // The range test is strict, so points lying exactly on a range bound are ignored.
    if (!(RangeLoX < X && X < RangeHiX && RangeLoY < Y && Y < RangeHiY)) return;
    MinX = std::min(MinX, X);
    MaxX = std::max(MaxX, X);
    MinY = std::min(MinY, Y);
    MaxY = std::max(MaxY, Y);
  };
  for (const TrcChartItem& It : FData->Items) {
    // Layer 0 means all layers.
    if (Layer != 0 && It.Layer != Layer) continue;
    // A series item contributes all of its points, and its own x and y are not used.
    if (const TSeriesData* D = FData->SeriesOf(It)) {
      for (std::size_t I = 0; I < D->Count; ++I) Take(D->XAt(I), D->YAt(I));
      continue;
    }
    if (It.ItemKind != tkMoveRelPix && It.ItemKind != tkLineRelPix) Take(It.x, It.y);
    // Only the kinds listed in SecondPointCounts add their second pair. Ellipses and arcs are left
    // out of this test, even though HasSecondPoint transforms their second pair.
    if (SecondPointCounts(It.ItemKind)) Take(It.x2, It.y2);
  }
}

TLayerSet TCustomRIrove::FindUsedLayers() const {
  TLayerSet Used;
  for (const TrcChartItem& It : FData->Items)
    if (It.Layer >= 1 && It.Layer <= 2) Used.Include(static_cast<TLayerIndex>(It.Layer));
  return Used;
}

// ---- Bulk edits ---------------------------------------------------------------------------

void TCustomRIrove::MarkAllItems(TrcItem ItemID, uint8_t ClassNumber) {
  // Class 255 is the wildcard in queries and cannot be assigned. tkNone selects nothing.
  if (ClassNumber == 255 || ItemID == tkNone) return;
  for (TrcChartItem& It : FData->Items)
    if (Selects(ItemID, It.ItemKind)) It.ItemClass = ClassNumber;
}

int32_t TCustomRIrove::MarkItemsInWindow(double xLo, double YLo, double XHi, double YHi,
                                         TrcItem ItemID, uint8_t ClassNumber) {
  if (ClassNumber == 255) return 0;
  // The corners may be given in any order; they are swapped into low and high.
  if (xLo > XHi) ExChange(xLo, XHi);
  if (YLo > YHi) ExChange(YLo, YHi);
  if (ItemID == tkNone) return 0;
  int32_t N = 0;
  for (TrcChartItem& It : FData->Items) {
    if (!Selects(ItemID, It.ItemKind)) continue;
    // Bounds are inclusive here and only the first point is tested. A series item is judged by its
    // own x and y, not by its points.
    if (xLo <= It.x && It.x <= XHi && YLo <= It.y && It.y <= YHi) {
      It.ItemClass = ClassNumber;
      ++N;
    }
  }
  return N;
}

// Class 255 recolours every item regardless of its class.
void TCustomRIrove::NewColorOfClassItems(TColor Newcol, uint8_t ClassNumber) {
  for (TrcChartItem& It : FData->Items)
    if (ClassNumber == 255 || It.ItemClass == ClassNumber) It.Color = Newcol;
}

namespace {
// Applies x' = dx + kx * x and the same rule for y. Example: kx 2, dx 10 maps x 3 to 16. The
// second pair is mapped with the same factors for the kinds in HasSecondPoint.
void ScaleOne(TrcChartItem& It, double kx, double dx, double ky, double dy) {
  It.x = dx + kx * It.x;
  It.y = dy + ky * It.y;
  if (HasSecondPoint(It.ItemKind)) {
    It.x2 = dx + kx * It.x2;
    It.y2 = dy + ky * It.y2;
  }
}
} // namespace

void TCustomRIrove::ScaleAny(TrcChartItem& It, double kx, double dx, double ky, double dy) {
  // Series items scale the points of the series named by Param1, and the item's own coordinates
  // are not changed.
  if (It.ItemKind == tkSeries) ScaleSeriesPoints(It.Param1, kx, dx, ky, dy);
  else ScaleOne(It, kx, dx, ky, dy);
}

void TCustomRIrove::ScaleItem(int32_t Item, double kx, double dx, double ky, double dy) {
  if (Item >= 0 && Item < FData->Count())
    ScaleAny(FData->Items[static_cast<std::size_t>(Item)], kx, dx, ky, dy);
}

void TCustomRIrove::ScaleAllItems(double kx, double dx, double ky, double dy) {
  for (TrcChartItem& It : FData->Items) ScaleAny(It, kx, dx, ky, dy);
}

void TCustomRIrove::ScaleSelectedItems(double kx, double dx, double ky, double dy,
                                       uint8_t ClassNumber) {
  // The class must match exactly; 255 is not treated as "any class" here.
  for (TrcChartItem& It : FData->Items)
    if (It.ItemClass == ClassNumber) ScaleAny(It, kx, dx, ky, dy);
}

// ---- Data sharing -------------------------------------------------------------------------

void TCustomRIrove::SetUseDataOf(TCustomRIrove* Value) {
  if (Value == this) {
    InfoBox("RIrove: Cannot share data with myself");
    return;
  }
  if (!FDataUsers.empty()) {
    InfoBox("RIrove: Cannot use foreign data. Other RIroves are using my own data.");
    return;
  }
  if (Value == FDataOwner) return;
  // Passing nullptr ends sharing and keeps the shared items as this chart's own copy.
  if (Value == nullptr) {
    DetachFromOwner(true);
    StyleChanged(this);
    return;
  }
  TCustomRIrove* Owner = Value->FDataOwner != nullptr ? Value->FDataOwner : Value;
  // This catches a target that is a different user of the current owner. Example: B uses A and is
  // pointed at C, which also uses A; Owner resolves to A and nothing changes.
  if (Owner == FDataOwner) return;
  // At most four charts may use one owner's data.
  if (Owner->FDataUsers.size() >= 4) {
    InfoBox("RIrove: Max. number of data shares exceeded");
    return;
  }
  // The old link is dropped without a copy because FData is replaced right after.
  if (FDataOwner != nullptr) DetachFromOwner(false);
  FData = Owner->FData;
  FDataOwner = Owner;
  Owner->FDataUsers.push_back(this);
  StyleChanged(this);
}

// Removes this chart from the owner's user list. KeepCopy true copies the shared contents into the
// own store. KeepCopy false returns to whatever the own store held before sharing began.
void TCustomRIrove::DetachFromOwner(bool KeepCopy) {
  if (FDataOwner == nullptr) return;
  auto& Users = FDataOwner->FDataUsers;
  Users.erase(std::remove(Users.begin(), Users.end(), this), Users.end());
  FDataOwner = nullptr;
  // The chart keeps showing the items it shared, as its own independent copy.
  if (KeepCopy) *FOwnData = *FData;
  FData = FOwnData;
}

// Called from the owner's destructor, which clears its user list itself. Unlike
// DetachFromOwner(true), no copy of the owner's items is kept.
void TCustomRIrove::OwnerGone() {
  FDataOwner = nullptr;
  FData = FOwnData;
}

// ---- Joint layers -------------------------------------------------------------------------

int32_t TJointLayers::ControlledBy(int32_t Layer, int Axis) const {
  // FBy[layer][axis] holds the layer whose range drives that axis. The layer number is clamped to
  // 1 to 2, axis 0 means X and any other value means Y.
  return FBy[std::clamp(Layer, 1, 2) - 1][Axis == 0 ? 0 : 1];
}

// After a reset, each layer drives both of its own axes, so no layers are joined.
void TJointLayers::Reset() { FBy[0][0] = FBy[0][1] = 1, FBy[1][0] = FBy[1][1] = 2; }

// Layer must be 1 or 2 and Axis 0 or 1, because both index FBy directly here.
void TJointLayers::SetControlledBy(int32_t Layer, int Axis, int32_t Value) {
  if (Value < 1 || Value > 2)
    throw EZEFRIroveError("Destination layer " + IntToStr(Value) + " is out of range");
  int32_t& Field = FBy[Layer - 1][Axis];
  // Pointing a layer at itself unjoins that axis; none of the checks below apply.
  if (Value == Layer) {
    Field = Layer;
    return;
  }
  // The destination must drive itself, so a layer can never follow a layer that follows a third.
  if (FBy[Value - 1][Axis] != Value)
    throw EZEFRIroveError("Destination layer " + IntToStr(Value) + " is already joined");
  std::string Joined;
  // A layer that other layers follow cannot follow another layer itself. The message names every
  // layer that follows it.
  for (int32_t M = 1; M <= 2; ++M)
    if (M != Layer && FBy[M - 1][Axis] == Layer) Joined += (Joined.empty() ? "" : ", ") + IntToStr(M);
  if (!Joined.empty())
    throw EZEFRIroveError("Layer " + IntToStr(Layer) + " is joined by other layers (" + Joined + ")");
  Field = Value;
  if (FChart != nullptr) {
    // The joined layer takes the destination's range on the joined axis and keeps its own range on
    // the other axis. Example: Layer 2, Axis 0, Value 1 takes X from layer 1's scale and Y from
    // layer 2's scale.
    const TScaleProps& X = FChart->ScalePropsX(Axis == 0 ? Value : Layer);
    const TScaleProps& Y = FChart->ScalePropsY(Axis == 1 ? Value : Layer);
    FChart->ForceRange(Layer, X.RangeLow(), Y.RangeLow(), X.RangeHigh(), Y.RangeHigh(), true,
                       false);
  }
  Changed();
}

void TJointLayers::Changed() {
  if (OnChange) OnChange(this);
}

// Copies all four entries and also takes the source's OnChange. Callers that need their own
// handler restore it afterwards, as TCustomRIrove::Assign does.
void TJointLayers::Assign(const TPersistent& Source) {
  if (const auto* S = dynamic_cast<const TJointLayers*>(&Source)) {
    std::copy(&S->FBy[0][0], &S->FBy[0][0] + 4, &FBy[0][0]);
    OnChange = S->OnChange;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// ---- Text labels --------------------------------------------------------------------------

TTextLabel& TCustomRIrove::TextLabels(int32_t Ix) {
  // Label indexes are 1-based, from 1 to 30; other values throw.
  if (Ix < 1 || Ix > 30)
    throw EZEFRIroveError(ComponentMessage(Name(), "invalid index into TextLabel array"));
  return *FTextLabels[static_cast<std::size_t>(Ix - 1)];
}

void TCustomRIrove::SetTextLabels(int32_t Ix, const TTextLabel& Value) {
  TTextLabel& L = TextLabels(Ix);
  const TNotifyEvent Handler = L.OnChange;
  // The handler is detached while Assign runs, so the single StyleChanged below is the only
  // update.
  L.OnChange = nullptr;
  L.Assign(Value);
  L.OnChange = Handler;
  StyleChanged(this);
}

int32_t TCustomRIrove::AddTextLabel(double PosX, double PosY, TColor TxtColor,
                                    const std::string& Txt, int32_t PropertyTemplate) {
  // A label in mode tlOff counts as free. Labels only hidden by HideAllTextLabels are still in
  // use. Returns the 1-based index taken, or 0 when all 30 are in use.
  for (int32_t I = 1; I <= 30; ++I)
    if (FTextLabels[static_cast<std::size_t>(I - 1)]->Mode() == tlOff) {
      SetTextLabel(I, PosX, PosY, TxtColor, Txt, PropertyTemplate);
      return I;
    }
  return 0;
}

void TCustomRIrove::SetTextLabel(int32_t Idx, double PosX, double PosY, TColor TxtColor,
                                 const std::string& Txt, int32_t PropertyTemplate) {
  if (Idx < 1 || Idx > 30) return;
  TTextLabel& L = *FTextLabels[static_cast<std::size_t>(Idx - 1)];
  // Painting is held off while the many setters run, then one StyleChanged updates the chart.
  const bool WasSuppressed = FSuppressPaint;
  FSuppressPaint = true;
  L.SetTxtLblPosX(PosX);
  L.SetTxtLblPosY(PosY);
  // A new label always goes to the currently active layer.
  L.SetTxtLblLayer(FActiveLayer);
  // A template index from 1 to 30 copies placement, shadow, colour and transparency from that
  // label, but not its font. A template that is off gives tlsimple, so the label always ends up in
  // use.
  if (PropertyTemplate >= 1 && PropertyTemplate <= 30) {
    const TTextLabel& T = *FTextLabels[static_cast<std::size_t>(PropertyTemplate - 1)];
    L.SetTxtLblScreenPos(T.AttachToData());
    L.SetTxtLblAlignment(T.Alignment());
    L.SetTxtLblShadowDx(T.ShadowDx());
    L.SetTxtLblShadowDy(T.ShadowDy());
    L.SetTxtLblColorShadow(T.ColorShadow());
    L.SetTxtLblColorBkg(T.ColorBkg());
    L.SetTxtLblColorBrd(T.ColorBorder());
    L.SetTxtLblTranspar(T.Transparent());
    L.SetTxtLblMode(T.Mode() == tlOff ? tlsimple : T.Mode());
  } else {
    L.SetTxtLblScreenPos(tlamBoth);
    L.SetTxtLblAlignment(taCenter);
    L.SetTxtLblShadowDx(0);
    L.SetTxtLblShadowDy(0);
    L.SetTxtLblColorShadow(0x808080);
    // Without a template, the label's background and border take the chart's own colours.
    L.SetTxtLblColorBkg(FChartColor);
    L.SetTxtLblColorBrd(FChartFrameColor);
    L.SetTxtLblTranspar(false);
    L.SetTxtLblMode(tlsimple);
  }
  L.SetTxtLblCaption(Txt);
  L.Font().SetColor(TxtColor);
  L.SetTxtLblVisible(true);
  FSuppressPaint = WasSuppressed;
  StyleChanged(this);
}

// Hiding keeps each label's mode, so hidden labels stay allocated and AddTextLabel does not reuse
// them.
void TCustomRIrove::HideAllTextLabels() {
  const bool WasSuppressed = FSuppressPaint;
  FSuppressPaint = true;
  for (auto& L : FTextLabels) L->SetTxtLblVisible(false);
  FSuppressPaint = WasSuppressed;
  RepaintNow();
}

// Setting every mode to tlOff frees all 30 labels for AddTextLabel. Captions and positions are
// left as they were.
void TCustomRIrove::ClearAllTextLabels() {
  const bool WasSuppressed = FSuppressPaint;
  FSuppressPaint = true;
  for (auto& L : FTextLabels) L->SetTxtLblMode(tlOff);
  FSuppressPaint = WasSuppressed;
  RepaintNow();
}

} // namespace zef
