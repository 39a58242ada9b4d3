// TSymbolRepository: a catalogue of symbol styles with a backup copy and its file.
#include <new>

#include "ZEF_geomap.h"
#include "landmarks_internal.h"

namespace zef {

using namespace landmarks;

// Clear resets each entry to this record, each read symbol starts from it, and Symbols returns it
// for an index out of range.
TSymbol DefaultSymbolRecord() {
  return TSymbol{TSymbolProperties{lmCross, 8, 0, 255, false, 90, 40}, "", 0};
}

// Only reserves room: the list starts empty until SetNumEntries or a load fills it.
TSymbolRepository::TSymbolRepository(TComponent* AOwner) : TComponent(AOwner) {
  FEntries.reserve(1000);
}

TSymbolRepository::~TSymbolRepository() = default;

// Copies the entries and the backup; assigning a repository to itself does nothing, and other
// sources go to TComponent.
void TSymbolRepository::Assign(const TPersistent& Source) {
  if (const auto* S = dynamic_cast<const TSymbolRepository*>(&Source)) {
    if (S == this) return;
    FEntries = S->FEntries;
    FBackup = S->FBackup;
    return;
  }
  TComponent::Assign(Source);
}

// Indexes run from 1; an index out of range gives the default record rather than raising.
TSymbol TSymbolRepository::Symbols(int32_t Index) const {
  if (Index < 1 || Index > NumEntries()) return DefaultSymbolRecord();
  return FEntries[Index - 1];
}

// An index out of range is ignored; the stored name is cut to MaxSymbolNameLength code points.
void TSymbolRepository::SetSymbols(int32_t Index, const TSymbol& Value) {
  if (Index < 1 || Index > NumEntries()) return;
  FEntries[Index - 1] = Value;
  FEntries[Index - 1].Name = FirstChars(Value.Name, MaxSymbolNameLength);
}

// Growing appends value-initialised TSymbol{} records, not DefaultSymbolRecord; shrinking drops
// entries from the end; a negative count is ignored.
void TSymbolRepository::SetNumEntries(int32_t Value) {
  if (Value < 0) return;
  FEntries.resize(static_cast<std::size_t>(Value), TSymbol{});
  FEntries.shrink_to_fit();
}

void TSymbolRepository::Clear() {
  for (TSymbol& E : FEntries) E = DefaultSymbolRecord();
}

// Holds a single snapshot; Restore brings back the entry count as well as the entries.
void TSymbolRepository::Backup() { FBackup = FEntries; }

void TSymbolRepository::Restore() { FEntries = FBackup; }

void TSymbolRepository::StoreOnFile(const std::string& FName, const std::string& DataID) {
  WriteFile(FName, [&](TTextFile& F) {
    WriteLn(F, "<?xml version=\"1.0\"?>");
    WriteLn(F, "");
    WriteLn(F, "<!-- TGeoMap Landmark Repository / ZEF Component Suite -->");
    WriteLn(F, std::string("<lmsymbols sig=\"ZEFCSuite\" vers=\"") + FileVersion + "\" id=\"" +
                   Escaped(DataID) + "\">");
    for (const TSymbol& E : FEntries) {
      // The element stays first; name and category follow it, then the other attributes.
      const std::string Attributes = SymbolAttributes(E.Properties);
      // The split falls just past the second quote, e.g. after `element="Cross"`, so name and
      // category are inserted right behind the element.
      const std::size_t ElementEnd = Attributes.find('"', Attributes.find('"') + 1) + 1;
      WriteLn(F, "<symbol " + Attributes.substr(0, ElementEnd) + " name=\"" + Escaped(E.Name) +
                     "\" category=\"" + std::to_string(E.Category) + "\"" +
                     Attributes.substr(ElementEnd) + " />");
    }
    WriteLn(F, "</lmsymbols>");
  });
}

// Symbols are collected in a separate list, so a read that raises leaves FEntries unchanged.
bool TSymbolRepository::ReadFromOpenXMLFile(TTextFile& F, const std::string& DataID) {
  TShapeNames Names;
  if (!FindOpeningLine(F, "<lmsymbols", DataID, Names)) return false;
  std::vector<TSymbol> Read;
  Read.reserve(1000);
  std::string Attributes, Content;
  for (;;) {
    const int32_t Tag = NextTag(F, Attributes, Content);
    if (Tag == ltSymbol) {
      TSymbol E = DefaultSymbolRecord();
      E.Category = IntAttr(Attributes, "category");
      E.Name = FirstChars(Attribute(Attributes, "name"), MaxSymbolNameLength);
      ReadSymbolAttributes(Attributes, Names, E.Properties);
      try {
        Read.push_back(std::move(E));
      } catch (const std::bad_alloc&) {
        throw EZEFGeoMapError(ComponentMessage(Name(), "insufficient memory"));
      }
    } else if (Tag == ltSymbolsEnd || Tag == ltGeomapEnd || Tag == ltInvalid) {
      // The block ends at its own closing element.
      break;
    }
  }
  // The count becomes the number of symbol lines read; FBackup is left as it was.
  FEntries.swap(Read);
  return true;
}

// False when the file is missing, cannot be opened, or has no opening line with a matching id.
bool TSymbolRepository::LoadFromFile(const std::string& FName, const std::string& DataID) {
  return ReadFile(FName, [&](TTextFile& F) { return ReadFromOpenXMLFile(F, DataID); });
}

} // namespace zef
