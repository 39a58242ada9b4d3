// TFeatMatProps and TFeatureMatrix: typed feature values, name generation and the
// feature-matrix text file.
#include "ZEF_dstruct.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "ZEF_stringl.h"
#include "rtl/datetime.h"
#include "rtl/files.h"
#include "rtl/numconv.h"
#include "rtl/strings.h"

namespace zef {

// Position k names the feature kind with value k: saving indexes the array with a kind and loading
// turns a matching position back into one, so the order follows the enumeration.
const std::array<const char*, 5> FeatKindNames = {"fkUndefined", "fkInteger", "fkDouble",
                                                  "fkString", "fkTriState"};

namespace {

// The most cells (features x objects) and features a file may hold. Save refuses larger
// matrices, so that every file written can be read back; empty cells are not written, so a
// small file may ask for all of them (16,777,216 empty texts take 512 MiB).
constexpr int64_t MaxFileCells = int64_t{1} << 24;
// Both limits are checked on save and again when a file's block header is read.
constexpr int32_t MaxFileFeatures = 1 << 16;
// The widest field a name placeholder may ask for.
constexpr int32_t MaxPlaceholderWidth = 255;

bool IsDigitChar(char C) { return C >= '0' && C <= '9'; }

// The length of the floating-point number at the start of S (0 when there is none): blanks,
// sign, digits with one optional point, and an exponent whose magnitude is at most 4200.
// ExpTooLarge tells a number rejected only for its exponent.
std::size_t FloatPrefix(std::string_view S, bool& ExpTooLarge) {
  ExpTooLarge = false;
  // Example: " -1.5e3x" gives 7, stopping at x; "1e" gives 1, since an 'e' without digits is not
  // part of the number; "." and "+" give 0.
  std::size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) ++i;
  std::size_t Digits = 0;
  while (i < S.size() && IsDigitChar(S[i])) ++i, ++Digits;
  if (i < S.size() && S[i] == '.') {
    ++i;
    while (i < S.size() && IsDigitChar(S[i])) ++i, ++Digits;
  }
  if (Digits == 0) return 0;
  if (i < S.size() && (S[i] == 'e' || S[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < S.size() && (S[j] == '+' || S[j] == '-')) ++j;
    int32_t Exp = 0;
    std::size_t ExpDigits = 0;
    while (j < S.size() && IsDigitChar(S[j])) {
      // The exponent is capped at 100000 while accumulating, so a long run of digits cannot
      // overflow and still counts as too large.
      Exp = std::min(Exp * 10 + (S[j] - '0'), 100000);
      ++j, ++ExpDigits;
    }
    if (ExpDigits > 0) {
      if (Exp > 4200) {
        ExpTooLarge = true;
        return 0;
      }
      i = j;
    }
  }
  return i;
}

// Reads a decimal integer (blanks, sign, at least one digit) from Pos (1-based).
bool ReadInt(std::string_view S, std::size_t& Pos, int32_t& Value) {
  // Pos is 1-based as ScanDecimal takes it. ScanDecimal is called only once a digit is known to
  // follow the blanks and sign, so text without a number returns false with Value and Pos
  // untouched.
  std::size_t i = Pos - 1;
  while (i < S.size() && (S[i] == ' ' || S[i] == '\t')) ++i;
  std::size_t j = i;
  if (j < S.size() && (S[j] == '+' || S[j] == '-')) ++j;
  if (j >= S.size() || !IsDigitChar(S[j])) return false;
  Value = ScanDecimal(S, Pos);
  return true;
}

// The text after the word that starts at the first non-blank from index I (0-based), with
// the word itself in Word.
std::string_view NextWord(std::string_view S, std::size_t& I) {
  while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) ++I;
  const std::size_t Start = I;
  while (I < S.size() && S[I] != ' ' && S[I] != '\t') ++I;
  return S.substr(Start, I - Start);
}

// Formats a running number for a name placeholder. A positive p right-aligns in p characters with
// blanks and keeps only the last p digits: 123 with 5 gives "  123", 12345 with 3 gives "345". A
// negative p pads the magnitude with zeros to -p digits and puts the sign in front: 7 with -3
// gives "007", -7 gives "-007". A p of 0 writes the plain number.
std::string FormatRunning(int64_t n, int32_t p) {
  p = std::clamp(p, -MaxPlaceholderWidth, MaxPlaceholderWidth);
  if (p < 0) {
    std::string Digits = std::to_string(n < 0 ? -n : n);
    const std::size_t W = static_cast<std::size_t>(-p);
    if (Digits.size() > W)
      Digits.erase(0, Digits.size() - W);
    else
      Digits.insert(0, W - Digits.size(), '0');
    return (n < 0 ? "-" : "") + Digits;
  }
  std::string S = std::to_string(n);
  const std::size_t W = static_cast<std::size_t>(p);
  if (p == 0) return S;
  if (S.size() > W) return S.substr(S.size() - W);
  return std::string(W - S.size(), ' ') + S;
}

} // namespace

// An optional sign followed by at least one digit and nothing else: "-12" passes, while "-", "+-1"
// and " 1" fail.
bool IsValidFeatIntText(std::string_view S) {
  if (S.empty()) return false;
  if (S.size() == 1) return IsDigitChar(S[0]);
  if (!IsDigitChar(S[0]) && S[0] != '+' && S[0] != '-') return false;
  return std::all_of(S.begin() + 1, S.end(), IsDigitChar);
}

// Only the start must be a number, so trailing text is allowed: "2.5kg" passes, "kg" does not.
bool IsValidFeatFloatText(std::string_view S) {
  bool TooLarge;
  return FloatPrefix(S, TooLarge) > 0;
}

// ---- TFeatMatProps --------------------------------------------------------------------------

TFeatMatProps::TFeatMatProps(TComponent* AOwner) : TComponent(AOwner) {}

void TFeatMatProps::Clear() {
  FeatNum = 0;
  FeatName = "undefined";
  FeatKind = fkUndefined;
  Comment.clear();
  PresetValues.clear();
  Sorted = false;
  GUIElem = nullptr;
}

// The GUIElem pointer is copied as it is, so both objects then refer to the same element.
void TFeatMatProps::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TFeatMatProps*>(&Source);
  if (S == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  FeatNum = S->FeatNum;
  FeatName = S->FeatName;
  FeatKind = S->FeatKind;
  Comment = S->Comment;
  PresetValues = S->PresetValues;
  Sorted = S->Sorted;
  GUIElem = S->GUIElem;
}

// ---- TFeatureMatrix::TColumn ----------------------------------------------------------------

void TFeatureMatrix::TColumn::insert(std::size_t I, std::string Value) {
  const std::size_t N = size();
  if (I >= N / 2) {
    FBuf.insert(FBuf.begin() + Offset() + static_cast<std::ptrdiff_t>(I), std::move(Value));
    return;
  }
  if (FFront == 0) {
    // A gap as long as the values: each value moves once per doubling of the column.
    std::vector<std::string> Buf(2 * N);
    std::move(FBuf.begin(), FBuf.end(), Buf.begin() + static_cast<std::ptrdiff_t>(N));
    FBuf.swap(Buf);
    FFront = N;
  }
  std::move(begin(), begin() + static_cast<std::ptrdiff_t>(I), begin() - 1);
  --FFront;
  (*this)[I] = std::move(Value);
}

void TFeatureMatrix::TColumn::erase(std::size_t I) {
  if (I >= size() / 2) {
    FBuf.erase(FBuf.begin() + Offset() + static_cast<std::ptrdiff_t>(I));
    return;
  }
  std::move_backward(begin(), begin() + static_cast<std::ptrdiff_t>(I),
                     begin() + static_cast<std::ptrdiff_t>(I) + 1);
  FBuf[FFront] = std::string();
  ++FFront;
  // A gap much longer than the values goes, so that memory stays within a small factor of
  // them; the slack keeps alternating inserts and removals from moving the column each time.
  if (FFront > 2 * size() + 16) {
    FBuf.erase(FBuf.begin(), begin());
    FFront = 0;
  }
}

// ---- TFeatureMatrix -------------------------------------------------------------------------

TFeatureMatrix::TFeatureMatrix(TComponent* AOwner) : TComponent(AOwner) {}

TFeatureMatrix::~TFeatureMatrix() = default;

// SetFeatType, RenumberFeatures and GenerateFeatNames change only properties and raise no event.
void TFeatureMatrix::Changed() {
  if (OnChange) OnChange(this);
}

// Always throws, so code after a Fail call never runs; CheckText's fkUndefined case relies on that
// in place of a break.
void TFeatureMatrix::Fail(const std::string& Text) const {
  throw EZEFDStructError(ComponentMessage(Name(), Text));
}

// Empties properties, cells and the object count, then raises one event.
void TFeatureMatrix::Clear() {
  FProps.clear();
  FValues.clear();
  FNObjects = 0;
  Changed();
}

void TFeatureMatrix::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TFeatureMatrix*>(&Source);
  if (S == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (S == this) return;
  // Each property object is copied into a new one owned by this matrix, and the whole list is
  // built before it replaces the old one; a matrix assigned to itself is left alone.
  std::vector<std::unique_ptr<TFeatMatProps>> Props;
  for (const auto& P : S->FProps) {
    Props.push_back(std::make_unique<TFeatMatProps>(nullptr));
    Props.back()->Assign(*P);
  }
  FProps = std::move(Props);
  FValues = S->FValues;
  FNObjects = S->FNObjects;
  OnChange = S->OnChange;
}

void TFeatureMatrix::ResizeValues(int32_t NFeats, int32_t NObjs) {
  const std::size_t OldF = FValues.size();
  const std::size_t OldO = static_cast<std::size_t>(FNObjects);
  const std::size_t Fs = static_cast<std::size_t>(NFeats);
  const std::size_t Os = static_cast<std::size_t>(NObjs);
  // Growing comes first: a failure there is undone by shrinking back, which cannot fail.
  // Only what changes is touched, so that adding one feature or one object at a time stays
  // linear.
  try {
    // New columns start with the old object count of empty texts; the loop below then grows every
    // column, new ones included, to the new count.
    if (Fs > OldF) FValues.resize(Fs, TColumn(OldO));
    if (Os > OldO)
      for (auto& Column : FValues) Column.resize(Os);
    while (FProps.size() < Fs) FProps.push_back(std::make_unique<TFeatMatProps>(nullptr));
  } catch (...) {
    // Undoes only the growing steps, which brings every column and the property list back to their
    // old sizes.
    FValues.resize(OldF);
    if (Os > OldO)
      for (auto& Column : FValues) Column.resize(OldO);
    FProps.resize(OldF);
    throw;
  }
  if (Fs < OldF) FValues.resize(Fs);
  if (Os < OldO)
    for (auto& Column : FValues) Column.resize(Os);
  // Cuts the property list to the feature count; on growth the loop above already made it that
  // long.
  FProps.resize(Fs);
  FNObjects = NObjs;
}

bool TFeatureMatrix::Resize(int32_t NFeats, int32_t NObjs) {
  try {
    // Negative counts become 0. Running out of memory returns false with the matrix unchanged,
    // thanks to the undo in ResizeValues; other exceptions pass through. The change event fires
    // only on success.
    ResizeValues(std::max(NFeats, 0), std::max(NObjs, 0));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  Changed();
  return true;
}

void TFeatureMatrix::SetNFeatures(int32_t Value) {
  // The setters turn a failed Resize into the component's error.
  if (!Resize(Value, FNObjects)) Fail("not enough memory on heap");
}

void TFeatureMatrix::SetNObjects(int32_t Value) {
  if (!Resize(NFeatures(), Value)) Fail("not enough memory on heap");
}

std::string TFeatureMatrix::KindDefault(int32_t fix) const {
  // Integer and double cells default to "0", all others to empty text; fix is 1-based and not
  // checked here.
  const TFeatKind K = FProps[fix - 1]->FeatKind;
  return K == fkInteger || K == fkDouble ? "0" : "";
}

void TFeatureMatrix::ResetToDefault() {
  // Fires a change event once per object, after that object's cells were reset.
  for (int32_t o = 1; o <= FNObjects; ++o) {
    for (int32_t f = 1; f <= NFeatures(); ++f) Cell(f, o) = KindDefault(f);
    Changed();
  }
}

TFeatMatProps* TFeatureMatrix::GetFeatProps(int32_t fix) {
  // For an index out of range a fresh default object with no owner is returned; the matrix keeps
  // no reference to it.
  if (InFeat(fix)) return FProps[fix - 1].get();
  return new TFeatMatProps(nullptr);
}

void TFeatureMatrix::SetFeatProps(int32_t fix, std::unique_ptr<TFeatMatProps> Props) {
  // Takes ownership of Props and destroys the object it replaces; null or an index out of range
  // leaves everything as it was.
  if (!InFeat(fix) || !Props) return;
  FProps[fix - 1] = std::move(Props);
  Changed();
}

int64_t TFeatureMatrix::GetFeatValInt(int32_t fix, int32_t obj) const {
  // Cells outside the matrix read as 0. The feature kind is not checked: any cell whose text
  // passes the strict digit test and converts gives its value, and any other text throws.
  if (!InCell(fix, obj)) return 0;
  int64_t V = 0;
  if (!IsValidFeatIntText(Cell(fix, obj)) || !TryStrToInt64(Cell(fix, obj), V))
    Fail("feature is not an integer");
  return V;
}

void TFeatureMatrix::SetFeatValint(int32_t fix, int32_t obj, int64_t FeatVal) {
  if (!InCell(fix, obj)) return;
  // Allowed for integer, double and string features; the number is stored as its decimal text.
  const TFeatKind K = FProps[fix - 1]->FeatKind;
  if (K == fkUndefined || K == fkTriState) Fail("feature is not of numeric or string type");
  Cell(fix, obj) = std::to_string(FeatVal);
  Changed();
}

double TFeatureMatrix::GetFeatValDouble(int32_t fix, int32_t obj) const {
  if (!InCell(fix, obj)) return 0;
  const std::string& S = Cell(fix, obj);
  bool TooLarge;
  // Only the numeric prefix counts, so "2.5kg" gives 2.5; an exponent above 4200 counts as no
  // number and throws. A converted value beyond the double range is clamped to plus or minus
  // DBL_MAX.
  const std::size_t L = FloatPrefix(S, TooLarge);
  long double V = 0;
  if (L == 0 || !TryStrToFloat(std::string_view(S).substr(0, L), V))
    Fail("feature is not a floating point number");
  return static_cast<double>(std::clamp<long double>(V, -DBL_MAX, DBL_MAX));
}

void TFeatureMatrix::SetFeatValDouble(int32_t fix, int32_t obj, double FeatVal) {
  if (!InCell(fix, obj)) return;
  // Allowed for double and string features; the text comes from FloatToStr.
  const TFeatKind K = FProps[fix - 1]->FeatKind;
  if (K != fkDouble && K != fkString) Fail("feature is not a floating point or string type");
  Cell(fix, obj) = FloatToStr(FeatVal);
  Changed();
}

TTriState TFeatureMatrix::GetFeatValTriState(int32_t fix, int32_t obj) const {
  if (!InCell(fix, obj)) return tsUndefined;
  // Cells outside read tsUndefined. "true" and "false" in any case, and empty text, go on to
  // StrToTriState; anything else throws.
  const std::string L = LowerCase(Cell(fix, obj));
  if (!L.empty() && L != "true" && L != "false") Fail("feature is not a tri-state value");
  return StrToTriState(L);
}

void TFeatureMatrix::SetFeatValTriState(int32_t fix, int32_t obj, TTriState FeatVal) {
  if (!InCell(fix, obj)) return;
  // Allowed for tri-state and string features.
  const TFeatKind K = FProps[fix - 1]->FeatKind;
  if (K != fkTriState && K != fkString) Fail("feature is not a tri-state or string type");
  Cell(fix, obj) = TriStateToStr(FeatVal, 0);
  Changed();
}

std::string TFeatureMatrix::GetFeatValStr(int32_t fix, int32_t obj) const {
  if (!InCell(fix, obj)) return {};
  // Returns the raw text of any defined kind; an undefined feature throws even when its cell holds
  // text.
  if (FProps[fix - 1]->FeatKind == fkUndefined)
    Fail("feature " + std::to_string(fix) + " is undefined");
  return Cell(fix, obj);
}

void TFeatureMatrix::CheckText(int32_t fix, const std::string& FeatVal,
                               bool AllowEmptyNumber) const {
  // Throws unless the text suits the feature's kind. AllowEmptyNumber lets integer and double
  // cells be empty: SetFeatValStr passes true, the text Fill passes false. Tri-state text may
  // always be empty, and string features take anything.
  const bool EmptyOk = FeatVal.empty() && AllowEmptyNumber;
  switch (FProps[fix - 1]->FeatKind) {
  case fkUndefined: Fail("feature " + std::to_string(fix) + " is undefined");
  case fkInteger:
    if (!EmptyOk && !IsValidFeatIntText(FeatVal))
      Fail("feature value \"" + FeatVal + "\" is not a valid integer number");
    break;
  case fkDouble:
    if (!EmptyOk && !IsValidFeatFloatText(FeatVal))
      Fail("feature value \"" + FeatVal + "\" is not a valid floating point number");
    break;
  case fkTriState: {
    const std::string L = LowerCase(FeatVal);
    if (!L.empty() && L != "true" && L != "false")
      Fail("feature value \"" + FeatVal + "\" is not a valid tri-state value");
    break;
  }
  case fkString: break;
  }
}

void TFeatureMatrix::SetFeatValStr(int32_t fix, int32_t obj, const std::string& FeatVal) {
  if (!InCell(fix, obj)) return;
  CheckText(fix, FeatVal, true);
  Cell(fix, obj) = FeatVal;
  Changed();
}

bool TFeatureMatrix::Fill(int32_t fix, const std::string& FeatVal) {
  if (!InFeat(fix)) return false;
  // Checks the text once, then writes it into every object of the feature. Returns false only for
  // a feature index out of range.
  CheckText(fix, FeatVal, false);
  std::fill(FValues[fix - 1].begin(), FValues[fix - 1].end(), FeatVal);
  Changed();
  return true;
}

bool TFeatureMatrix::Fill(int32_t fix, int64_t FeatVal) {
  if (!InFeat(fix)) return false;
  // The typed Fills demand the exact kind, stricter than the single-cell setters: filling with an
  // integer fails on a string feature that SetFeatValint would accept.
  if (FProps[fix - 1]->FeatKind != fkInteger)
    Fail("feature " + std::to_string(fix) + " is not an integer number");
  std::fill(FValues[fix - 1].begin(), FValues[fix - 1].end(), std::to_string(FeatVal));
  Changed();
  return true;
}

bool TFeatureMatrix::Fill(int32_t fix, double FeatVal) {
  if (!InFeat(fix)) return false;
  if (FProps[fix - 1]->FeatKind != fkDouble)
    Fail("feature " + std::to_string(fix) + " is not floating point number");
  std::fill(FValues[fix - 1].begin(), FValues[fix - 1].end(), FloatToStr(FeatVal));
  Changed();
  return true;
}

bool TFeatureMatrix::Fill(int32_t fix, TTriState FeatVal) {
  if (!InFeat(fix)) return false;
  if (FProps[fix - 1]->FeatKind != fkTriState)
    Fail("feature " + std::to_string(fix) + " is not a tri-state value");
  std::fill(FValues[fix - 1].begin(), FValues[fix - 1].end(), TriStateToStr(FeatVal, 0));
  Changed();
  return true;
}

void TFeatureMatrix::InsertObject(int32_t obj) {
  // The new object goes before obj, so obj must name an existing object: obj = 2 moves old object
  // 2 to 3. Appending goes through SetNObjects. Each new cell holds its feature's kind default.
  if (obj < 1 || obj > FNObjects) return;
  for (int32_t f = 1; f <= NFeatures(); ++f)
    FValues[f - 1].insert(static_cast<std::size_t>(obj - 1), KindDefault(f));
  ++FNObjects;
  Changed();
}

void TFeatureMatrix::RemoveObject(int32_t obj) {
  if (obj < 1 || obj > FNObjects) return;
  // Each column drops the object's cell, and later objects move up by one.
  for (auto& Column : FValues) Column.erase(static_cast<std::size_t>(obj - 1));
  --FNObjects;
  Changed();
}

void TFeatureMatrix::InsertFeature(int32_t feat) {
  // feat may be one past the last feature, which appends. The new feature has default properties
  // and an empty cell for each object.
  if (feat < 1 || feat > NFeatures() + 1) return;
  FProps.insert(FProps.begin() + (feat - 1), std::make_unique<TFeatMatProps>(nullptr));
  FValues.insert(FValues.begin() + (feat - 1), TColumn(static_cast<std::size_t>(FNObjects)));
  Changed();
}

void TFeatureMatrix::RemoveFeature(int32_t feat) {
  if (!InFeat(feat)) return;
  FProps.erase(FProps.begin() + (feat - 1));
  FValues.erase(FValues.begin() + (feat - 1));
  Changed();
}

void TFeatureMatrix::ClearObject(int32_t obj) {
  if (obj < 1 || obj > FNObjects) return;
  // Resets one object's cells to their kind defaults; ClearFeature below does the same for all
  // cells of one feature.
  for (int32_t f = 1; f <= NFeatures(); ++f) Cell(f, obj) = KindDefault(f);
  Changed();
}

void TFeatureMatrix::ClearFeature(int32_t feat) {
  if (!InFeat(feat)) return;
  std::fill(FValues[feat - 1].begin(), FValues[feat - 1].end(), KindDefault(feat));
  Changed();
}

void TFeatureMatrix::CopyObject(int32_t Source, int32_t Target) {
  // Objects out of range are ignored; copying an object onto itself changes nothing but still
  // fires the event.
  if (Source < 1 || Source > FNObjects || Target < 1 || Target > FNObjects) return;
  for (auto& Column : FValues) Column[Target - 1] = Column[Source - 1];
  Changed();
}

bool TFeatureMatrix::ClampRange(int32_t& IxFrom, int32_t& IxTo) const {
  // Normalizes a feature range: 0 and 0 mean all features, other bounds are clamped into 1..N and
  // put in order. With N = 10, (0, 5) becomes (1, 5) and (12, -3) becomes (1, 10). Returns false
  // only when there are no features.
  const int32_t N = NFeatures();
  if (N == 0) return false;
  if (IxFrom == 0 && IxTo == 0) IxTo = N;
  IxFrom = std::clamp(IxFrom, 1, N);
  IxTo = std::clamp(IxTo, 1, N);
  if (IxFrom > IxTo) std::swap(IxFrom, IxTo);
  return true;
}

void TFeatureMatrix::SetFeatType(int32_t IxFrom, int32_t IxTo, TFeatKind FeatKind) {
  if (!ClampRange(IxFrom, IxTo)) return;
  // Changes the kind only; cell texts stay as they are and no event fires.
  for (int32_t i = IxFrom; i <= IxTo; ++i) FProps[i - 1]->FeatKind = FeatKind;
}

void TFeatureMatrix::RenumberFeatures(int32_t IxFrom, int32_t IxTo, int32_t FirstNum,
                                      int32_t Delta) {
  if (!ClampRange(IxFrom, IxTo)) return;
  // Feature i gets FirstNum + (i - IxFrom) * Delta, computed in 64 bits and then cut to 32:
  // FirstNum 100 and Delta 10 over features 3 to 5 give 100, 110 and 120.
  for (int32_t i = IxFrom; i <= IxTo; ++i)
    FProps[i - 1]->FeatNum = static_cast<int32_t>(FirstNum + int64_t{i - IxFrom} * Delta);
}

int32_t TFeatureMatrix::GenerateFeatNames(const std::string& Template, int32_t IxFrom, int32_t IxTo,
                                          int32_t FirstNum, int32_t Delta) {
  // Unlike ClampRange, the range is not clamped: a bound outside 1..N returns -1 and a bad
  // template -2, both before any name changes; success returns 0.
  const int32_t N = NFeatures();
  if (IxFrom == 0 && IxTo == 0) {
    IxFrom = 1;
    IxTo = N;
  }
  if (IxFrom < 1 || IxFrom > N || IxTo < 1 || IxTo > N) return -1;
  if (IxFrom > IxTo) std::swap(IxFrom, IxTo);
  const TDateTime Stamp = Now();
  // The template holds at most one placeholder "<%" letter parameter "%>".
  const std::size_t Open = Template.find("<%");
  const std::size_t Close = Template.find("%>");
  const bool HasPlaceholder = Open != std::string::npos && Close != std::string::npos;
  char Letter = 0;
  std::string Param;
  if (HasPlaceholder) {
    // The placeholder's letter, in either case, sits right after "<%", and its parameter runs from
    // there to "%>". A "%>" before the letter, a missing letter, a second "<%" after the
    // placeholder or a letter other than D, I, H or T gives -2. Example: "feat<%D-3%>x" with
    // FirstNum 1 and Delta 1 names features "feat001x", "feat002x" and so on.
    if (Close < Open + 2 || Template.find("<%", Close + 2) != std::string::npos) return -2;
    Param = Template.substr(Open + 3, Close > Open + 2 ? Close - Open - 3 : 0);
    Letter = Close > Open + 2 ? static_cast<char>(UpCase(Template[Open + 2])) : 0;
    if (Letter != 'D' && Letter != 'I' && Letter != 'H' && Letter != 'T') return -2;
  }
  std::size_t P = 1;
  const int32_t p = ScanDecimal(Param, P);
  for (int32_t i = IxFrom; i <= IxTo; ++i) {
    const int64_t n = FirstNum + int64_t{i - IxFrom} * Delta;
    // Without both markers, every name in the range becomes the template as it stands.
    if (!HasPlaceholder) {
      FProps[i - 1]->FeatName = Template;
      continue;
    }
    std::string Rep;
    switch (Letter) {
    case 'D': Rep = FormatRunning(n, p); break;
    case 'I': Rep = FormatRunning(i, p); break;
    case 'H': {
      // H writes the running number in hex, cut to its low 32 bits, with 1 to 8 digits; IntToHex
      // may return more, so only the last Digits characters are kept.
      const int Digits = std::clamp(p, 1, 8);
      Rep = IntToHex(static_cast<uint32_t>(n), Digits);
      Rep.erase(0, Rep.size() - static_cast<std::size_t>(Digits));
      break;
    }
    // T formats the one time stamp taken before the loop, so all names in the range share it.
    default: Rep = FormatDateTime(Param, Stamp); break;
    }
    FProps[i - 1]->FeatName = Template.substr(0, Open) + Rep + Template.substr(Close + 2);
  }
  return 0;
}

int32_t TFeatureMatrix::FindFeatName(std::string_view Name) const {
  // Compares case-insensitively; returns the first match's 1-based index, or -1.
  for (int32_t i = 1; i <= NFeatures(); ++i)
    if (SameText(FProps[i - 1]->FeatName, Name)) return i;
  return -1;
}

int32_t TFeatureMatrix::FindFeatNum(int32_t Num) const {
  // Returns the first feature carrying that number, or -1.
  for (int32_t i = 1; i <= NFeatures(); ++i)
    if (FProps[i - 1]->FeatNum == Num) return i;
  return -1;
}

// ---- File -----------------------------------------------------------------------------------

void TFeatureMatrix::CheckFileLimits() const {
  const int64_t Cells = int64_t{NFeatures()} * FNObjects;
  // The object count is also checked on its own, since with no features the cell count is 0
  // however many objects there are.
  if (NFeatures() > MaxFileFeatures || Cells > MaxFileCells || FNObjects > MaxFileCells)
    Fail("cannot save " + std::to_string(NFeatures()) + " features x " + std::to_string(FNObjects) +
         " objects: a feature-matrix file holds at most " + std::to_string(MaxFileFeatures) +
         " features and " + std::to_string(MaxFileCells) + " cells");
}

void TFeatureMatrix::SaveToOpenFile(TTextFile& F) const {
  // Layout: "#featdef N 1", whose 1 is the block version the reader requires; six property lines
  // per feature, each "index key value"; "#featvals N M"; one "feature object text" line per
  // non-empty cell, object by object; and "#featend". The reader expects exactly six property
  // lines per feature.
  CheckFileLimits();
  const int32_t N = NFeatures();
  WriteLn(F, "#featdef " + std::to_string(N) + " 1");
  for (int32_t i = 1; i <= N; ++i) {
    const TFeatMatProps& P = *FProps[i - 1];
    const std::string Ix = std::to_string(i) + " ";
    WriteLn(F, Ix + "fplFeatNum " + std::to_string(P.FeatNum));
    WriteLn(F, Ix + "fplFeatName " + P.FeatName);
    WriteLn(F, Ix + "fplFeatKind " + FeatKindNames[P.FeatKind]);
    WriteLn(F, Ix + "fplComment " + P.Comment);
    WriteLn(F, Ix + "fplPresets " + P.PresetValues);
    WriteLn(F, Ix + "fplSorted " + BoolToStr(P.Sorted, 0));
  }
  WriteLn(F, "#featvals " + std::to_string(N) + " " + std::to_string(FNObjects));
  for (int32_t o = 1; o <= FNObjects; ++o)
    for (int32_t f = 1; f <= N; ++f)
      if (!Cell(f, o).empty())
        WriteLn(F, std::to_string(f) + " " + std::to_string(o) + " " + Cell(f, o));
  WriteLn(F, "#featend");
}

void TFeatureMatrix::Save(const std::string& FName) const {
  // Limits are checked before Rewrite, so an oversized matrix leaves an existing file untouched.
  CheckFileLimits();
  TTextFile F;
  AssignFile(F, FName);
  Rewrite(F);
  SaveToOpenFile(F);
  CloseFile(F);
}

// Reads the blocks: 0 when one was met, -1 none, -2 a number or size that cannot be read.
int32_t TFeatureMatrix::ReadBlocks(TTextFile& F) {
  bool Found = false;
  std::string Line;
  while (!Eof(F)) {
    ReadLn(F, Line);
    // Lines before a block, or not starting with '#', are skipped; the key is the word after '#',
    // lower-cased, and Rest holds the numbers after it.
    if (Line.empty() || Line[0] != '#') continue;
    const std::size_t Blank = Line.find(' ');
    const std::string Key =
        LowerCase(Line.substr(1, Blank == std::string::npos ? std::string::npos : Blank - 1));
    const std::string Rest =
        Blank == std::string::npos ? std::string() : StripLTBlanks(Line.substr(Blank));
    std::size_t P = 1;
    int32_t A = 0;
    int32_t B = 0;
    if (Key == "featdef") {
      Found = true;
      if (!ReadInt(Rest, P, A) || !ReadInt(Rest, P, B)) return -2;
      // A property block of another version is skipped; its lines, not starting with '#', are then
      // passed over like any other text.
      if (B != 1) continue;
      // The property lines are collected first and the features created once, up to the
      // highest index the lines name: a count larger than the file holds asks for no memory.
      const int64_t Count = std::max(A, 0);
      struct TPropLine {
        int32_t Ix;
        std::string Key;
        std::string Value;
      };
      std::vector<TPropLine> Lines;
      int32_t Highest = 0;
      int32_t Result = 0;
      // Exactly 6 * Count lines are read. A line whose index is outside 1..Count is used up but
      // ignored; an unreadable index, an early end of file or an index beyond MaxFileFeatures ends
      // the block with -2.
      for (int64_t k = 0; k < 6 * Count; ++k) {
        if (Eof(F)) {
          Result = -2;
          break;
        }
        ReadLn(F, Line);
        std::size_t Q = 1;
        int32_t Ix = 0;
        if (!ReadInt(Line, Q, Ix)) {
          Result = -2;
          break;
        }
        std::size_t I = Q - 1;
        std::string PropKey = LowerCase(NextWord(Line, I));
        if (Ix < 1 || Ix > Count) continue;
        if (Ix > MaxFileFeatures) {
          Result = -2;
          break;
        }
        Highest = std::max(Highest, Ix);
        Lines.push_back(
            {Ix, std::move(PropKey), I < Line.size() ? Line.substr(I + 1) : std::string()});
      }
      if (Result == 0 && Count > MaxFileFeatures) Result = -2;
      // After an error the features named so far are still created and their properties set before
      // -2 is returned. Features are only added here, never removed.
      const int32_t Wanted = Result == 0 ? static_cast<int32_t>(Count) : Highest;
      // When called from LoadFromOpenFile, this Resize fires no event, since the handler is
      // detached there.
      if (Wanted > NFeatures() && !Resize(Wanted, FNObjects)) return -2;
      for (const TPropLine& L : Lines) {
        TFeatMatProps& Pr = *FProps[L.Ix - 1];
        if (L.Key == "fplfeatnum") {
          std::size_t V = 1;
          if (!ReadInt(L.Value, V, Pr.FeatNum)) return -2;
        } else if (L.Key == "fplfeatname") {
          Pr.FeatName = L.Value;
        } else if (L.Key == "fplfeatkind") {
          const std::string Kind = StripLTBlanks(L.Value);
          // An unknown kind name leaves fkUndefined; names compare case-insensitively.
          Pr.FeatKind = fkUndefined;
          for (std::size_t K = 0; K < FeatKindNames.size(); ++K)
            if (SameText(Kind, FeatKindNames[K])) Pr.FeatKind = static_cast<TFeatKind>(K);
        } else if (L.Key == "fplcomment") {
          Pr.Comment = L.Value;
        } else if (L.Key == "fplpresets") {
          Pr.PresetValues = L.Value;
        } else if (L.Key == "fplsorted") {
          // Only "true", in any case, sets Sorted.
          Pr.Sorted = LowerCase(StripLTBlanks(L.Value)) == "true";
        }
      }
      if (Result != 0) return Result;
    } else if (Key == "featvals") {
      Found = true;
      if (!ReadInt(Rest, P, A) || !ReadInt(Rest, P, B)) return -2;
      A = std::max(A, 0);
      B = std::max(B, 0);
      // The matrix is sized to exactly A features by B objects, which may drop features the
      // property block created. Value lines are read until an empty or '#' line such as
      // "#featend"; indices outside the matrix are ignored, and the cell text starts after the
      // object number.
      if (A > MaxFileFeatures || int64_t{A} * B > MaxFileCells || B > MaxFileCells || !Resize(A, B))
        return -2;
      while (!Eof(F)) {
        ReadLn(F, Line);
        if (Line.empty() || Line[0] == '#') break;
        std::size_t Q = 1;
        int32_t Fi = 0;
        int32_t Oi = 0;
        if (!ReadInt(Line, Q, Fi) || !ReadInt(Line, Q, Oi)) return -2;
        if (InCell(Fi, Oi)) Cell(Fi, Oi) = StripLTBlanks(std::string_view(Line).substr(Q - 1));
      }
      // Reading ends after the value block; anything later in the file is not read.
      return 0;
    }
  }
  return Found ? 0 : -1;
}

int32_t TFeatureMatrix::LoadFromOpenFile(TTextFile& F) {
  // The handler is detached while reading so the Resize calls inside fire nothing, then restored
  // for one event at the end, on success or failure. The matrix is emptied first, so a load
  // replaces rather than merges.
  const TNotifyEvent Handler = std::move(OnChange);
  OnChange = nullptr;
  FProps.clear();
  FValues.clear();
  FNObjects = 0;
  int32_t Result;
  try {
    Result = ReadBlocks(F);
  } catch (const EInOutError&) {
    // A read error from the file layer becomes -2.
    Result = -2;
  }
  OnChange = Handler;
  Changed();
  return Result;
}

int32_t TFeatureMatrix::Load(const std::string& FName) {
  // Returns -1 for a missing file and -3 when it cannot be opened. LoadFromOpenFile's codes are
  // shifted down by one: no block becomes -2 and an unreadable block -3, the same code as an open
  // failure.
  if (!FileExists(FName)) return -1;
  TTextFile F;
  AssignFile(F, FName);
  try {
    Reset(F);
  } catch (const EInOutError&) {
    Changed();
    return -3;
  }
  const int32_t R = LoadFromOpenFile(F);
  return R == 0 ? 0 : R - 1;
}

} // namespace zef
