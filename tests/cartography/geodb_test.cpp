// The geographic database: exact file layouts, round trips of every item kind, the indexes
// against brute-force answers, deletion and garbage collection, repair of damaged files and
// failures that must leave the component unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "ZEF_GeoDB.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

// Reads four bytes at Off in host byte order. memcpy avoids a misaligned read from the string
// buffer. Off + 4 must lie within B.
int32_t I32At(const std::string& B, size_t Off) {
  int32_t V;
  std::memcpy(&V, B.data() + Off, 4);
  return V;
}
float F32At(const std::string& B, size_t Off) {
  float V;
  std::memcpy(&V, B.data() + Off, 4);
  return V;
}
// Same rule as I32At with eight bytes: Off + 8 must lie within B.
double F64At(const std::string& B, size_t Off) {
  double V;
  std::memcpy(&V, B.data() + Off, 8);
  return V;
}

// Sets or clears the immutable attribute of a file: writing, replacing and deleting it then
// fail even for the super-user. False when the file system does not support it.
bool SetImmutable(const std::filesystem::path& File, bool On) {
  // The file is opened read-only because the flag ioctls act on the inode and need no write
  // access. Opening it for writing would fail once the file is immutable, so clearing the flag
  // would then be impossible.
  const int Fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  int Flags = 0;
  // If the flags cannot be read, the && at the next step skips FS_IOC_SETFLAGS. The descriptor is
  // still closed before false is returned.
  bool Ok = ::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0;
  // Only FS_IMMUTABLE_FL changes; every other flag read is written back as it was. Setting it
  // usually needs CAP_LINUX_IMMUTABLE, so the tests that call this skip when it returns false.
  Flags = On ? Flags | FS_IMMUTABLE_FL : Flags & ~FS_IMMUTABLE_FL;
  Ok = Ok && ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0;
  ::close(Fd);
  return Ok;
}

// Each test gets its own temporary directory (Dir, with Path, Get and Put working on files in it)
// and a fresh, unopened TGeoDB named GDB1. That name reappears in the error messages the tests
// compare.
class GeoDB : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    DB = std::make_unique<TGeoDB>(nullptr);
    DB->SetName("GDB1");
    // Every progress percentage the component reports is appended to Events. Tests clear it right
    // before the call whose progress they check.
    DB->OnPercentDone = [this](TObject*, int32_t P) { Events.push_back(P); };
  }
  // The ".x" extension is dropped. After Open the database is named Path("world"), and its files
  // are world.zefgds, world.zefgdd and world.zefgi0 to world.zefgi4.
  void Open(const std::string& Base = "world") { DB->SetDBName(Path(Base + ".x")); }
  // An empty name closes the database. Opening again makes the component read back only what the
  // files hold.
  void Reopen() {
    DB->SetDBName("");
    Open();
  }
  int64_t SizeOf(const std::string& Ext) const {
    return static_cast<int64_t>(std::filesystem::file_size(Dir / ("world" + Ext)));
  }
  // The fixed values 45000.5, 7, 310.5f and -3 reappear at offsets 80, 88, 64 and 72 of the town
  // record in SummaryRecordLayoutOnDisk.
  int32_t AddTown(const std::string& Name, float Lat, float Long, uint8_t Class = 0) {
    return DB->AddTown(Name, 45000.5, 7, TSCoords{Lat, Long}, 310.5f, Class, -3);
  }

  // Every index holds each entry once, sorted, with the entry's own key.
  void ExpectIndexesConsistent() {
    // Entries are numbered 1..N. Seen0 counts how often each entry number appears in the ItemID
    // index; exactly N counts of one means the index is a permutation of the entries.
    const int32_t N = DB->NumEntries();
    std::vector<int> Seen0(static_cast<size_t>(N) + 1);
    for (int32_t i = 1; i <= N; ++i) {
      const TIxItemIDRec R = DB->IxItemID(i);
      ASSERT_GE(R.index, 1);
      ASSERT_LE(R.index, N);
      ++Seen0[static_cast<size_t>(R.index)];
      EXPECT_EQ(R.ItemID, DB->Data(R.index).ItemId);
      if (i > 1) {
        // The order must be strictly increasing: item identifiers are unique, so equal neighbours
        // would mean a duplicated record.
        EXPECT_LT(DB->IxItemID(i - 1).ItemID, R.ItemID);
      }
    }
    EXPECT_EQ(std::count(Seen0.begin() + 1, Seen0.end(), 1), N);
    using TAcc = TIxLLRec (TGeoDB::*)(int32_t) const;
    // Each pair links an index accessor to the record field it is keyed on, so one loop checks the
    // four box indexes alike.
    const std::pair<TAcc, float TgdbData::*> Ix[] = {{&TGeoDB::IxLatLow, &TgdbData::LatLow},
                                                     {&TGeoDB::IxLatHigh, &TgdbData::LatHigh},
                                                     {&TGeoDB::IxLongLow, &TgdbData::LongLow},
                                                     {&TGeoDB::IxLongHigh, &TgdbData::LongHigh}};
    for (const auto& [Acc, Field] : Ix) {
      std::vector<int> Seen(static_cast<size_t>(N) + 1);
      for (int32_t i = 1; i <= N; ++i) {
        const TIxLLRec R = (DB.get()->*Acc)(i);
        ASSERT_GE(R.index, 1);
        ASSERT_LE(R.index, N);
        ++Seen[static_cast<size_t>(R.index)];
        EXPECT_EQ(R.LLValue, DB->Data(R.index).*Field);
        if (i > 1) {
          // Only non-decreasing here, because box coordinates may repeat, unlike item identifiers.
          EXPECT_LE((DB.get()->*Acc)(i - 1).LLValue, R.LLValue);
        }
      }
      EXPECT_EQ(std::count(Seen.begin() + 1, Seen.end(), 1), N);
    }
  }

  // Everything the database answers: the readable dump and every polygon.
  std::string Answers() {
    // Each call overwrites the dump file, so answers taken before and after an operation can be
    // compared as plain strings.
    const std::string Dump = Path("answers.txt");
    DB->ExportDataDebug(Dump);
    std::string A = Get("answers.txt");
    for (int32_t e = 1; e <= DB->NumEntries(); ++e) {
      TgdbPolygon P;
      // Towns and other kinds without points give false and add no line.
      if (!DB->RetrievePolygon(e, P)) continue;
      for (const TSCoords& C : P)
        A += " " + std::to_string(C.Latit) + "," + std::to_string(C.Longit);
      A += "\n";
    }
    return A;
  }

  std::unique_ptr<TGeoDB> DB;
  std::vector<int32_t> Events;
};

TEST_F(GeoDB, NewDatabaseCreatesSevenFilesAndSystemBlock) {
  // Without an open database an add returns -1 rather than raising.
  EXPECT_EQ(DB->AddTown("x", 0, 0, {}, 0, 0, 0), -1);
  Open();
  EXPECT_EQ(DB->DBName(), Path("world"));
  // A new database has six empty files; only the data file starts with content.
  for (const char* Ext : {".zefgds", ".zefgi0", ".zefgi1", ".zefgi2", ".zefgi3", ".zefgi4"})
    EXPECT_EQ(SizeOf(Ext), 0) << Ext;
  const std::string Sys = Get("world.zefgdd");
  // The data file begins with a 260-byte system block. For a new database it is all zero except
  // byte 4, which holds the version 4 that DBVersion reports.
  ASSERT_EQ(Sys.size(), 260u);
  EXPECT_EQ(Sys, [] {
    std::string S(260, '\0');
    S[4] = 4;
    return S;
  }());
  EXPECT_EQ(DB->DBVersion(), 4);

  // The description is cut to 60 characters, and byte 8 of the system block then holds its length,
  // 60. The revision is read back from disk through ReadSystemInformation, given the summary
  // file's path.
  DB->SetDescription(std::string(70, 'd'));
  DB->SetRevision(-17);
  EXPECT_EQ(DB->Description(), std::string(60, 'd'));
  const TgdbSystemData S = ReadSystemInformation(Path("world.zefgds"));
  EXPECT_EQ(S.Description, std::string(60, 'd'));
  EXPECT_EQ(S.Revision, -17);
  EXPECT_EQ(static_cast<uint8_t>(Get("world.zefgdd")[8]), 60);
}

TEST_F(GeoDB, SummaryRecordLayoutOnDisk) {
  Open();
  EXPECT_EQ(AddTown("Graz", 47.07f, 15.44f, 9), 1);
  // The first four bytes of the system block hold the highest item identifier given out so far.
  EXPECT_EQ(I32At(Get("world.zefgdd"), 0), 1); // HighestID
  EXPECT_EQ(SizeOf(".zefgdd"), 260);
  // The river's box, taken from its three points, is LatLow 46.2, LatHigh 48.5, LongLow 9.5 and
  // LongHigh 11.0.
  const TgdbPolygon River = {{47.0f, 10.0f}, {48.5f, 11.0f}, {46.2f, 9.5f}};
  EXPECT_EQ(DB->AddRiver("Mur", River, 45001.25, 99, -5, 5, -5, 5, 12.5f, 3, 77), 2);
  // Three points of two floats each add 3 × 8 = 24 bytes after the system block.
  EXPECT_EQ(SizeOf(".zefgdd"), 284);
  const std::string B = Get("world.zefgds");
  // Two summary records of 120 bytes each.
  ASSERT_EQ(B.size(), 240u);

  // Town record.
  EXPECT_EQ(I32At(B, 0), 1);
  // Byte 4 holds the name length; the name follows in 59 bytes padded with spaces.
  EXPECT_EQ(static_cast<uint8_t>(B[4]), 4);
  EXPECT_EQ(B.substr(5, 59), "Graz" + std::string(55, ' '));
  EXPECT_EQ(F32At(B, 64), 310.5f);
  EXPECT_EQ(static_cast<uint8_t>(B[68]), 9);
  EXPECT_EQ(B.substr(69, 3), std::string(3, '\0'));
  EXPECT_EQ(I32At(B, 72), -3);
  // -1 at offset 76 means no data block. The river below stores 260 there, the first byte after
  // the system block.
  EXPECT_EQ(I32At(B, 76), -1);
  EXPECT_EQ(F64At(B, 80), 45000.5);
  EXPECT_EQ(I32At(B, 88), 7);
  // Offsets 92 to 104 hold LatLow, LatHigh, LongLow and LongHigh. A town's box is its single
  // point, so each coordinate appears twice.
  EXPECT_EQ(F32At(B, 92), 47.07f);
  EXPECT_EQ(F32At(B, 96), 47.07f);
  EXPECT_EQ(F32At(B, 100), 15.44f);
  EXPECT_EQ(F32At(B, 104), 15.44f);
  EXPECT_EQ(B[108], gitTown);
  EXPECT_EQ(I32At(B, 112), 0);
  EXPECT_EQ(B.substr(116, 4), std::string(4, '\0'));

  // River record: box from the points, first data block at 260.
  const size_t R = 120;
  EXPECT_EQ(I32At(B, R + 0), 2);
  EXPECT_EQ(I32At(B, R + 76), 260);
  EXPECT_EQ(F32At(B, R + 92), 46.2f);
  EXPECT_EQ(F32At(B, R + 96), 48.5f);
  EXPECT_EQ(F32At(B, R + 100), 9.5f);
  EXPECT_EQ(F32At(B, R + 104), 11.0f);
  EXPECT_EQ(B[R + 108], gitRiver);
  EXPECT_EQ(I32At(B, R + 112), 3);
  EXPECT_EQ(B[R + 116], 0);
  const std::string D = Get("world.zefgdd");
  // Points are stored latitude first, 8 bytes each, so offsets 8 and 12 from the block start
  // belong to the second point.
  EXPECT_EQ(F32At(D, 260 + 8), 48.5f);
  EXPECT_EQ(F32At(D, 260 + 12), 11.0f);

  // Index files: the LatLow index holds (46.2, 1) before (47.07, 0).
  const std::string I1 = Get("world.zefgi1");
  // Each index record is 8 bytes: the float key, then the entry number counted from zero. The
  // river (entry 2) is therefore stored as 1 and the town as 0.
  ASSERT_EQ(I1.size(), 16u);
  EXPECT_EQ(F32At(I1, 0), 46.2f);
  EXPECT_EQ(I32At(I1, 4), 1);
  EXPECT_EQ(I32At(I1, 12), 0);
}

TEST_F(GeoDB, MetaInfoLayoutAndBlobProgress) {
  Open();
  TMetaInfo M{"kw", "Caption", "ignored", "desc", std::string(300, 'c')};
  std::vector<uint8_t> Bytes(40000);
  for (size_t i = 0; i < Bytes.size(); ++i) Bytes[i] = static_cast<uint8_t>(i * 7);
  Events.clear();
  // The 40000 bytes report progress 0, 41, 82 and 100. The values 41 and 82 are 16384 and 32768 of
  // 40000 bytes as rounded percentages.
  EXPECT_EQ(DB->AddBLOB("photo", 1.0, 0, 1, 2, 3, 4, 0, 0, 0, M, Bytes.data(), 40000), 1);
  EXPECT_EQ(Events, (std::vector<int32_t>{0, 41, 82, 100}));
  // The data block is a 1024-byte meta-info part followed by the raw bytes.
  EXPECT_EQ(SizeOf(".zefgdd"), 260 + 1024 + 40000);
  const std::string D = Get("world.zefgdd");
  // Meta-info fields are length-prefixed strings at offsets 0, 256, 384, 512 and 768 of the block.
  // The 300-character field is cut to 255, the most a length byte can hold.
  EXPECT_EQ(static_cast<uint8_t>(D[260]), 2);
  EXPECT_EQ(D.substr(261, 2), "kw");
  EXPECT_EQ(static_cast<uint8_t>(D[260 + 256]), 7);
  EXPECT_EQ(static_cast<uint8_t>(D[260 + 384]), 7);
  EXPECT_EQ(D.substr(260 + 512 + 1, 4), "desc");
  EXPECT_EQ(static_cast<uint8_t>(D[260 + 768]), 255);
  // Byte i of the payload is (i * 7) mod 256, so byte 3 is 21.
  EXPECT_EQ(static_cast<uint8_t>(D[260 + 1024 + 3]), 21);
}

TEST_F(GeoDB, RoundTripOfEveryKind) {
  Open();
  const TgdbPolygon Poly = {{1.5f, -2.5f}, {3.0f, 4.0f}, {-1.0f, 0.25f}, {2.0f, 2.0f}};
  // The same four points go into every polygon kind. Only borders and cities take a closed flag,
  // yet lakes read back closed and roads open.
  const int32_t B = DB->AddBorder("border", Poly, true, 1, 0, 0, 0, 0, 0, 0, 1, 0);
  const int32_t C = DB->AddCity("city", Poly, false, 1, 0, 0, 0, 0, 0, 0, 1, 0);
  const int32_t L = DB->AddLake("lake", Poly, 1, 0, 0, 0, 0, 0, 0, 1, 0);
  const int32_t Rv = DB->AddRiver("river", Poly, 1, 0, 0, 0, 0, 0, 0, 1, 0);
  const int32_t Rd = DB->AddRoad("road", Poly, 1, 0, 0, 0, 0, 0, 0, 1, 0);
  // A route without points gets the empty box, with LatLow 90 and LongHigh -180.
  const int32_t Rt = DB->AddRoute("route", {}, 1, 0, 0, 0, 0, 0, 0, 1, 0);
  const int32_t T = AddTown("Zürich", 47.37f, 8.54f);
  Put("src.bin", std::string(20000, 'q') + "tail");
  const TMetaInfo M{"k", "cap", "", "d", "c"};
  // Only the last path component of the stored name is kept, so the item is named stored.bin. The
  // third argument comes back as the meta info's FilePath.
  const int32_t Bf = DB->AddBLOB(Path("src.bin"), "dir/stored.bin", "/orig/src.bin", 1, 0, 1, 2,
                                 3, 4, 5, 6, 7, M);
  TMemoryStream S;
  S.WriteBuffer("stream bytes", 12);
  const int32_t Bs = DB->AddBLOB("fromstream", 1, 0, 0, 0, 0, 0, 0, 0, 0, M, S);

  auto Check = [&] {
    TgdbPolygon P;
    for (int32_t E : {B, C, L, Rv, Rd}) {
      ASSERT_TRUE(DB->RetrievePolygon(E, P)) << E;
      ASSERT_EQ(P.size(), Poly.size());
      for (size_t i = 0; i < P.size(); ++i) {
        EXPECT_EQ(P[i].Latit, Poly[i].Latit);
        EXPECT_EQ(P[i].Longit, Poly[i].Longit);
      }
      // The box comes from the points: the lowest latitude is -1.0 and the highest longitude 4.0.
      EXPECT_EQ(DB->Data(E).LatLow, -1.0f);
      EXPECT_EQ(DB->Data(E).LongHigh, 4.0f);
    }
    EXPECT_TRUE(DB->Data(B).Closed);
    EXPECT_FALSE(DB->Data(C).Closed);
    EXPECT_TRUE(DB->Data(L).Closed);
    EXPECT_FALSE(DB->Data(Rd).Closed);
    ASSERT_TRUE(DB->RetrievePolygon(Rt, P));
    EXPECT_TRUE(P.empty());
    EXPECT_EQ(DB->Data(Rt).LatLow, 90.0f);
    EXPECT_EQ(DB->Data(Rt).LongHigh, -180.0f);
    EXPECT_FALSE(DB->RetrievePolygon(T, P));
    EXPECT_EQ(DB->Data(T).Name, "Zürich");
    EXPECT_EQ(ExtractLocation(DB->Data(T)).Longit, 8.54f);

    TMetaInfo Got;
    TMemoryStream Out;
    ASSERT_TRUE(DB->RetrieveBLOB(Bf, Got, Out));
    EXPECT_EQ(Out.Size(), 20004);
    EXPECT_EQ(Got.FilePath, "/orig/src.bin");
    EXPECT_EQ(Got.Caption, "cap");
    EXPECT_EQ(DB->Data(Bf).Name, "stored.bin");
    EXPECT_EQ(DB->Data(Bf).Size(), 20004);
    // A target ending in a slash is a directory; the file is written there under the item's name.
    ASSERT_TRUE(DB->RetrieveBLOB(Bf, Path("out") + "/", Got)); // directory + item name
    EXPECT_EQ(Get("out/stored.bin"), Get("src.bin"));
    char Buf[12];
    ASSERT_TRUE(DB->RetrieveBLOB(Bs, Got, Buf, 12));
    EXPECT_EQ(std::string(Buf, 12), "stream bytes");
    // A buffer one byte short of the stored 12 bytes raises.
    EXPECT_THROW(DB->RetrieveBLOB(Bs, Got, Buf, 11), EZEFGeoDBError);
    // A town has no data block, so BLOB and meta-info retrieval return false.
    EXPECT_FALSE(DB->RetrieveBLOB(T, Got, Buf, 12));
    EXPECT_FALSE(DB->GetMetaInfo(T, Got));
  };
  std::filesystem::create_directory(Dir / "out");
  Check();
  // Repeating the checks after reopening proves everything was read back from disk.
  Reopen();
  Check();
  ExpectIndexesConsistent();
}

TEST_F(GeoDB, ProgressRunsOnceFromZeroToHundred) {
  Open();
  TgdbPolygon Big(1000);
  // Latitudes run from 0 to 49.95 in steps of 0.05.
  for (size_t i = 0; i < Big.size(); ++i) Big[i] = {static_cast<float>(i) / 20, 1};
  const int32_t E = DB->AddRiver("r", Big, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  const int32_t T = AddTown("t", 1, 1);
  TgdbPolygon P;
  TMetaInfo M;
  TMemoryStream S;
  S.WriteBuffer("keep", 4);
  const std::vector<std::function<void()>> Ops = {
      [&] { DB->RetrievePolygon(E, P); },
      [&] { DB->ReplaceRiver(E, "r", Big, 1, 0, 0, 0, 0, 0, 0, 0, 0); },
      [&] { EXPECT_FALSE(DB->RetrieveBLOB(T, M, S)); },
      [&] { DB->GarbageCollection(); },
  };
  // Each operation, including a failed BLOB retrieval on a town, must report 0 first and 100 last,
  // with strictly increasing values in between.
  for (const auto& Op : Ops) {
    Events.clear();
    Op();
    ASSERT_GE(Events.size(), 2u);
    EXPECT_EQ(Events.front(), 0);
    EXPECT_EQ(Events.back(), 100);
    EXPECT_TRUE(std::is_sorted(Events.begin(), Events.end()));
    EXPECT_EQ(std::adjacent_find(Events.begin(), Events.end()), Events.end());
  }
  // The failed retrieval leaves the stream's four bytes as they were.
  EXPECT_EQ(S.Size(), 4); // not resized for a town
}

TEST_F(GeoDB, SearchesMatchBruteForce) {
  Open();
  std::mt19937 Rng(7);
  // Latitudes are multiples of 0.25 in -5..5 and longitudes multiples of 0.5 in -10..10, so many
  // entries share keys.
  std::uniform_int_distribution<int> Coarse(-20, 20); // many equal keys
  for (int i = 0; i < 150; ++i) {
    const float Lat = static_cast<float>(Coarse(Rng)) / 4, Long = static_cast<float>(Coarse(Rng)) / 2;
    if (i % 3 == 0)
      AddTown("t" + std::to_string(i), Lat, Long);
    else
      DB->AddRoad("r" + std::to_string(i), {{Lat, Long}, {Lat + 1, Long - 0.5f}}, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    // At i = 5, 22, 39 and so on a random entry is deleted, so the indexes are also checked after
    // entries have moved.
    if (i % 17 == 5) DB->DeleteData(1 + static_cast<int32_t>(Rng() % DB->NumEntries()));
  }
  auto Check = [&] {
    ExpectIndexesConsistent();
    const int32_t N = DB->NumEntries();
    for (double Q : {-100.0, -5.25, -0.5, 0.0, 0.1, 2.5, 5.75, 100.0}) {
      // When Q is a stored key, the position must hold it, whichever of the equal keys it is.
      // Otherwise it is the insertion point, the number of smaller keys plus one: 1 for -100 and N
      // + 1 for 100.
      const int32_t P = DB->GetClosestLatLowIx(Q);
      std::vector<float> Keys;
      for (int32_t e = 1; e <= N; ++e) Keys.push_back(DB->Data(e).LatLow);
      const auto Below = std::count_if(Keys.begin(), Keys.end(), [Q](float V) { return V < Q; });
      const bool Has = std::count_if(Keys.begin(), Keys.end(), [Q](float V) { return V == Q; }) > 0;
      if (Has)
        EXPECT_EQ(DB->IxLatLow(P).LLValue, Q);
      else
        EXPECT_EQ(P, Below + 1) << Q;
    }
    // A key above every LongHigh gives N + 1, one past the last position; a key below every
    // LongLow gives 1.
    EXPECT_EQ(DB->GetClosestLongHighIx(1e9), N + 1);
    EXPECT_EQ(DB->GetClosestLongLowIx(-1e9), 1);
    for (int32_t e = 1; e <= N; ++e) EXPECT_EQ(DB->SearchForItemID(DB->Data(e).ItemId), e);
    // Identifiers start at 1, so 0 is never found; 100000 is beyond any identifier given out.
    EXPECT_EQ(DB->SearchForItemID(0), 0);
    EXPECT_EQ(DB->SearchForItemID(100000), 0);
  };
  Check();
  Reopen();
  Check();
}

// The summary file holds a name as at most 59 Windows-1252 bytes. A name it cannot hold whole
// is refused by every call that stores one, before anything changes; its stored form (what
// GdbStoredName gives) is kept exactly, in memory and on disk, and SearchData finds it before
// and after reopening.
TEST_F(GeoDB, NamesAreStoredWholeOrRefused) {
  // Each é is two bytes in UTF-8 but one in Windows-1252, so 59 of them fit the 59-byte field.
  std::string E59; // 59 characters, 118 bytes of UTF-8: fits
  for (int i = 0; i < 59; ++i) E59 += "é";
  const struct {
    std::string Name, Stored;
  } Cases[] = {
      {std::string(72, 'n'), std::string(59, 'n')},
      {"Łódź", "?ód?"},
      {E59 + "é", E59},
      {"bad \xff byte", "bad ? byte"},
  };
  Open();
  const int32_t Town = AddTown("town", 1, 1);
  const int32_t River = DB->AddRiver("river", {{1, 2}, {3, 4}}, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  Put("src.bin", "blob");
  // Answers and both file images taken before the refused calls must match after them.
  const std::string Before = Answers(), Summary = Get("world.zefgds"), Data = Get("world.zefgdd");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(GdbStoredName(C.Name), C.Stored);
    // Basic carries the unstorable name for the UpdateBasicData path.
    TgdbData Basic = DB->Data(Town);
    Basic.Name = C.Name;
    const std::vector<std::function<void()>> Stores = {
        [&] { AddTown(C.Name, 2, 2); },
        [&] { DB->AddRiver(C.Name, {{5, 5}}, 1, 0, 0, 0, 0, 0, 0, 0, 0); },
        [&] { DB->AddBLOB(C.Name, 1, 0, 0, 0, 0, 0, 0, 0, 0, TMetaInfo{}, "abc", 3); },
        [&] { DB->AddBLOB(Path("src.bin"), C.Name, 1, 0, 0, 0, 0, 0, 0, 0, 0, TMetaInfo{}); },
        [&] { DB->ReplaceTown(Town, C.Name, 1, 0, {3, 3}, 0, 0, 0); },
        [&] { DB->ReplaceRiver(River, C.Name, {{6, 6}}, 1, 0, 0, 0, 0, 0, 0, 0, 0); },
        [&] { DB->UpdateBasicData(Town, Basic); },
    };
    // Every store path must throw; the index i in the message names the one that did not.
    for (size_t i = 0; i < Stores.size(); ++i) EXPECT_THROW(Stores[i](), EZEFGeoDBError) << i;
    EXPECT_EQ(Answers(), Before);
    EXPECT_EQ(Get("world.zefgds"), Summary);
    EXPECT_EQ(Get("world.zefgdd"), Data);
  }
  try {
    AddTown("Łódź", 51.77f, 19.46f);
    FAIL();
  } catch (const EZEFGeoDBError& E) {
    EXPECT_STREQ(E.what(), "Component \"GDB1\": AddData: the name \"Łódź\" cannot be stored whole "
                           "(at most 59 characters of Windows-1252); GdbStoredName gives the name "
                           "as it can be stored.");
  }

  std::vector<int32_t> Entries;
  // The stored forms are accepted as they are.
  for (const auto& C : Cases) Entries.push_back(AddTown(C.Stored, 2, 2));
  TgdbData Basic = DB->Data(Town);
  Basic.Name = E59;
  DB->UpdateBasicData(Town, Basic);
  for (int Round = 0; Round < 2; ++Round) {
    for (size_t i = 0; i < Entries.size(); ++i) {
      EXPECT_EQ(DB->Data(Entries[i]).Name, Cases[i].Stored) << i;
      // SearchData starts at entry Town + 1, so the first town is skipped. The original names are
      // not found, since only the stored forms are on file.
      EXPECT_EQ(DB->SearchData(Cases[i].Stored, gitTown, Town + 1, 0), Entries[i]) << i;
      EXPECT_EQ(DB->SearchData(Cases[i].Name), 0) << i;
    }
    EXPECT_EQ(DB->Data(Town).Name, E59);
    EXPECT_EQ(DB->SearchData(E59), Town);
    // The second round repeats the checks after reopening.
    Reopen();
  }
  // Every name read back can be stored again as it is.
  EXPECT_NO_THROW(DB->UpdateBasicData(Entries[1], DB->Data(Entries[1])));
}

TEST_F(GeoDB, DeleteReplaceAndGarbageCollection) {
  Open();
  std::vector<int32_t> Ids;
  for (int i = 0; i < 5; ++i) {
    const float F = static_cast<float>(i);
    DB->AddLake("lake" + std::to_string(i), {{F, F}, {F + 1, F + 2}, {F - 1, F}}, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    Ids.push_back(DB->Data(i + 1).ItemId);
  }
  const int64_t DataLen = SizeOf(".zefgdd");
  // Deleting entry 2 moves the last entry, lake4, into slot 2. Entry numbers change while item
  // identifiers stay, and SearchForItemID follows the move.
  DB->DeleteData(2);
  EXPECT_EQ(DB->NumEntries(), 4);
  EXPECT_EQ(DB->Data(2).Name, "lake4");
  EXPECT_EQ(DB->SearchForItemID(Ids[4]), 2);
  EXPECT_EQ(DB->SearchForItemID(Ids[1]), 0);
  // The summary shrinks to four 120-byte records, but the data file keeps the deleted lake's
  // points until garbage collection.
  EXPECT_EQ(SizeOf(".zefgds"), 480);
  EXPECT_EQ(SizeOf(".zefgdd"), DataLen);
  ExpectIndexesConsistent();

  // Replacing keeps the item identifier. The town at latitude -30 now holds the lowest LatLow, so
  // entry 3 comes first in that index.
  DB->ReplaceTown(3, "now a town", 2, 0, {-30, -40}, 0, 0, 0);
  EXPECT_EQ(DB->Data(3).ItemId, Ids[2]);
  EXPECT_EQ(DB->IxLatLow(1).index, 3);
  TgdbData Basic = DB->Data(1);
  Basic.Name = "renamed";
  // For a polygon, UpdateBasicData keeps the box computed from its points, so LatLow stays at
  // -1.0, lake0's lowest point latitude.
  Basic.LatLow = -80; // a polygon keeps the box of its points
  DB->UpdateBasicData(1, Basic);
  // Name search ignores case.
  EXPECT_EQ(DB->SearchData("RENAMED"), 1);
  // The start entry limits the search: from 1, lake4 is found at entry 2; from 3 it is not found.
  EXPECT_EQ(DB->SearchData("lake4", gitLake, 1, 0), 2);
  EXPECT_EQ(DB->SearchData("lake4", gitLake, 3, 0), 0);
  EXPECT_EQ(DB->Data(1).LatLow, -1.0f);
  ExpectIndexesConsistent();

  std::vector<TgdbPolygon> Before(5);
  for (int32_t e = 1; e <= 4; ++e) DB->RetrievePolygon(e, Before[static_cast<size_t>(e)]);
  DB->GarbageCollection();
  // Only the three lakes still holding polygons keep their 24 bytes. The deleted lake's points and
  // the replaced lake's old points are dropped.
  EXPECT_EQ(SizeOf(".zefgdd"), 260 + 3 * 24); // one lake deleted, one replaced by a town
  for (int Round = 0; Round < 2; ++Round) {
    for (int32_t e : {1, 2, 4}) {
      TgdbPolygon P;
      ASSERT_TRUE(DB->RetrievePolygon(e, P));
      ASSERT_EQ(P.size(), 3u);
      EXPECT_EQ(P[1].Longit, Before[static_cast<size_t>(e)][1].Longit);
    }
    ExpectIndexesConsistent();
    Reopen();
  }
  EXPECT_EQ(DB->AddTown("new", 0, 0, {}, 0, 0, 0), 5);
  // Five identifiers were given out, so the new item gets 6 even though identifier 2 was freed.
  EXPECT_EQ(DB->Data(5).ItemId, 6); // identifiers are never reused
}

TEST_F(GeoDB, LazyWriteDefersIndexFiles) {
  Open();
  AddTown("a", 1, 1);
  const std::string I0 = Get("world.zefgi0");
  // While writes are lazy, index files stay as they were; turning lazy writing off writes them.
  DB->SetLazyWrite(true);
  AddTown("b", 2, 2);
  DB->DeleteData(1);
  EXPECT_EQ(Get("world.zefgi0"), I0);
  DB->SetLazyWrite(false);
  // One 8-byte record remains. It starts with town b's identifier, 2, because town a was deleted.
  EXPECT_EQ(SizeOf(".zefgi0"), 8);
  EXPECT_EQ(I32At(Get("world.zefgi0"), 0), 2);
}

TEST_F(GeoDB, OpeningRepairsDamagedFiles) {
  Open();
  // Six towns at latitudes 5, 4, 3, 2, 1 and 0, so the good LatLow index file holds 6 × 8 = 48
  // bytes.
  for (int i = 0; i < 6; ++i) AddTown("t" + std::to_string(i), static_cast<float>(5 - i), static_cast<float>(i));
  DB->SetDBName("");
  const std::string Good1 = Get("world.zefgi1");
  struct TCase {
    const char* File;
    std::string Bytes;
  };
  std::string Unsorted = Good1;
  // Swaps the first two 8-byte records, breaking the sort order.
  std::swap_ranges(Unsorted.begin(), Unsorted.begin() + 8, Unsorted.begin() + 8);
  std::string Duplicate = Good1;
  // The second record's entry number becomes the first record's, so one entry appears twice and
  // another not at all.
  Duplicate.replace(12, 4, Good1.substr(4, 4));
  std::string WildIndex = Good1;
  // A byte of the first record's entry number becomes 0x7F, putting it far outside 0..5.
  WildIndex[4] = 0x7F;
  const TCase Cases[] = {{"world.zefgi1", Good1.substr(0, 40)},  // too short
                         {"world.zefgi1", Good1 + Good1},        // too long
                         {"world.zefgi1", Unsorted},
                         {"world.zefgi1", Duplicate},
                         {"world.zefgi1", WildIndex},
                         {"world.zefgi0", std::string(48, '\xff')}};
  for (const TCase& C : Cases) {
    Put(C.File, C.Bytes);
    // Opening detects the damage and rebuilds: six entries, consistent indexes, and after closing
    // the file is byte for byte the good one.
    Open();
    EXPECT_EQ(DB->NumEntries(), 6) << C.File;
    ExpectIndexesConsistent();
    // Latitudes 0, 1 and 2 lie below 3, so the key 3 sits at position 4.
    EXPECT_EQ(DB->GetClosestLatLowIx(3), 4);
    DB->SetDBName("");
    EXPECT_EQ(Get("world.zefgi1"), Good1);
  }

  // A partial record at the end is cut off.
  Put("world.zefgds", Get("world.zefgds") + std::string(50, 'x'));
  Open();
  EXPECT_EQ(DB->NumEntries(), 6);
  // The 50 stray bytes are dropped, leaving six 120-byte records.
  EXPECT_EQ(SizeOf(".zefgds"), 720);
  DB->SetDBName("");

  // A short data file is refused and the open database stays.
  Open("other");
  // 100 bytes is shorter than the 260-byte system block.
  Put("world.zefgdd", std::string(100, '\0'));
  try {
    Open();
    FAIL();
  } catch (const EZEFGeoDBError& E) {
    EXPECT_NE(std::string(E.Message()).find("shorter than its system block"), std::string::npos);
  }
  // The refused open leaves the database "other" open.
  EXPECT_EQ(DB->DBName(), Path("other"));
  EXPECT_THROW(ReadSystemInformation(Path("world")), EZEFGeoDBError);
  // Refusing a short data file creates none of the database's other files.
  Put("lonely.zefgdd", std::string(100, '\0'));
  EXPECT_THROW(Open("lonely"), EZEFGeoDBError);
  EXPECT_FALSE(std::filesystem::exists(Path("lonely.zefgds")));
  EXPECT_FALSE(std::filesystem::exists(Path("lonely.zefgi0")));
}

TEST_F(GeoDB, WildValuesInRecordsAreCheckedBeforeUse) {
  Open();
  const TgdbPolygon Poly = {{1, 1}, {2, 2}};
  // The river's record comes first in the summary (offset 0) and the BLOB's second (offset 120).
  DB->AddRiver("r", Poly, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  const uint8_t Payload[4] = {1, 2, 3, 4};
  DB->AddBLOB("b", 1, 0, 0, 0, 0, 0, 0, 0, 0, TMetaInfo{}, Payload, 4);
  DB->SetDBName("");
  std::string S = Get("world.zefgds");
  const std::string Orig = S, OrigData = Get("world.zefgdd");
  struct TCase {
    size_t Off;
    int32_t Value;
  };
  // Offset 76 holds a record's data offset and 112 its count field; 120 + 76 and 120 + 112 are the
  // same fields of the BLOB record. Each written value is negative or lies beyond anything the
  // data file holds.
  const TCase Cases[] = {{76, -7},     {76, 1 << 30}, {112, -1}, {112, 1 << 29},
                         {76, 100},    {120 + 76, -2}, {120 + 76, 5000}, {120 + 112, -5},
                         {120 + 112, 0x7fffffff}};
  for (const TCase& C : Cases) {
    S = Orig;
    std::memcpy(S.data() + C.Off, &C.Value, 4);
    Put("world.zefgds", S);
    Put("world.zefgdd", OrigData);
    Open();
    TgdbPolygon P;
    TMetaInfo M;
    uint8_t Buf[16];
    TMemoryStream Out;
    // Offsets below 120 damage the river, the rest damage the BLOB.
    if (C.Off < 120)
      EXPECT_FALSE(DB->RetrievePolygon(1, P)) << C.Off << " " << C.Value;
    else {
      EXPECT_FALSE(DB->RetrieveBLOB(2, M, Buf, 16)) << C.Off << " " << C.Value;
      EXPECT_FALSE(DB->RetrieveBLOB(2, M, Out));
      EXPECT_FALSE(DB->UpdateMetaInfo(2, M));
    }
    DB->GarbageCollection(); // drops the broken reference, keeps the sound one
    // Collection keeps only the sound block. When the river is broken, the BLOB's 1024 + 4 bytes
    // remain; otherwise the river's two points, 16 bytes, remain.
    EXPECT_EQ(SizeOf(".zefgdd"), C.Off < 120 ? 260 + 1024 + 4 : 260 + 16);
    DB->SetDBName("");
  }
  // Length bytes above capacity and unknown kinds.
  S = Orig;
  // A length of 200 exceeds the 59-byte capacity, so the name is read as 59 bytes. Kind 77 reads
  // as gitUndefined, which has no polygon.
  S[4] = static_cast<char>(200);
  S[108] = 77;
  Put("world.zefgds", S);
  Open();
  EXPECT_EQ(DB->Data(1).Name.size(), 59u);
  EXPECT_EQ(DB->Data(1).ItemKind, gitUndefined);
  TgdbPolygon P;
  EXPECT_FALSE(DB->RetrievePolygon(1, P));
}

TEST_F(GeoDB, FailedWritesLeaveStateUnchanged) {
  Open();
  AddTown("a", 1, 1);
  const std::string Dump = Path("before.txt");
  DB->ExportDataDebug(Dump);
  // With the data file gone, every write raises, SetRevision included.
  std::filesystem::remove(Dir / "world.zefgdd");
  try {
    AddTown("b", 2, 2);
    FAIL();
  } catch (const EZEFGeoDBError& E) {
    EXPECT_STREQ(E.what(), "Component \"GDB1\": AddData: cannot open database.");
  }
  EXPECT_THROW(DB->AddRiver("r", {{1, 1}}, 1, 0, 0, 0, 0, 0, 0, 0, 0), EZEFGeoDBError);
  EXPECT_THROW(DB->AddBLOB(Path("missing"), 1, 0, 0, 0, 0, 0, 0, 0, 0, TMetaInfo{}), Exception);
  EXPECT_THROW(DB->SetRevision(3), EZEFGeoDBError);
  DB->SetDBName("");
  Open();
  // The fresh dump is taken with the two towns named "a", the state that the failed calls below
  // must leave.
  AddTown("a", 1, 1);
  DB->ExportDataDebug(Dump);
  // The summary cannot be written: the new town and the replaced one are taken back.
  std::filesystem::remove(Dir / "world.zefgds");
  // A directory in place of the summary file makes its writes fail.
  std::filesystem::create_directory(Dir / "world.zefgds");
  EXPECT_THROW(AddTown("b", 2, 2), Exception);
  EXPECT_THROW(DB->ReplaceTown(1, "c", 0, 0, {5, 5}, 0, 0, 0), Exception);
  // The revision stays 0 and the entry count 2, so the failed add and replace were also taken back
  // in memory.
  EXPECT_EQ(DB->Revision(), 0);
  EXPECT_EQ(DB->NumEntries(), 2);
  DB->ExportDataDebug(Path("after.txt"));
  EXPECT_EQ(Get("after.txt"), Get("before.txt"));
  ExpectIndexesConsistent();
}

TEST_F(GeoDB, BoxSearchMatchesBruteForceInBothWriteModes) {
  Open();
  std::mt19937 Rng(11);
  std::uniform_real_distribution<float> Lat(-60, 60), Long(-150, 150), Side(0, 4);
  auto Check = [&] {
    for (int q = 0; q < 25; ++q) {
      // Every tenth query uses a 400-degree side, a window that covers every box.
      const double La = Lat(Rng), Lo = Long(Rng), S = q % 10 == 0 ? 400 : Side(Rng) * 5;
      std::vector<int32_t> Found;
      DB->SearchBox(La, La + S, Lo, Lo + S, Found);
      std::sort(Found.begin(), Found.end());
      std::vector<int32_t> Expected;
      for (int32_t e = 1; e <= DB->NumEntries(); ++e) {
        const TgdbData D = DB->Data(e);
        // A box meets the window when it overlaps it on both axes, touching edges included.
        if (D.LatLow <= La + S && D.LatHigh >= La && D.LongLow <= Lo + S && D.LongHigh >= Lo)
          Expected.push_back(e);
      }
      ASSERT_EQ(Found, Expected) << q;
    }
  };
  for (const bool Lazy : {false, true}) {
    DB->SetLazyWrite(Lazy);
    for (int i = 0; i < 300; ++i) {
      const float A = Lat(Rng), B = Long(Rng);
      if (i % 4 == 0)
        AddTown("t", A, B);
      else
        DB->AddRoad("r", {{A, B}, {A + Side(Rng), B + Side(Rng)}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      // At i = 0, 100 and 200 the search runs between adds, in both write modes.
      if (i % 100 == 0) Check(); // searches between adds see every item added so far
      if (i % 47 == 3) DB->DeleteData(1 + static_cast<int32_t>(Rng() % DB->NumEntries()));
    }
    // Its box has LatHigh -90, below every window's lower latitude here, so the brute-force test
    // excludes it as well.
    DB->AddRoad("empty", {}, 0, 0, 0, 0, 0, 0, 0, 0, 0); // box 90..-90, meets nothing
    Check();
    ExpectIndexesConsistent();
  }
  DB->SetLazyWrite(false);
  // With lazy writes off, reopening must give the same answers from the files.
  Reopen();
  Check();
}

// A polygon without points keeps the empty box (90, -90, 180, -180) in the files; it meets no
// window, not even the whole globe, in both write modes and after reopening.
TEST_F(GeoDB, ItemsWithoutPointsMeetNoWindow) {
  Open();
  const int32_t Town = AddTown("t", 10, 20);
  // No points gives the box LatLow 90, LatHigh -90, LongLow 180 and LongHigh -180.
  const int32_t Empty = DB->AddRoad("empty", {}, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  DB->SetLazyWrite(true);
  DB->AddLake("empty too", {}, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  const int32_t Globe = DB->AddRiver("globe", {{-90, -180}, {90, 180}}, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  auto Found = [&](double LatLow, double LatHigh, double LongLow, double LongHigh) {
    std::vector<int32_t> F;
    DB->SearchBox(LatLow, LatHigh, LongLow, LongHigh, F);
    std::sort(F.begin(), F.end());
    return F;
  };
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    EXPECT_EQ(DB->Data(Empty).LatLow, 90.0f);
    EXPECT_EQ(DB->Data(Empty).LatHigh, -90.0f);
    EXPECT_EQ(DB->Data(Empty).LongLow, 180.0f);
    EXPECT_EQ(DB->Data(Empty).LongHigh, -180.0f);
    EXPECT_EQ(Found(-90, 90, -180, 180), (std::vector<int32_t>{Town, Globe}));
    // The brute-force overlap test would accept the empty box for this window, so the result shows
    // that SearchBox itself leaves out items without points.
    EXPECT_EQ(Found(-1e9, 1e9, -1e9, 1e9), (std::vector<int32_t>{Town, Globe}));
    // A window at latitude 90 meets the globe river, whose box reaches 90, but not the town at
    // latitude 10.
    EXPECT_EQ(Found(90, 90, -180, 180), (std::vector<int32_t>{Globe}));
    // Round 0 adds in lazy mode. Switching it off and reopening makes round 1 read everything from
    // the files.
    DB->SetLazyWrite(false);
    Reopen();
  }
}

// An index file that cannot be rewritten makes an add or a replace fail after the data and
// summary files were written: the component and, once the file is writable again, the reopened
// database answer as before.
TEST_F(GeoDB, WriteFailingPartwayIsTakenBack) {
  Open();
  // Six towns and a river give entries 1 to 7, with item identifiers 1 to 7.
  for (int i = 0; i < 6; ++i) AddTown("t" + std::to_string(i), static_cast<float>(i), 1);
  DB->AddRiver("r", {{1, 2}, {3, 4}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const std::string Before = Answers();
  const std::filesystem::path Ix = Dir / "world.zefgi3";
  // The rest of the test needs the immutable flag; where it cannot be set, the test is skipped.
  if (!SetImmutable(Ix, true)) GTEST_SKIP() << "no immutable files here";
  EXPECT_THROW(DB->AddRiver("new", {{5, 6}, {7, 8}}, 0, 0, 0, 0, 0, 0, 0, 0, 0), Exception);
  EXPECT_THROW(DB->ReplaceTown(2, "moved", 0, 0, {-9, -9}, 0, 0, 0), Exception);
  EXPECT_THROW(DB->ReplaceRiver(7, "r2", {{-5, -6}}, 0, 0, 0, 0, 0, 0, 0, 0, 0), Exception);
  EXPECT_EQ(Answers(), Before);
  ASSERT_TRUE(SetImmutable(Ix, false));
  Reopen();
  EXPECT_EQ(Answers(), Before);
  ExpectIndexesConsistent();
  // The failed add used up no identifier, so the next item gets 8.
  EXPECT_EQ(DB->Data(DB->AddTown("next", 0, 0, {}, 0, 0, 0)).ItemId, 8);
}

// Garbage collection that cannot replace the summary or the data file raises, and the database
// reopens with the same answers.
TEST_F(GeoDB, GarbageCollectionFailingPartwayKeepsTheDatabase) {
  Open();
  for (int i = 0; i < 8; ++i) {
    const float F = static_cast<float>(i);
    DB->AddLake("l" + std::to_string(i), {{F, F}, {F + 1, F + 2}, {F - 1, F}}, 0, 0, 0, 0, 0, 0, 0,
                0, 0);
  }
  // Replacing lake 3 leaves its old points unreferenced, and deleting entry 5 leaves seven
  // entries, so collection has data to drop.
  DB->ReplaceLake(3, "l3b", {{9, 9}, {8, 8}, {7, 9}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  DB->DeleteData(5);
  const std::string Before = Answers();
  for (const char* Ext : {".zefgds", ".zefgdd"}) {
    const std::filesystem::path F = Dir / (std::string("world") + Ext);
    if (!SetImmutable(F, true)) GTEST_SKIP() << "no immutable files here";
    // Each of the two files is made immutable in turn. Collection must raise, leave no
    // world.zefgdd.tmp behind, and keep the answers the same both before and after reopening.
    EXPECT_THROW(DB->GarbageCollection(), Exception) << Ext;
    ASSERT_TRUE(SetImmutable(F, false));
    EXPECT_EQ(Answers(), Before) << Ext;
    EXPECT_FALSE(std::filesystem::exists(Dir / "world.zefgdd.tmp"));
    Reopen();
    EXPECT_EQ(Answers(), Before) << Ext;
  }
  DB->GarbageCollection();
  // Seven lakes of three points each remain, 24 bytes apiece after the system block.
  EXPECT_EQ(SizeOf(".zefgdd"), 260 + 7 * 24);
  Reopen();
  EXPECT_EQ(DB->NumEntries(), 7);
  ExpectIndexesConsistent();
}

TEST(GeoDBHelpers, FormattingAndClearing) {
  // -100 is clamped to 90 and printed with one decimal and the S hemisphere; a longitude of 0
  // counts as east.
  EXPECT_EQ(GeoLatitude(-100, dfNumeric, 1), "90.0 S");
  EXPECT_EQ(GeoLongitude(0, dfNumeric, 0), "0 E");
  EXPECT_EQ(GeoLongitude(-12.5, dfNumeric, 1), "12.5 W");
  TgdbData D;
  D.NumPoints = 12;
  D.Name = "x";
  D.ItemKind = gitLake;
  // Clearing keeps NumPoints, empties the name and kind, sets BlobOffset to -1 (no data block),
  // and sets Date to a value above 40000.
  ClearGdbData(D);
  EXPECT_EQ(D.NumPoints, 12);
  EXPECT_TRUE(D.Name.empty());
  EXPECT_EQ(D.ItemKind, gitUndefined);
  EXPECT_EQ(D.BlobOffset, -1);
  EXPECT_GT(D.Date, 40000);
  EXPECT_STREQ(GDB_ITEMNAMES[gitBLOB], "BLOB");
}

} // namespace
} // namespace zef
