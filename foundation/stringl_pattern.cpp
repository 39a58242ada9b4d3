// TGrep: compiling the pattern language into tokens and matching texts against them.
#include "ZEF_stringl.h"

#include <algorithm>

#include "rtl/strings.h"
#include "rtl/textfile.h"

namespace zef {

namespace {

// The most characters one literal token holds, in Params slots 1 to 255; Append reports geTooLong
// when a token is already full.
constexpr int32_t MaxLiteral = 255;

// Indexed by TGrepError code; GrepErrorText gives an empty text for any code outside this table.
constexpr std::array<const char*, 11> GrepErrors = {
    "no errors",
    "reg.exp. must not start with $, *, ?, or +",
    "circumflex not allowed here",
    "no character allowed after end of line",
    "empty set",
    "circumflex has to be quoted in set",
    "mismatch of set brackets",
    "minus not allowed here",
    "mismatch of group brackets",
    "*, ?, + have to be applied to groups or sets only",
    "reg.exp. too long (more than 64 tokens or 255 characters in a string)",
};

// "\#hh" (not after another backslash) becomes the character of hexadecimal code hh.
std::string ResolveHexEscapes(std::string_view S) {
  std::string R;
  std::size_t i = 0;
  while (i < S.size()) {
    if (S[i] == '\\' && i + 1 < S.size() && S[i + 1] == '#') {
      // When another backslash comes before "\#", the pair is copied as it stands and no code is
      // read.
      if (i > 0 && S[i - 1] == '\\') {
        R.append(S.substr(i, 2));
        i += 2;
        continue;
      }
      // Up to two characters after "#" are taken as digits; fewer when the text ends first, and
      // none when "\#" ends the text, which gives code 0.
      const std::string_view Digits = S.substr(i + 2, 2);
      std::size_t Pos = 1;
      const uint32_t Code = Digits.empty() ? 0 : ScanHexadecimal(Digits, Pos);
      // Only the low byte of the scanned value is kept. It is written as UTF-8, so a code of 128
      // or more becomes two bytes here and one code point again after Utf8ToUtf32 in Compile.
      AppendUtf8(R, static_cast<char32_t>(Code & 0xFF));
      // Skips the backslash, the "#" and the zero to two digits actually taken.
      i += 2 + Digits.size();
      continue;
    }
    R += S[i++];
  }
  return R;
}

// A set token marks each member by storing '*' at Params[code]. Code points above 255 are never
// members.
bool IsMember(const TGrepToken& T, char32_t C) { return C <= 255 && T.Params[C] == U'*'; }

} // namespace

std::string GrepErrorText(int32_t Code) {
  return Code >= 0 && Code < static_cast<int32_t>(GrepErrors.size()) ? GrepErrors[Code] : "";
}

TGrep::TGrep(TComponent* AOwner) : TComponent(AOwner) {}

// Each assignment recompiles at once. The error stays in FLastError and is thrown only when
// StopOnError is set.
void TGrep::SetRegExp(const std::string& Value) {
  FRegExp = Value;
  Compile();
  if (StopOnError && FLastError != geNone)
    throw EZEFStringlError(
        ComponentMessage(Name(), "error in regular expression - " + GrepErrorText(FLastError)));
}

// The case setting is part of compilation, because Compile lower-cases the pattern when
// FIgnoreCase is set.
void TGrep::SetIgnoreCase(bool Value) {
  FIgnoreCase = Value;
  Compile();
}

// Slot 0 of FTokens is unused. The index is clamped to 1..FNrTokens, and with no tokens at all
// slot 1 is returned.
TGrepToken TGrep::GetRegExpToken(int32_t regix) const {
  return FTokens[std::clamp(regix, 1, std::max(FNrTokens, 1))];
}

// Builds tokens 1..FNrTokens with a state machine that reads the pattern one code point at a time.
// It stops at the first error, leaving FLastError set and the tokens built so far in place.
void TGrep::Compile() {
  enum TState : uint8_t {
    stStart,
    stAfterItem,
    stSetFirst,
    stSetBody,
    stAfterSet,
    stGroup,
    stAfterGroup,
    stAfterEol
  };
  FTokens = TRegExp{};
  FNrTokens = 0;
  FLastError = geNone;
  // The pattern is lower-cased before the hex escapes are resolved, so a code given by an escape
  // keeps its case.
  const std::u32string P =
      Utf8ToUtf32(ResolveHexEscapes(FIgnoreCase ? LowerCase(FRegExp) : FRegExp));
  TState State = stStart;
  bool Negated = false;
  // The last code added to the open set, used as the start of a "-" range. It is -1 while the set
  // has no member yet.
  int64_t LastMember = -1;

  // Returns false so that the helpers below can return its result directly.
  auto Fail = [this](TGrepError Code) {
    FLastError = Code;
    return false;
  };
  // A set token starts with NumChars -1 and every slot blank. NumChars < 0 keeps marking it as a
  // set after a quantifier has replaced its Action, and ItemLen and PrintRegExp rely on that.
  auto NewToken = [&](TGrepTokenAct Action) {
    if (FNrTokens == MaxRegExpTokens) return Fail(geTooLong);
    TGrepToken& T = FTokens[++FNrTokens];
    T.Action = Action;
    T.NumChars = Action == taSet ? -1 : 0;
    if (Action == taSet) std::fill(T.Params.begin(), T.Params.end(), U' ');
    return true;
  };
  // Characters go into the newest token from slot 1 on, so NumChars is also the index of the last
  // character.
  auto Append = [&](char32_t C) {
    TGrepToken& T = FTokens[FNrTokens];
    if (T.NumChars == MaxLiteral) return Fail(geTooLong);
    T.Params[++T.NumChars] = C;
    return true;
  };
  auto Literal = [&](char32_t C) { return NewToken(taNormal) && Append(C); };
  // The code is recorded as LastMember even above 255, so it can still end a range.
  auto AddMember = [&](char32_t C) {
    if (C <= 255) FTokens[FNrTokens].Params[C] = U'*';
    LastMember = C;
  };
  // Any character other than '*' and '+' here is '?', which gives taOpti.
  auto QuantifierAction = [](char32_t C) {
    return C == '*' ? taMult0 : C == '+' ? taMult1 : taOpti;
  };
  // The quantifier after a literal, "." or "^": a literal gives up its last character.
  auto QuantifyItem = [&](char32_t C) {
    TGrepToken& T = FTokens[FNrTokens];
    // A one-character literal becomes the quantified token itself, keeping its character as the
    // item to repeat.
    if (T.Action == taNormal && T.NumChars == 1) {
      T.Action = QuantifierAction(C);
    } else if (T.Action == taNormal && T.NumChars > 1) {
      const char32_t Last = T.Params[T.NumChars--];
      if (!NewToken(QuantifierAction(C))) return false;
      FTokens[FNrTokens].NumChars = 1;
      FTokens[FNrTokens].Params[1] = Last;
    } else if (T.Action == taAnyByte) {
      T.Action = QuantifierAction(C);
    } else {
      return Fail(geQuantifierTarget);
    }
    return true;
  };
  // A set or group token takes the quantifier as it stands; an empty group has nothing to
  // repeat.
  auto QuantifyWhole = [&](char32_t C) {
    TGrepToken& T = FTokens[FNrTokens];
    // A closed group is a taNormal token with its characters. The whole token is repeated, so
    // "(ab)+" repeats "ab". A second quantifier fails here because the Action is no longer taSet
    // or taNormal.
    if ((T.Action != taSet && T.Action != taNormal) || (T.Action == taNormal && T.NumChars == 0))
      return Fail(geQuantifierTarget);
    T.Action = QuantifierAction(C);
    return true;
  };

  // "[" opens a set token in every state outside sets and groups.
  auto OpenSet = [&] {
    if (!NewToken(taSet)) return;
    Negated = false;
    LastMember = -1;
    State = stSetFirst;
  };

  std::size_t i = 0;
  // The loop ends at the first error recorded by any helper.
  while (i < P.size() && FLastError == geNone) {
    char32_t C = P[i++];
    // A backslash quotes the next code point, and a backslash at the very end is an ordinary
    // character. Special is 0 for a quoted character, so it falls to the default cases as a
    // literal.
    const bool Quoted = C == '\\' && i < P.size();
    if (Quoted) C = P[i++];
    const char32_t Special = Quoted ? 0 : C;
    switch (State) {
    case stStart:
      switch (Special) {
      case '$':
      case '*':
      case '+':
      case '?': Fail(geBadStart); break;
      case '(':
        if (NewToken(taNormal)) State = stGroup;
        break;
      case ')': Fail(geGroupBrackets); break;
      case '.':
        if (NewToken(taAnyByte)) State = stAfterItem;
        break;
      case '[':
        OpenSet();
        break;
      case ']': Fail(geSetBrackets); break;
      case '^':
        if (NewToken(taBol)) State = stAfterItem;
        break;
      default:
        if (Literal(C)) State = stAfterItem;
      }
      break;
    // Plain characters extend the current literal token. After a set, "." or a quantified token
    // they start a new literal.
    case stAfterItem:
      switch (Special) {
      case '$':
        if (NewToken(taEol)) State = stAfterEol;
        break;
      case '(':
        if (NewToken(taNormal)) State = stGroup;
        break;
      case ')': Fail(geGroupBrackets); break;
      case '*':
      case '+':
      case '?': QuantifyItem(C); break;
      // A further "." adds its own token, and the state stays stAfterItem.
      case '.': NewToken(taAnyByte); break;
      case '[':
        OpenSet();
        break;
      case ']': Fail(geSetBrackets); break;
      case '^': Fail(geMisplacedCaret); break;
      default:
        if (FTokens[FNrTokens].Action == taNormal)
          Append(C);
        else
          Literal(C);
      }
      break;
    case stSetFirst:
      switch (Special) {
      case '-': Fail(geMisplacedMinus); break;
      case ']': Fail(geEmptySet); break;
      // "^" negates only directly after "["; anywhere later in the set it is an error.
      case '^':
        Negated = true;
        State = stSetBody;
        break;
      default: AddMember(C); State = stSetBody;
      }
      break;
    case stSetBody:
      switch (Special) {
      case '-':
        // The code point after "-" is taken raw, even a backslash or "]". The ends are ordered, so
        // "[z-a]" equals "[a-z]", and codes above 255 are not marked. With no earlier member only
        // the end itself is marked. LastMember is not moved to the range end.
        if (i < P.size()) {
          const char32_t End = P[i++];
          const int64_t From = LastMember < 0 ? End : std::min<int64_t>(LastMember, End);
          const int64_t To = LastMember < 0 ? End : std::max<int64_t>(LastMember, End);
          for (int64_t k = From; k <= std::min<int64_t>(To, 255); ++k)
            FTokens[FNrTokens].Params[k] = U'*';
        }
        break;
      case ']':
        // Negation flips every slot of the set, so the members become the codes 0..255 that were
        // not named.
        if (Negated)
          for (char32_t& M : FTokens[FNrTokens].Params) M = M == U'*' ? U' ' : U'*';
        State = stAfterSet;
        break;
      case '^': Fail(geCaretInSet); break;
      default: AddMember(C);
      }
      break;
    case stGroup:
      // Every character other than ")" and "^", including "[", "." and quoted characters, goes
      // into the group's literal token as it stands.
      if (Special == ')')
        State = stAfterGroup;
      else if (Special == '^')
        Fail(geMisplacedCaret);
      else
        Append(C);
      break;
    case stAfterSet:
    case stAfterGroup:
      switch (Special) {
      case '$':
        if (NewToken(taEol)) State = stAfterEol;
        break;
      case '(':
        if (NewToken(taNormal)) State = stGroup;
        break;
      case ')': Fail(geGroupBrackets); break;
      case '*':
      case '+':
      case '?': QuantifyWhole(C); break;
      case '-': Fail(geMisplacedMinus); break;
      case '.':
        if (NewToken(taAnyByte)) State = stAfterItem;
        break;
      case '[':
        OpenSet();
        break;
      case ']': Fail(geSetBrackets); break;
      case '^': Fail(geMisplacedCaret); break;
      default:
        if (Literal(C)) State = stAfterItem;
      }
      break;
    // Nothing may follow "$", so "$" is always the last token of a valid pattern.
    case stAfterEol: Fail(geAfterEndOfLine); break;
    }
  }
}

bool TGrep::Avail(int32_t q) {
  // Decodes the source lazily, only as far as position q. FText holds code points from index 0,
  // and FCharByte[q] holds the 1-based byte position where character q starts. Only A to Z are
  // folded.
  while (static_cast<int32_t>(FText.size()) < q && FDecoded < FSource.size()) {
    FCharByte.push_back(static_cast<int32_t>(FDecoded) + 1);
    char32_t C = NextCodePoint(FSource, FDecoded);
    if (FIgnoreCase && C >= U'A' && C <= U'Z') C += 32;
    FText.push_back(C);
  }
  return q <= static_cast<int32_t>(FText.size());
}

int32_t TGrep::ByteOf(int32_t q) {
  // Past the end of the text this gives the byte after the last decoded one, that is, the position
  // after the text.
  return Avail(q) ? FCharByte[q] : static_cast<int32_t>(FDecoded) + 1;
}

bool TGrep::Failed(int32_t k, int32_t p) const {
  // A bit per (token, character position). Positions beyond the stored vector read as not failed.
  const std::vector<bool>& F = FFailed[k - 1];
  return static_cast<std::size_t>(p) < F.size() && F[p];
}

void TGrep::SetFailed(int32_t k, int32_t p) {
  std::vector<bool>& F = FFailed[k - 1];
  if (static_cast<std::size_t>(p) >= F.size())
    F.resize(std::max<std::size_t>(2 * F.size(), p + 64));
  F[p] = true;
}

// Whether tokens k.. match from character position p (1-based, counted from the first
// character searched); a success sets FMatchEndPos (in characters). Failures are remembered
// per (token, position).
bool TGrep::MatchToken(int32_t k, int32_t p) {
  // A token already known to fail at p fails again without any work.
  if (Failed(k, p)) return false;
  TGrepToken& T = FTokens[k];
  const bool Last = k == FNrTokens;
  // The length of one repetition of the item a token repeats at q, or -1.
  auto ItemLen = [&](int32_t q) -> int32_t {
    if (T.NumChars > 0) {
      // A literal item needs all of its characters decoded, then compares them one by one.
      if (!Avail(q + T.NumChars - 1)) return -1;
      for (int32_t j = 0; j < T.NumChars; ++j)
        if (FText[q - 1 + j] != T.Params[j + 1]) return -1;
      return T.NumChars;
    }
    if (!Avail(q)) return -1;
    return T.NumChars == 0 || IsMember(T, FText[q - 1]) ? 1 : -1;
  };
  // EndIfLast is the last character position of the match when this is the final token; otherwise
  // the rest of the pattern is tried from q.
  auto Next = [&](int32_t q, int32_t EndIfLast) {
    if (Last) {
      FMatchEndPos = EndIfLast;
      return true;
    }
    return MatchToken(k + 1, q);
  };
  // The repetitions of a quantified token from q on: as many as possible at the end of the
  // pattern, otherwise as few as let the rest match. A failure from q also fails from every
  // later position of the same run, which is remembered.
  auto Repeat = [&](int32_t q) {
    if (Last) {
      for (int32_t L; (L = ItemLen(q)) > 0;) q += L;
      FMatchEndPos = q - 1;
      return true;
    }
    const int32_t First = q;
    for (;;) {
      if (MatchToken(k + 1, q)) return true;
      // Arriving at a position already known to fail for this token means every later one in the
      // run fails too.
      if (q != First && Failed(k, q)) break;
      const int32_t L = ItemLen(q);
      if (L < 0) break;
      q += L;
    }
    // Every start position walked through is marked failed. Later start positions of MatchString
    // then stop at once, which keeps successive searches linear.
    for (int32_t r = First; r < q;) {
      SetFailed(k, r);
      const int32_t L = ItemLen(r);
      if (L < 0) break;
      r += L;
    }
    return false;
  };

  bool Ok = false;
  switch (T.Action) {
  case taNormal:
    // An empty group matches the empty text.
    if (T.NumChars == 0) {
      T.ValidFrom = p;
      Ok = Next(p, p - 1);
    } else if (ItemLen(p) == T.NumChars) {
      T.ValidFrom = p;
      Ok = Next(p + T.NumChars, p + T.NumChars - 1);
    }
    break;
  case taAnyByte:
  case taSet:
    if (ItemLen(p) == 1) {
      T.ValidFrom = p;
      Ok = Next(p + 1, p);
    }
    break;
  case taEol:
    if (Last && !Avail(p)) {
      T.ValidFrom = p;
      FMatchEndPos = p - 1;
      Ok = true;
    }
    break;
  case taBol:
    // "^" matches only at the first position, and only when the search began at byte 1 of the
    // text.
    if (p == 1 && FAtTextStart) {
      T.ValidFrom = p;
      Ok = Next(1, 1);
    }
    break;
  case taMult0:
    T.ValidFrom = p;
    Ok = Repeat(p);
    break;
  case taMult1:
    // "+" needs one item first; the rest is handled like "*" from after it.
    if (const int32_t L = ItemLen(p); L > 0) {
      T.ValidFrom = p;
      Ok = Repeat(p + L);
    }
    break;
  case taOpti: {
    T.ValidFrom = p;
    const int32_t L = ItemLen(p);
    // At the end of the pattern an optional item is taken when present. Otherwise the rest is
    // tried first without the item and then after it.
    if (Last) {
      FMatchEndPos = L > 0 ? p + L - 1 : p - 1;
      Ok = true;
    } else {
      Ok = MatchToken(k + 1, p) || (L > 0 && MatchToken(k + 1, p + L));
    }
    break;
  }
  }
  // Every failure is remembered, whatever token kind failed.
  if (!Ok) SetFailed(k, p);
  return Ok;
}

bool TGrep::MatchString(const std::string& Instring, int32_t& MatchPos) {
  // A pattern that failed to compile, or an empty one, never matches.
  if (FLastError != geNone || FNrTokens == 0) return false;
  // The length is capped so that positions up to Bytes + 2 still fit in int32_t.
  const int32_t Bytes = static_cast<int32_t>(std::min<std::size_t>(Instring.size(), INT32_MAX - 2));
  // A lone ".*" covers the whole text.
  if (FNrTokens == 1 && FTokens[1].Action == taMult0 && FTokens[1].NumChars == 0) {
    // A start past the text fails, except on an empty text, where ".*" still matches.
    if (Bytes > 0 && SearchStartPos > Bytes) return false;
    MatchPos = FMatchStartPos = 1;
    FMatchEndPos = Bytes;
    FTokens[1].ValidFrom = 1;
    return true;
  }
  // The search starts at the character holding byte SearchStartPos (after the text when
  // SearchStartPos is Bytes + 1). Only the characters a search looks at are decoded, so that
  // finding the matches one after another costs time in proportion to the text.
  std::size_t From = 0;
  if (SearchStartPos > Bytes) {
    if (SearchStartPos > Bytes + 1) return false;
    From = static_cast<std::size_t>(Bytes);
  } else if (SearchStartPos > 1) {
    From = static_cast<std::size_t>(SearchStartPos) - 1;
    // A continuation byte belongs to the valid sequence of up to three bytes before it, if
    // there is one (a byte that starts no valid sequence is a character of its own).
    for (std::size_t Back = 1; Back <= 3 && Back <= From; ++Back) {
      const auto B = static_cast<unsigned char>(Instring[From - Back]);
      // Only a start on a continuation byte is moved back.
      if ((static_cast<unsigned char>(Instring[From]) & 0xC0) != 0x80) break;
      if ((B & 0xC0) == 0x80) continue;
      std::size_t End = From - Back;
      NextCodePoint(Instring, End);
      // The sequence starting Back bytes earlier reaches past From, so From lies inside it and the
      // search starts at that sequence.
      if (End > From) From -= Back;
      break;
    }
  }
  // The token positions of the previous match, restored when this search finds nothing.
  std::array<int32_t, MaxRegExpTokens + 1> Before{};
  for (int32_t k = 1; k <= FNrTokens; ++k) Before[k] = FTokens[k].ValidFrom;
  // The view lives only for this call and is cleared before returning.
  FSource = std::string_view(Instring).substr(0, static_cast<std::size_t>(Bytes));
  FDecoded = From;
  FAtTextStart = From == 0;
  FText.clear();
  // Slot 0 is a placeholder so that FCharByte is indexed by 1-based character position.
  FCharByte.assign(1, 0);
  FFailed.resize(static_cast<std::size_t>(FNrTokens));
  for (std::vector<bool>& F : FFailed) F.clear();
  // The position after the text is tried too, so that a pattern that matches the empty
  // text at the end ("x*$") finds it there.
  bool Found = false;
  // An anchored pattern is tried only at the first position.
  if (FTokens[1].Action == taBol)
    Found = MatchToken(1, 1);
  else
    for (int32_t s = 1; !Found; ++s) {
      Found = MatchToken(1, s);
      // Avail(s) fails only when s is already past the text, so that position was the last one
      // tried.
      if (!Avail(s)) break;
    }
  // The token positions of a match become byte positions; a failed search keeps those of
  // the last match.
  for (int32_t k = 1; k <= FNrTokens; ++k)
    FTokens[k].ValidFrom = Found ? ByteOf(std::max(FTokens[k].ValidFrom, 1)) : Before[k];
  if (Found) {
    MatchPos = FMatchStartPos = FTokens[1].ValidFrom;
    // The end becomes the byte before the next character, so a final multi-byte character is
    // covered completely. For example, if the match ends at character 3 and character 4 starts at
    // byte 6, the end is 5. An empty match at the start gives ByteOf(1) - 1.
    FMatchEndPos = ByteOf(std::max(FMatchEndPos, 0) + 1) - 1;
  }
  FSource = {};
  return Found;
}

// Rewrites file FName with one line per token and then the text of the last compile error.
void TGrep::PrintRegExp(const std::string& FName) const {
  TTextFile F;
  AssignFile(F, FName);
  Rewrite(F);
  auto Members = [](const TGrepToken& T) {
    std::u32string S;
    // Lists the members of a set token as the codes 0..255 marked with '*'.
    for (char32_t c = 0; c <= 255; ++c)
      if (T.Params[c] == U'*') S += c;
    return Utf32ToUtf8(S);
  };
  auto Chars = [](const TGrepToken& T) {
    return Utf32ToUtf8(std::u32string_view(T.Params.data() + 1,
                                           static_cast<std::size_t>(std::max(T.NumChars, 0))));
  };
  for (int32_t k = 1; k <= FNrTokens; ++k) {
    const TGrepToken& T = FTokens[k];
    std::string Line;
    switch (T.Action) {
    case taNormal: Line = " taNormal: " + Chars(T); break;
    case taAnyByte: Line = "taAnyByte: "; break;
    case taEol: Line = "    taEol: "; break;
    case taBol: Line = "    taBol: "; break;
    case taSet: Line = "    taSet: " + Members(T); break;
    case taMult0:
    case taMult1:
    case taOpti:
      Line = T.Action == taMult0   ? "  taMult0: "
             : T.Action == taMult1 ? "  taMult1: "
                                   : "   taOpti: ";
      Line += T.NumChars < 0   ? "(set) " + Members(T)
              : T.NumChars > 0 ? "(string) " + Chars(T)
                               : "(anychar) ";
      break;
    }
    WriteLn(F, Line);
  }
  WriteLn(F, GrepErrorText(FLastError));
  CloseFile(F);
}

} // namespace zef
