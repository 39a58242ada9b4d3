// THtmlProducer and the web text functions.
#include "ZEF_htmlsupport.h"

#include <algorithm>

#include "ZEF_stringl.h"
#include "ZEF_streams.h"
#include "rtl/strings.h"
#include "rtl/textfile.h"

namespace zef {

namespace {

bool IsHexDigit(char C) {
  return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// Folds 'A'..'F' onto 'a'..'f' with | 0x20, so 'B' gives 11 and '7' gives 7; callers check the
// digit first, and decimal digits only ever take the first branch.
int HexValue(char C) { return C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10; }

// The length of the valid UTF-8 sequence at the start of B, 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view B) {
  // B must not be empty; DecodeStep only passes the unread tail of a non-empty run.
  const uint8_t L = static_cast<uint8_t>(B[0]);
  // The lead byte picks the length: 0xE9 gives 3 and 0xC3 gives 2. Continuation bytes 0x80..0xBF
  // give 0, and IsValidUtf8 rejects sequences that are cut short or malformed.
  const std::size_t N = L >= 0xF0 ? 4 : L >= 0xE0 ? 3 : L >= 0xC0 ? 2 : 0;
  return N > 0 && N <= B.size() && IsValidUtf8(B.substr(0, N)) ? N : 0;
}

// One decoding step: "%hh" becomes the byte hh; runs of escaped bytes 128..255 that form
// UTF-8 stay bytes, others become Latin-1 characters.
std::string DecodeStep(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  std::size_t i = 0;
  while (i < S.size()) {
    // A "%" is an escape only with two hex digits after it; "%4" at the end or "%zz" is copied
    // unchanged.
    if (S[i] != '%' || i + 2 >= S.size() || !IsHexDigit(S[i + 1]) || !IsHexDigit(S[i + 2])) {
      R += S[i++];
      continue;
    }
    std::string High;
    std::size_t j = i;
    // Gathers a run of escapes whose bytes are 128 or more. The first escape below 128 ends the
    // run, and the next pass of the outer loop decodes it, because j still points at it.
    for (; j + 2 < S.size() && S[j] == '%' && IsHexDigit(S[j + 1]) && IsHexDigit(S[j + 2]);
         j += 3) {
      const char B = static_cast<char>(HexValue(S[j + 1]) * 16 + HexValue(S[j + 2]));
      if (static_cast<uint8_t>(B) < 0x80) break;
      High += B;
    }
    // The escape at i stands for a byte below 128, so it is decoded alone.
    if (High.empty()) {
      R += static_cast<char>(HexValue(S[i + 1]) * 16 + HexValue(S[i + 2]));
      i += 3;
      continue;
    }
    // "%C3%A9" forms one valid sequence and is kept as its two bytes. A lone "%E9" is no complete
    // sequence, so it is appended as the UTF-8 of code 0xE9.
    for (std::size_t k = 0; k < High.size();) {
      const std::size_t N = Utf8SequenceLength(std::string_view(High).substr(k));
      if (N > 0) {
        R.append(High, k, N);
        k += N;
      } else {
        AppendUtf8(R, static_cast<uint8_t>(High[k++]));
      }
    }
    i = j;
  }
  return R;
}

bool StartsWithText(std::string_view S, std::size_t Pos, std::string_view Sub) {
  // FindText only passes positions with room for Sub, so the subtraction cannot wrap.
  return S.size() - Pos >= Sub.size() && SameText(S.substr(Pos, Sub.size()), Sub);
}

// Returns the 0-based index of the first match at or after From, or npos.
std::size_t FindText(std::string_view S, std::string_view Sub, std::size_t From = 0) {
  for (std::size_t i = From; i + Sub.size() <= S.size(); ++i)
    if (StartsWithText(S, i, Sub)) return i;
  return std::string_view::npos;
}

} // namespace

// ---- THtmlProducer --------------------------------------------------------------------------

THtmlProducer::THtmlProducer(TComponent* AOwner) : TComponent(AOwner) {}

THtmlProducer::~THtmlProducer() = default;

// The tag name is the text up to the first blank, lower-cased, and the parameters are the rest,
// trimmed: "<#Name  x=1>" gives "name" and "x=1". The result is kept in FConverted, which the
// stream and file output read, so Convert must run before them.
std::string THtmlProducer::Convert() {
  const std::string_view T = FTemplate;
  std::string R;
  R.reserve(T.size());
  std::size_t i = 0;
  while (i < T.size()) {
    // A "<" in the last position, or one not followed by "#", is plain text.
    if (T[i] != '<' || i + 1 >= T.size() || T[i + 1] != '#') {
      R += T[i++];
      continue;
    }
    const std::size_t Close = T.find('>', i + 2);
    // Without a ">" the tag runs to the end of the template.
    const std::size_t End = Close == std::string_view::npos ? T.size() : Close + 1;
    const std::string_view Inner =
        T.substr(i + 2, (Close == std::string_view::npos ? T.size() : Close) - i - 2);
    const std::size_t Blank = Inner.find(' ');
    const std::string TagName = LowerCase(Inner.substr(0, Blank));
    const std::string Params =
        Blank == std::string_view::npos ? std::string() : StripLTBlanks(Inner.substr(Blank + 1));
    // Replacement starts as the tag's own text, so without OnHTMLTag, or with a handler that
    // leaves it alone, the tag is copied unchanged.
    std::string Replacement(T.substr(i, End - i));
    if (OnHTMLTag) OnHTMLTag(this, TagName, Params, Replacement);
    R += Replacement;
    i = End;
  }
  FConverted = std::move(R);
  return FConverted;
}

TStream& THtmlProducer::ConvertedHTMLAsStream() {
  // Each call builds a fresh stream from FConverted as it is at that moment, replacing the one
  // FStream held.
  FStream = std::make_unique<TStringStream>(FConverted);
  return *FStream;
}

// Every line read gets "\r\n", the last one too, so the template ends with a line break even when
// the file does not.
void THtmlProducer::ReadTemplateFromFile(const std::string& FName) {
  TTextFile F;
  AssignFile(F, FName);
  Reset(F);
  std::string T;
  std::string Line;
  while (!Eof(F)) {
    ReadLn(F, Line);
    T += Line;
    T += "\r\n";
  }
  FTemplate = std::move(T);
}

void THtmlProducer::ReadTemplateFromStream(TStream& InStream) {
  // Rewinds first, so the whole stream is read whatever its position.
  InStream.SetPosition(0);
  FTemplate = StreamAsString(InStream);
}

void THtmlProducer::WriteConvertedHTMLToFile(const std::string& FName) const {
  TTextFile F;
  AssignFile(F, FName);
  Rewrite(F);
  // FConverted is written as it stands, with no line end added.
  Write(F, std::string_view(FConverted));
  CloseFile(F);
}

// ---- Web texts ------------------------------------------------------------------------------

int32_t CountWordsHTML(std::string_view Instring, bool IgnoreNumbers, bool& InTag) {
  // InTag is read at the start and left as the scan ends, so a text split into chunks can be
  // counted chunk by chunk. Characters inside a tag are skipped.
  int32_t Count = 0;
  int32_t Run = 0;
  bool DigitStart = false;
  std::size_t i = 0;
  while (i < Instring.size()) {
    const char32_t C = NextCodePoint(Instring, i);
    if (InTag) {
      if (C != '>') continue;
      // The closing ">" falls through as a separator, so "ab<i>" counts "ab"; the "<" itself does
      // not end a run.
      InTag = false;
    } else if (C == '<') {
      InTag = true;
      continue;
    }
    if (C < 256 && WordSeps[C]) {
      // A run counts only if it has two or more characters and a separator follows it, so "ab cd"
      // gives 1. With IgnoreNumbers, a run starting with a digit, such as "42nd", is left out.
      if (Run >= 2 && !(IgnoreNumbers && DigitStart)) ++Count;
      Run = 0;
    } else {
      if (Run == 0) DigitStart = C >= '0' && C <= '9';
      ++Run;
    }
  }
  return Count;
}

std::string ExtractHTTPPath(std::string_view URL) {
  if (const std::size_t P = FindText(URL, "http://"); P != std::string_view::npos)
    URL.remove_prefix(P + 7);
  const std::size_t Slash = URL.rfind('/');
  return Slash == std::string_view::npos ? std::string() : std::string(URL.substr(0, Slash + 1));
}

std::string URLEncode(std::string_view Instring) {
  // Only these characters are escaped, each as "%" and two upper-case hex digits, so a blank gives
  // "%20". Letters, bytes above 127 and control characters pass unchanged.
  static constexpr std::string_view Reserved = "!*();:@&=+$,/?%#[] ";
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string R;
  R.reserve(Instring.size());
  for (char C : Instring) {
    if (Reserved.find(C) != std::string_view::npos) {
      R += '%';
      R += Hex[static_cast<uint8_t>(C) >> 4];
      R += Hex[static_cast<uint8_t>(C) & 15];
    } else {
      R += C;
    }
  }
  return R;
}

// The two passes resolve double escapes: "%2541" becomes "%41" and then "A".
std::string URLDecode(std::string_view Instring) { return DecodeStep(DecodeStep(Instring)); }

std::string AnsiToHTMLEntity(char32_t C) {
  switch (C) {
  case '<': return "&lt;";
  case '>': return "&gt;";
  case '&': return "&amp;";
  case '"': return "&quot;";
  default:
    // Codes 160..255 take their names from HTMLLat1Entities. Other characters, the apostrophe
    // included, are written as their UTF-8 bytes.
    if (C >= 160 && C <= 255) return HTMLLat1Entities[static_cast<int>(C)];
    return Utf8Encode(C);
  }
}

char32_t HTMLEntityToAnsi(std::string_view Entity) {
  // Returns 0 for anything not recognised, and callers treat 0 as failure; code 0 itself is never
  // a result.
  if (Entity.size() < 3 || Entity.front() != '&' || Entity.back() != ';') return 0;
  if (Entity[1] == '#') {
    const bool Hex = Entity.size() > 3 && (Entity[2] == 'x' || Entity[2] == 'X');
    // "&#x41;" reads Digits "41" in base 16 and gives 65, as "&#65;" does in base 10. Allowing at
    // most seven digits keeps V within uint32_t.
    const std::string_view Digits = Entity.substr(Hex ? 3 : 2, Entity.size() - (Hex ? 4 : 3));
    if (Digits.empty() || Digits.size() > 7) return 0;
    uint32_t V = 0;
    for (char D : Digits) {
      if (Hex ? !IsHexDigit(D) : (D < '0' || D > '9')) return 0;
      V = V * (Hex ? 16 : 10) + static_cast<uint32_t>(HexValue(D));
    }
    // Code points above 0x10FFFF and the surrogates 0xD800..0xDFFF give 0.
    return V > 0 && V <= 0x10FFFF && (V < 0xD800 || V > 0xDFFF) ? V : 0;
  }
  static constexpr std::pair<std::string_view, char32_t> Basic[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (const auto& [Name, C] : Basic)
    if (Entity == Name) return C;
  // A named entity must equal a table entry exactly.
  for (int C = 160; C <= 255; ++C)
    if (Entity == HTMLLat1Entities[C]) return static_cast<char32_t>(C);
  return 0;
}

std::string ResolveHTMLEntities(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  std::size_t i = 0;
  while (i < S.size()) {
    if (S[i] == '&') {
      // Entities are at most 11 characters long, so the search stops there.
      const std::size_t Semi = S.substr(0, i + 11).find(';', i);
      if (Semi != std::string_view::npos) {
        // A recognised entity is written as UTF-8. An "&" that starts no entity is copied, and the
        // scan goes on at the next character.
        if (const char32_t C = HTMLEntityToAnsi(S.substr(i, Semi - i + 1)); C != 0) {
          AppendUtf8(R, C);
          i = Semi + 1;
          continue;
        }
      }
    }
    R += S[i++];
  }
  return R;
}

std::string MakeStringHTMLCompatible(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  std::size_t i = 0;
  while (i < S.size()) R += AnsiToHTMLEntity(NextCodePoint(S, i));
  return R;
}

std::string DefaultHTMLHead(std::string_view Title, std::string_view Author,
                            std::string_view Description, std::string_view Keywords,
                            bool OpenBody) {
  std::string R =
      "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n";
  // An empty Author, Description or Keywords leaves out its meta line. Values are escaped, so a
  // quote in them becomes "&quot;".
  auto Meta = [&R](std::string_view Name, std::string_view Content) {
    if (!Content.empty())
      R += "<meta name=\"" + std::string(Name) + "\" content=\"" +
           MakeStringHTMLCompatible(Content) + "\">\r\n";
  };
  Meta("author", Author);
  Meta("description", Description);
  Meta("keywords", Keywords);
  // The title is always written, even when it is empty.
  R += "<title>" + MakeStringHTMLCompatible(Title) + "</title>\r\n</head>\r\n";
  if (OpenBody) R += "<body>\r\n";
  return R;
}

std::string DefaultHTMLFoot(bool CloseBody) {
  return CloseBody ? "</body>\r\n</html>\r\n" : "</html>\r\n";
}

std::string ExtractHTMLBody(std::string_view HTML) {
  std::size_t Open = FindText(HTML, "<body");
  // Only ">" or white space may follow "<body", so a match such as "<bodyx" is skipped and the
  // search resumes five characters on.
  while (Open != std::string_view::npos && Open + 5 < HTML.size() && HTML[Open + 5] != '>' &&
         HTML[Open + 5] != ' ' && HTML[Open + 5] != '\t' && HTML[Open + 5] != '\r' &&
         HTML[Open + 5] != '\n')
    Open = FindText(HTML, "<body", Open + 5);
  // Without a body tag, the whole text is the body.
  if (Open == std::string_view::npos) return std::string(HTML);
  const std::size_t Start = HTML.find('>', Open);
  // A "<body" with no ">" after it, including one at the very end, gives the empty text.
  if (Start == std::string_view::npos) return {};
  const std::size_t Close = FindText(HTML, "</body", Start + 1);
  // Without "</body", the body runs to the end of the text.
  return std::string(
      HTML.substr(Start + 1, (Close == std::string_view::npos ? HTML.size() : Close) - Start - 1));
}

// Tags are dropped. Break tags, opening or closing, end the line when LineBreaks is set and
// otherwise become a blank. Runs of white space shrink to one blank, never at the start of the
// text or a line: "a<br>b" gives "a\r\nb", or "a b" without LineBreaks.
std::string ConvertHTMLBodyToText(std::string_view HTML, bool LineBreaks) {
  static constexpr std::string_view BreakTags[] = {"br", "p",  "div", "li", "tr", "h1",
                                                   "h2", "h3", "h4",  "h5", "h6"};
  const std::string Body = ExtractHTMLBody(HTML);
  std::string Text;
  bool Space = false;
  auto NewLine = [&] {
    while (!Text.empty() && Text.back() == ' ') Text.pop_back();
    // Adds "\r\n" whenever Text is not empty, so two break tags in a row leave an empty line.
    if (!Text.empty()) Text += "\r\n";
    Space = false;
  };
  std::size_t i = 0;
  // The position of the next "<" at or after i, searched again only once i has passed it.
  std::size_t NextTag = Body.find('<');
  while (i < Body.size()) {
    const char C = Body[i];
    if (C == '<') {
      const std::size_t Close = Body.find('>', i);
      const std::size_t End = Close == std::string::npos ? Body.size() : Close;
      std::string_view Tag = std::string_view(Body).substr(i + 1, End - i - 1);
      if (!Tag.empty() && Tag[0] == '/') Tag.remove_prefix(1);
      const std::string Name = LowerCase(Tag.substr(0, Tag.find_first_of(" \t\r\n/")));
      if (std::find(std::begin(BreakTags), std::end(BreakTags), Name) != std::end(BreakTags)) {
        if (LineBreaks)
          NewLine();
        else
          Space = !Text.empty();
      }
      // A "<" without ">" drops the rest of the body.
      i = Close == std::string::npos ? Body.size() : Close + 1;
      continue;
    }
    if (C == ' ' || C == '\t' || C == '\r' || C == '\n') {
      Space = !Text.empty() && Text.back() != '\n';
      ++i;
      continue;
    }
    if (Space) Text += ' ';
    Space = false;
    // Caching the next "<" saves searching the rest of the body again for every word.
    if (NextTag != std::string::npos && NextTag < i) NextTag = Body.find('<', i);
    std::size_t Stop = i;
    while (Stop < Body.size() && Stop != NextTag && Body[Stop] != ' ' && Body[Stop] != '\t' &&
           Body[Stop] != '\r' && Body[Stop] != '\n')
      ++Stop;
    // Each piece runs only up to the next blank or tag and is resolved on its own.
    Text += ResolveHTMLEntities(std::string_view(Body).substr(i, Stop - i));
    i = Stop;
  }
  // Trailing blanks and line breaks are trimmed.
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\n' || Text.back() == '\r'))
    Text.pop_back();
  return Text;
}

} // namespace zef
