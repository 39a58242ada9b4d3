// Chart files: the binary data and annotation files (a header record, the item records and
// the long texts), copying annotations between charts, and the text listing of items.
#include <cstring>
#include <memory>
#include <new>

#include "ZEF_rirove.h"
#include "rirove_internal.h"
#include "ZEF_stringl.h"
#include "ZEF_streams.h"
#include "rtl/files.h"
#include "rtl/numconv.h"
#include "rtl/streams.h"
#include "rtl/strings.h"

namespace zef {

namespace {

using rirove_internal::kMaxLongTexts;
// Length of both format tags, "[DATAFORMAT]" and "[ANNOFORMAT]", without a terminating null. The
// header stores the tag as a length byte followed by these 12 bytes.
constexpr std::size_t kTagLength = 12;
const char kDataFormat[] = "[DATAFORMAT]";
const char kAnnoFormat[] = "[ANNOFORMAT]";

// These two kinds use LWid as a long-text slot number instead of a line width. AddLongTextSlot
// renumbers LWid only for them.
bool IsTextKind(TrcItem K) { return K == tkText || K == tkTextOfs; }

// The header record: a cleared record carrying the format text and the two counts.
TrcChartItem HeaderRecord(const char* FormatTag, int32_t NumItems, int32_t NumTexts) {
  TrcChartItem H;
  H.FillColor = 0x00FFFFFF;
  H.ShadowColor = 0x00808080;
  H.HiLightColor = 0x00FFFFFF;
  // A negative LWid is part of what marks a header. HeaderMatches rejects a record whose tag fits
  // but whose LWid is zero or positive.
  H.LWid = -2;
  H.Layer = 1;
  // Text is length-prefixed: Text[0] holds the length and Text[1..12] the tag bytes, with no
  // terminator written.
  H.Text[0] = static_cast<uint8_t>(kTagLength);
  std::memcpy(&H.Text[1], FormatTag, kTagLength);
  // LoadStore reads these two counts back as N (the item records) and L (the long-text lines).
  H.Param1 = NumItems;
  H.Param2 = NumTexts;
  return H;
}

// All three conditions must hold. LoadStore also calls this with the other tag, to tell a data
// file from an annotation file.
bool HeaderMatches(const TrcChartItem& H, const char* FormatTag) {
  return H.Text[0] == kTagLength && std::memcmp(&H.Text[1], FormatTag, kTagLength) == 0 &&
         H.LWid < 0;
}

// One byte per UTF-16 code unit of Text: its low byte.
std::string LowBytesOfUtf16(const std::string& Text) {
  // Characters up to U+00FF come out as one byte that Latin1ToUtf8 turns back into the same
  // character on load. Characters above that keep only their low byte.
  std::string Out;
  Out.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size();) {
    // NextCodePoint must advance I, because the loop has no increment of its own.
    const char32_t C = NextCodePoint(Text, I);
    // Above the BMP a surrogate pair is formed and each half is cut to its low byte. For U+1F600,
    // V is 0xF600, giving 0xD83D → 0x3D and then 0xDE00 → 0x00.
    if (C > 0xFFFF) {
      const char32_t V = C - 0x10000;
      Out.push_back(static_cast<char>((0xD800 + (V >> 10)) & 0xFF));
      Out.push_back(static_cast<char>((0xDC00 + (V & 0x3FF)) & 0xFF));
    } else {
      Out.push_back(static_cast<char>(C & 0xFF));
    }
  }
  return Out;
}

} // namespace

// ---- Binary files -----------------------------------------------------------------------

void TCustomRIrove::SaveStore(const TStore& S, const std::string& FName, const char* FormatTag) {
  // A series goes out as the items it equals; records are written in batches, so a big
  // series needs no second copy in memory.
  int64_t Total = 0;
  // First pass: counts the records the file will hold. An item with series data counts its
  // ItemCount, a tkSeries item without data counts 0, and any other item counts 1.
  for (const TrcChartItem& It : S.Items) {
    const TSeriesData* D = S.SeriesOf(It);
    Total += D != nullptr ? static_cast<int64_t>(D->ItemCount(It)) : It.ItemKind == tkSeries ? 0 : 1;
  }
  // The header count is an int32. The check runs before the stream is opened, so an oversized
  // store throws without writing anything.
  if (Total > INT32_MAX)
    throw EZEFRIroveError("Chart file \"" + FName + "\": " + std::to_string(Total) +
                          " items are more than the format can count");
  TFileStream F(FName, fmCreate);
  constexpr std::size_t kBatch = 4096;
  std::vector<uint8_t> Buf;
  Buf.reserve(kChartItemSize * kBatch);
  // Put serialises one record into Buf and flushes Buf to the file once it holds kBatch records,
  // that is kChartItemSize*4096 bytes.
  const auto Put = [&](const TrcChartItem& It) {
    Buf.resize(Buf.size() + kChartItemSize);
    ChartItemToBytes(It, Buf.data() + Buf.size() - kChartItemSize);
    if (Buf.size() < kChartItemSize * kBatch) return;
    F.WriteBuffer(Buf.data(), static_cast<int64_t>(Buf.size()));
    Buf.clear();
  };
  // The header goes first and carries the total from the counting pass, which LoadStore later
  // trusts as N.
  Put(HeaderRecord(FormatTag, static_cast<int32_t>(Total), S.NumLongTexts));
  for (const TrcChartItem& It : S.Items) {
    if (It.ItemKind != tkSeries) {
      Put(It);
    } else if (const TSeriesData* D = S.SeriesOf(It)) {
      // A series item is replaced by its ItemAt records and is never written itself. One whose
      // data is gone writes nothing, matching its count of 0.
      for (std::size_t K = 0, N = D->ItemCount(It); K < N; ++K) Put(D->ItemAt(It, K));
    }
  }
  // Flushes the last partial batch, which may be empty.
  F.WriteBuffer(Buf.data(), static_cast<int64_t>(Buf.size()));
  // Long texts follow the records, one line per slot from 1 to NumLongTexts. LoadStore pairs them
  // with text items by order.
  for (int32_t I = 0; I < S.NumLongTexts; ++I)
    WriteLnStream(F, LowBytesOfUtf16(S.LongTexts[static_cast<std::size_t>(I)]));
}

void TCustomRIrove::SaveData(const std::string& FName) { SaveStore(*FData, FName, kDataFormat); }
void TCustomRIrove::SaveAnno(const std::string& FName) { SaveStore(FPriv->Annos, FName, kAnnoFormat); }

// A text item referring to a long text takes the next free slot, or keeps only its short
// text once all slots are in use.
void TCustomRIrove::AddLongTextSlot(TStore& S, TrcChartItem& It) {
  // A text item with LWid 0 has no long text. Other kinds return untouched because their LWid is a
  // real line width. Slots are 1-based: slot k lives at LongTexts[k-1]. For example, with
  // NumLongTexts 3 the item gets LWid 4.
  if (!IsTextKind(It.ItemKind) || It.LWid == 0) return;
  if (S.NumLongTexts < kMaxLongTexts) It.LWid = ++S.NumLongTexts;
  else It.LWid = 0;
}

// Records the message in FLastFileError and passes Result through, so callers can write return
// FileFailure(...). LoadStore uses -1 for read and count errors and -2 for a wrong header.
int32_t TCustomRIrove::FileFailure(int32_t Result, const std::string& FName,
                                   const std::string& Cause) {
  FLastFileError = "Chart file \"" + FName + "\": " + Cause;
  return Result;
}

// Everything is read and checked before the container is touched, so a failing load
// leaves the chart as it was. Counts that are negative or exceed what the file holds make
// the load fail; long-text lines missing at the end of the file are simply absent.
int32_t TCustomRIrove::LoadStore(TStore& S, const std::string& FName, const char* FormatTag,
                                 bool AppendIt, bool Counted) {
  // The tag is compared by content; any tag other than kDataFormat is handled as annotations.
  const bool IsData = std::strcmp(FormatTag, kDataFormat) == 0;
  const char* const Kind = IsData ? "chart data file" : "chart annotation file";
  std::vector<TrcChartItem> Items;
  std::vector<std::string> Lines;
  int32_t N = 0;
  try {
    std::unique_ptr<TFileStream> F;
    // The inner try separates a failed open. FileExists then decides whether to report a missing
    // file or the stream's own message.
    try {
      F = std::make_unique<TFileStream>(FName, fmOpenRead);
    } catch (const Exception& E) {
      const bool Missing = !FileExists(FName);
      return FileFailure(-1, FName, Missing ? "missing (no such file)" : E.Message());
    }
    // Size is read once and used both in the messages and to bound the item count below.
    const int64_t Size = F->Size();
    uint8_t Raw[kChartItemSize];
    if (F->Read(Raw, kChartItemSize) != static_cast<int64_t>(kChartItemSize))
      return FileFailure(-1, FName,
                         "truncated at byte " + std::to_string(Size) + ": a " + Kind +
                             " starts with a " + std::to_string(kChartItemSize) +
                             "-byte header record");
    const TrcChartItem H = ChartItemFromBytes(Raw);
    if (!HeaderMatches(H, FormatTag)) {
      // Wrong tag returns -2. The message says whether the file is the other kind of chart file or
      // neither.
      const bool Other = HeaderMatches(H, IsData ? kAnnoFormat : kDataFormat);
      return FileFailure(-2, FName,
                         Other ? std::string("not a ") + Kind + " (it is a chart " +
                                     (IsData ? "annotation" : "data") + " file)"
                               : std::string("not a ") + Kind + " (no " + FormatTag +
                                     " header record)");
    }
    // N lives outside the try so the bad_alloc message can quote it.
    N = H.Param1;
    const int32_t L = H.Param2;
    // Rest is the number of bytes after the header record.
    const int64_t Rest = Size - F->Position();
    if (N < 0 || L < 0)
      return FileFailure(-1, FName,
                         "invalid counts in the header: " + std::to_string(N) + " items and " +
                             std::to_string(L) + " long texts");
    // Computed in 64 bits so N up to INT32_MAX times the record size cannot overflow. For example,
    // if N is 10 but Rest holds only 9 records, Need exceeds Rest and the load fails before any
    // allocation.
    const int64_t Need = static_cast<int64_t>(N) * static_cast<int64_t>(kChartItemSize);
    if (Need > Rest)
      return FileFailure(-1, FName,
                         "truncated at byte " + std::to_string(Size) +
                             ", or its item count is too large: the header announces " +
                             std::to_string(N) + " items, which would end at byte " +
                             std::to_string(Need + static_cast<int64_t>(kChartItemSize)));
    // Only appending adds to the existing count; replacing starts from an empty store.
    if (AppendIt && static_cast<int64_t>(S.Count()) + N > INT32_MAX)
      return FileFailure(-1, FName,
                         "count too large: its " + std::to_string(N) + " items and the " +
                             std::to_string(S.Count()) + " in the chart exceed what a chart holds");
    // The check against Rest bounds this allocation by the file size; a bad_alloc is still caught
    // below.
    std::vector<uint8_t> Buf(static_cast<std::size_t>(N) * kChartItemSize);
    if (F->Read(Buf.data(), static_cast<int64_t>(Buf.size())) != static_cast<int64_t>(Buf.size()))
      return FileFailure(-1, FName, "truncated: the items could not be read in full");
    Items.reserve(static_cast<std::size_t>(N));
    for (int32_t I = 0; I < N; ++I)
      Items.push_back(ChartItemFromBytes(Buf.data() + kChartItemSize * static_cast<std::size_t>(I)));
    // Every complete line costs at least its two line-end bytes, which bounds the loop.
    for (int32_t I = 0; I < L; ++I) {
      bool Eof = false;
      std::string Line = ReadLnStream(*F, Eof, 4);
      // Reaching the end stops the loop, so fewer than L lines are accepted.
      if (Eof) break;
      // Lines beyond kMaxLongTexts are still consumed but dropped.
      if (Lines.size() < static_cast<std::size_t>(kMaxLongTexts))
        Lines.push_back(Latin1ToUtf8(Line));
    }
  } catch (const Exception& E) {
    return FileFailure(-1, FName, E.Message());
  } catch (const std::bad_alloc&) {
    return FileFailure(-1, FName, "not enough memory for its " + std::to_string(N) + " items");
  }
  // The error is cleared only after everything is read, and before the container changes.
  FLastFileError.clear();

  // Appending adds to the container in place, so that loading many files one after the
  // other does not copy the records already held. Only the room is asked for before the
  // container changes.
  TStore Fresh;
  Fresh.NextSeriesId = S.NextSeriesId;  // ids of series gone with the old items stay unused
  // Replacing builds into Fresh and swaps it in at the end. Appending writes straight into S.
  TStore& Into = AppendIt ? S : Fresh;
  Into.PrepareAppend(Items.size(), AppendIt);
  const int32_t Base = Into.NumLongTexts;
  for (TrcChartItem& It : Items) {
    AddLongTextSlot(Into, It);
    // Kind counts are kept only for data. The bound keeps an unknown kind from indexing past
    // KindCount.
    if (Counted && It.ItemKind < kNumItemKinds) ++Into.KindCount[It.ItemKind];
    Into.Items.push_back(It);
  }
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    const int64_t Slot = Base + static_cast<int64_t>(I) + 1;
    // A slot past kMaxLongTexts is dropped, just as AddLongTextSlot gives its item LWid 0.
    if (Slot <= kMaxLongTexts) Into.LongTexts[static_cast<std::size_t>(Slot - 1)] = Lines[I];
  }
  // S takes the new store; the old items leave with Fresh at the end of scope.
  if (!AppendIt) std::swap(S, Fresh);
  // Invalidated, not drawn: the form paints the chart once on the loop's next pass, so that
  // loading many files one after the other costs one picture, not one per file. Charts
  // showing the same data follow by their repaint rule.
  Invalidate();
  // Only data is shared between charts here. Sharers repaint only when they auto-redraw or are
  // being designed.
  if (IsData)
    ForEachSharer([](TCustomRIrove& C) {
      if (C.FAutoRedraw || C.Designing()) C.Invalidate();
    });
  // Returns the number of items read from this file, not the store's total. 0 means an empty file,
  // and negative values mean failure.
  return static_cast<int32_t>(Items.size());
}

int32_t TCustomRIrove::LoadData(const std::string& FName, bool AppendIt) {
  return LoadStore(*FData, FName, kDataFormat, AppendIt, true);
}

// Annotations keep no KindCount, so Counted is false.
int32_t TCustomRIrove::LoadAnno(const std::string& FName, bool AppendIt) {
  return LoadStore(FPriv->Annos, FName, kAnnoFormat, AppendIt, false);
}

// ---- Copying annotations ------------------------------------------------------------------

void TCustomRIrove::CopyAnnoFrom(const TCustomRIrove& SrcChart,
                                 const std::vector<uint8_t>& ClassFilter, bool AppendIt) {
  // Src may be this chart's own annotation store.
  const TStore& Src = SrcChart.FPriv->Annos;
  std::vector<TrcChartItem> Taken;
  // An empty filter takes every item; otherwise only items whose ItemClass appears in it. Taken is
  // a copy, so later changes to the store cannot disturb it.
  for (const TrcChartItem& It : Src.Items)
    if (ClassFilter.empty() ||
        std::find(ClassFilter.begin(), ClassFilter.end(), It.ItemClass) != ClassFilter.end())
      Taken.push_back(It);
  // Appended in place as LoadStore does, unless the chart copies from itself: then the
  // long texts are read from a copy that the new slots cannot overwrite.
  const bool InPlace = AppendIt && &SrcChart != this;
  TStore Fresh;
  if (AppendIt && !InPlace) Fresh = FPriv->Annos;
  TStore& Into = InPlace ? FPriv->Annos : Fresh;
  Into.PrepareAppend(Taken.size(), AppendIt);
  for (TrcChartItem It : Taken) {
    // The source slot is kept before AddLongTextSlot renumbers LWid.
    const int32_t SrcSlot = It.LWid;
    AddLongTextSlot(Into, It);
    // The text is copied from the source slot into the newly assigned one. A source slot outside
    // 1..kMaxLongTexts gives an empty text.
    if (It.LWid != 0)
      Into.LongTexts[static_cast<std::size_t>(It.LWid - 1)] =
          SrcSlot >= 1 && SrcSlot <= kMaxLongTexts
              ? Src.LongTexts[static_cast<std::size_t>(SrcSlot - 1)]
              : std::string();
    Into.Items.push_back(It);
  }
  // Both the self-append and the replace cases end by swapping Fresh in.
  if (!InPlace) std::swap(FPriv->Annos, Fresh);
  // Only this chart is invalidated; sharers are not told, unlike with data loads.
  Invalidate();
}

// ---- Listing ------------------------------------------------------------------------------

namespace {

std::string Num(double v, int32_t Digits) { return Trim(SigDigStr(v, 10, Digits)); }
// Every coordinate in the listing uses five significant digits.
std::string N(double v) { return Num(v, 5); }

// The output has a fixed width, upper-case digits and leading zeros, and drops digits that don't
// fit. For example, Hex(0x808080, 8) gives "00808080" and Hex(0x1FF, 2) gives "FF".
std::string Hex(uint32_t v, int Digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string Out(static_cast<std::size_t>(Digits), '0');
  for (int I = Digits - 1; I >= 0; --I, v >>= 4) Out[static_cast<std::size_t>(I)] = kDigits[v & 15];
  return Out;
}

std::string D(int64_t v) { return std::to_string(v); }
std::string Pair(double a, double b) { return "[" + N(a) + "/" + N(b) + "]"; }

const char* KindName(TrcItem K) {
  switch (K) {
  case tkMarkAt: return "tkMarkAt";
  case tkLine: return "tkLine";
  case tkLineto: return "tkLineTo";
  case tkRect: return "tkRect";
  case tkRectFrame: return "tkRectFrame";
  case tk3DBar: return "tk3DBar";
  case tkText: return "tkText";
  case tkMoveTo: return "tkMoveTo";
  case tkEllipse: return "tkEllipse";
  case tkMoveRelPix: return "tkMoveRelPix";
  case tkLineRelPix: return "tkLineRelPix";
  case tkArrow: return "tkArrow";
  case tkDoubleArrow: return "tkDoubleArrow";
  case tkTextOfs: return "tkTextOfs";
  case tkRectRelPix: return "tkRectRelPix";
  case tkMarkEBar: return "tkMarkEBar";
  case tkLineOffs: return "tkLineOffs";
  case tkArc: return "tkArc";
  case tkLineRelPixOrig: return "tkLineRelPixOrig";
  case tkCursorVert: return "tkCursorVert";
  case tkCursorHoriz: return "tkCursorHoriz";
  case tkSeries: return "tkSeries";
  // An unknown kind lists as "elemtype: " followed by nothing.
  default: return "";
  }
}

void TextParts(const TrcChartItem& It, std::vector<std::string>& P) {
  std::string T = "     text: \"" + ReduceStringToAZ09(ChartItemText(It)) + "\"";
  // A positive LWid means the item has a long text, and only its short text is listed.
  if (It.LWid > 0) T += " (abbrev.)";
  P.push_back(T);
  P.push_back("     size: " + D(It.Param1));
  P.push_back("    align: " + D(It.Param3));
}

// The kind-specific parts.
void DetailParts(const TrcChartItem& It, std::vector<std::string>& P) {
  // Labels are padded to ten characters so the colons line up. These three parts are added only by
  // the kinds that use them.
  const std::string LW = "linewidth: " + D(It.LWid);
  const std::string Fill = "fillcolor: " + Hex(It.FillColor, 8);
  const std::string Transp = "  transp.: " + BoolToStr(It.Transp, 0);
  switch (It.ItemKind) {
  case tkMarkAt: P.push_back(" marktype: " + D(It.Param3)); break;
  case tkLine: P.insert(P.end(), {LW, " endpoint: " + Pair(It.x2, It.y2)}); break;
  case tkRect: P.insert(P.end(), {LW, "   corner: " + Pair(It.x2, It.y2), Fill, Transp}); break;
  case tkRectFrame: {
    P.insert(P.end(), {LW, "   corner: " + Pair(It.x2, It.y2), Fill});
    static const char* const kFrames[] = {"rbLowered", "rbRaised", "rbEmbossed", "rbEngraved"};
    // A frame style outside this range gets no frametype line.
    if (It.FrameStyle >= fsLowered && It.FrameStyle <= fsEngraved)
      P.push_back(std::string("frametype: ") + kFrames[It.FrameStyle - fsLowered]);
    P.push_back("shadowcol: " + Hex(It.ShadowColor, 8));
    P.push_back("hilitecol: " + Hex(It.HiLightColor, 8));
    break;
  }
  case tk3DBar:
    P.insert(P.end(), {LW, " endpoint: " + Pair(It.x2, It.y2), Fill, "    depth: " + D(It.Param2),
                       "    angle: " + D(It.Param1)});
    break;
  case tkText: TextParts(It, P); break;
  case tkEllipse:
    P.insert(P.end(), {LW, " halfaxes: " + N(It.x2) + " " + N(It.y2), Fill, Transp});
    break;
  case tkArrow:
  case tkDoubleArrow:
    P.insert(P.end(), {LW, "    arrow: " + Pair(It.x2, It.y2), Fill, Transp,
                       " headsize: " + D(It.Param1)});
    break;
  case tkTextOfs:
    TextParts(It, P);
    P.push_back(" offset x: '" + Num(It.x2, 0) + "'");
    P.push_back(" offset y: '" + Num(It.y2, 0) + "'");
    break;
  case tkRectRelPix:
    P.insert(P.end(), {LW, "    dx/dy: " + D(It.Param1) + "/" + D(It.Param2), Fill, Transp});
    break;
  case tkMarkEBar:
    P.insert(P.end(), {LW, "   errors: " + Pair(It.x2, It.y2), " marktype: " + D(It.Param3),
                       "direction: " + D(It.Param1)});
    break;
  case tkLineOffs:
    P.insert(P.end(), {LW, " endpoint: " + Pair(It.x2, It.y2),
                       "   offset: " + Pair(It.Param1, It.Param2)});
    break;
  case tkArc:
    P.insert(P.end(), {LW, " halfaxes: " + N(It.x2) + " " + N(It.y2),
                       "   angles: " + Num(It.Param1 / 1e8, 8) + " " + Num(It.Param2 / 1e8, 8)});
    break;
  case tkLineRelPixOrig:
    P.insert(P.end(), {LW, "    dx/dy: " + Num(It.x2, 0) + "/" + Num(It.y2, 0)});
    break;
  case tkSeries:
    P.insert(P.end(), {LW, "   series: " + D(It.Param1), "     draws: " + D(It.Param2),
                       " marktype: " + D(It.Param3)});
    break;
  // tkLineto, tkMoveTo, tkMoveRelPix, tkLineRelPix and both cursors add no detail lines.
  default: break;
  }
}

} // namespace

// Flags bits: 1 kind, 2 position and endpoint, 4 colour and pen style, 8 tag, 16 class. -1 sets
// all of them and adds DetailParts. Parts are joined with CRLF; for example, Flags 1 on a line
// item gives "elemtype: tkLine".
std::string ItemDescription(const TrcChartItem& Item, int32_t Flags) {
  std::vector<std::string> P;
  if (Flags & 1) P.push_back(std::string("elemtype: ") + KindName(Item.ItemKind));
  if (Flags & 2) {
    std::string Pos;
    if (Item.ItemKind == tkCursorVert) Pos = " position: [" + N(Item.x) + "]";
    else if (Item.ItemKind == tkCursorHoriz) Pos = " position: [" + N(Item.y) + "]";
    else if (Item.ItemKind == tkEllipse) Pos = "   center: " + Pair(Item.x, Item.y);
    else Pos = " startpnt: " + Pair(Item.x, Item.y);
    // Both modes whose main axes are in screen coordinates are marked.
    if (Item.CoordMode == cmAllScreen || Item.CoordMode == cmScreenMainWorldSec)
      Pos += " (screen coords)";
    P.push_back(Pos);
    P.push_back(" endpoint: " + Pair(Item.x2, Item.y2));
  }
  if (Flags & 8) P.push_back("      tag: " + Hex(static_cast<uint32_t>(Item.Tag), 8));
  if (Flags & 4) {
    P.push_back("    color: " + Hex(Item.Color, 8));
    P.push_back(" penstyle: " + Hex(Item.PenStyle, 2));
  }
  if (Flags & 16) P.push_back(" classnum: " + D(Item.ItemClass));
  if (Flags == -1) DetailParts(Item, P);
  // Without the kind line, the text starts with a CRLF.
  std::string Out = (Flags & 1) ? std::string() : std::string("\r\n");
  for (std::size_t I = 0; I < P.size(); ++I) {
    if (I > 0) Out += "\r\n";
    Out += P[I];
  }
  return Out;
}

// Lists data items only, as stored: a series appears as its one tkSeries entry, not expanded.
// Items are numbered from 0.
bool TCustomRIrove::SaveDataASC(const std::string& FName) {
  std::string Text;
  for (int32_t I = 0; I < FData->Count(); ++I)
    Text += "\r\n------ item " + D(I) + " ------\r\n  " +
            ItemDescription(FData->Items[static_cast<std::size_t>(I)], -1) + "\r\n";
  // The text is converted to Latin-1 before writing, like the long texts in the binary files.
  const std::string Bytes = Utf8ToLatin1(Text);
  try {
    TFileStream F(FName, fmCreate);
    F.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  } catch (const Exception& E) {
    FLastFileError = "Cannot write the item listing \"" + FName + "\": " + E.Message();
    return false;
  }
  FLastFileError.clear();
  return true;
}

} // namespace zef
