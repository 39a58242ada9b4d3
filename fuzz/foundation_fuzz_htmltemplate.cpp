// libFuzzer target for the HTML template filler, its file reader and writer, and the web
// text functions. Without a handler a template converts to itself; with one, names and
// parameters hold no ">". A template file reads as its Latin-1 lines up to a Ctrl-Z, each
// ending in CR LF, and survives writing and reading again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZEF_htmlsupport.h"
#include "fuzz_tempfile.h"

using namespace zef;

namespace {

// What ReadTemplateFromFile must make of Bytes: the text up to a Ctrl-Z, its lines (ended by
// CR LF, LF or CR) as UTF-8, each followed by CR LF.
std::string ExpectedTemplate(const std::string& Bytes) {
  const std::string Text = Bytes.substr(0, Bytes.find('\x1A'));
  std::string Out, Line;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\r' && Text[I] != '\n') {
      Line += Text[I];
      continue;
    }
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    Out += Latin1ToUtf8(Line) + "\r\n";
    Line.clear();
  }
  if (!Line.empty()) Out += Latin1ToUtf8(Line) + "\r\n";
  return Out;
}

void CheckTemplateFile(const uint8_t* Data, size_t Size, const std::string& In) {
  const TFuzzFile File("htmltemplate.html", Data, Size);
  if (!File.Written()) return;
  THtmlProducer P(nullptr);
  P.ReadTemplateFromFile(File.Name());
  const std::string Expected = ExpectedTemplate(In);
  if (P.Template() != Expected) std::abort();
  if (P.Convert() != Expected) std::abort();
  const TFuzzFile Out("htmltemplate.out.html");
  P.WriteConvertedHTMLToFile(Out.Name());
  THtmlProducer Again(nullptr);
  Again.ReadTemplateFromFile(Out.Name());
  if (Again.Template() != Expected) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string In(reinterpret_cast<const char*>(Data), Size);
  THtmlProducer P(nullptr);
  P.SetTemplate(In);
  if (P.Convert() != In) std::abort();
  int Tags = 0;
  P.OnHTMLTag = [&](TObject*, const std::string& Name, const std::string& Params,
                    std::string& Rep) {
    if (Name.find_first_of("> ") != std::string::npos || Params.find('>') != std::string::npos)
      std::abort();
    ++Tags;
    Rep = "[" + Name + "]";
  };
  const std::string Out = P.Convert();
  if (Tags == 0 && Out != In) std::abort();
  TStream& S = P.ConvertedHTMLAsStream();
  if (S.Size() != static_cast<int64_t>(Out.size())) std::abort();
  bool InTag = Size > 0 && Data[0] % 2 == 1;
  if (CountWordsHTML(In, true, InTag) < 0) std::abort();
  (void)URLDecode(In);
  if (URLDecode(URLEncode(In)) != URLDecode(In) && In.find('%') == std::string::npos) std::abort();
  (void)ExtractHTTPPath(In);
  (void)ResolveHTMLEntities(In);
  (void)ConvertHTMLBodyToText(In, true);
  CheckTemplateFile(Data, Size, In);
  return 0;
}
