// Big and live data: a recorded signal of 100,000,000 points to pan and zoom, and a strip
// chart of a simulated 1 MHz acquisition (16,667 new points a 60 Hz frame into a ring of
// 10,000,000) with a second series of marks at the detected pulses. The record is generated
// when the page opens, in as many pieces as the machine has processors; the PNG file shows a
// record of 1,000,000 points and a strip chart after a few frames, so that writing all pages
// stays quick.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "ZEF_rirove.h"
#include "controls/application.h"
#include "controls/panels.h"
#include "chart_looks.h"
#include "gallery.h"
#include "rtl/numconv.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int kPageW = 1300, kPageH = 800, kMargin = 16;
constexpr int kChartW = kPageW - 2 * kMargin;
constexpr int kRecordH = 380, kLiveH = 300, kGap = 36;
constexpr double kRate = 1e6; // samples a second
constexpr int64_t kWindowPoints = 100000000, kPngPoints = 1000000;
constexpr int64_t kFramePoints = 16667, kRingPoints = 10000000;
constexpr int64_t kMarkRing = 20000;
constexpr int kPngFrames = 30;
constexpr uint32_t kShowFirst = 500;

// The record: an exponential chirp from 0.2 Hz to 20 kHz under a slow swell, with noise and
// five one-sample spikes, which the chart's exact level of detail keeps visible at every zoom.
class TRecord : public TComponent {
public:
  TRecord(TComponent* Owner, int64_t N) : TComponent(Owner), xs(N), ys(N) {
    const unsigned Pieces = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> Workers;
    for (unsigned P = 0; P < Pieces; ++P)
      Workers.emplace_back([this, N, P, Pieces] { Fill(N * P / Pieces, N * (P + 1) / Pieces, N); });
    for (std::thread& W : Workers) W.join();
    for (const auto& [At, Height] : kSpikes)
      ys[static_cast<std::size_t>(static_cast<double>(N) * At)] = Height;
  }
  std::vector<double> xs, ys;

private:
  static constexpr std::pair<double, double> kSpikes[] = {
      {0.137, 3.6}, {0.42, -3.4}, {0.5003, 3.8}, {0.733, 3.2}, {0.911, -3.7}};

  // Phase 2 pi F0 / K (e^(K t) - 1): e^(K t) is carried from point to point by one
  // multiplication and computed afresh for each 1/4096 of the record, a block over which the
  // swell changes too little to show, so that one value of it serves the block.
  void Fill(int64_t First, int64_t Last, int64_t N) {
    const double Seconds = static_cast<double>(N) / kRate;
    constexpr double F0 = 0.2, F1 = 20000;
    const int64_t Block = std::max<int64_t>(1, N / 4096);
    const double K = std::log(F1 / F0) / Seconds;
    const double Step = std::exp(K / kRate);
    uint64_t S = 0x2545F4914F6CDD1DULL ^ static_cast<uint64_t>(First);
    for (int64_t B = First; B < Last; B += Block) {
      const double T0 = static_cast<double>(B) / kRate;
      const double Swell = 1 + 0.4 * std::sin(2 * std::numbers::pi * T0 / Seconds * 3);
      double E = std::exp(K * T0);
      for (int64_t I = B; I < std::min(Last, B + Block); ++I, E *= Step) {
        S = S * 6364136223846793005ULL + 1442695040888963407ULL;
        const double U1 = static_cast<double>(S >> 40) / 16777216.0;
        const double U2 = static_cast<double>((S >> 16) & 0xFFFFFF) / 16777216.0;
        const double Phase = 2 * std::numbers::pi * F0 / K * (E - 1);
        xs[static_cast<std::size_t>(I)] = static_cast<double>(I) / kRate;
        ys[static_cast<std::size_t>(I)] = Swell * std::sin(Phase) + 0.12 * (U1 + U2 - 1);
      }
    }
  }
};

void Looks(TRIrove& C, const std::string& Caption) {
  CommonChartLooks(C, Caption);
  C.Scale1X().SetCaption("time [s]");
}

// Live: the record is generated after the page has shown itself (a one-shot timer of
// kShowFirst ms, long enough for the window to appear and paint), with a note in the chart's
// caption meanwhile.
void BuildRecord(TWinControl& Area, int Top, int64_t N, bool Live) {
  auto* C = new TRIrove(&Area);
  C->SetParent(&Area);
  C->SetBounds(kMargin, Top, kChartW, kRecordH);
  const std::string Count = FloatToStrF(static_cast<double>(N), ffNumber, 15, 0);
  Looks(*C, "generating " + Count + " points ...");
  C->Scale1Y().SetCaption("signal [V]");
  C->SetRange(1, 0, -4.5, static_cast<double>(N) / kRate, 4.5);
  C->SetMouseAction(maPan);
  C->SetWheelZoom(true);
  C->ShowGraf();
  const auto Fill = [C, N, Count] {
    // The record lives as long as the chart that borrows it.
    const auto* R = new TRecord(C, N);
    C->SetDataColor(RGB(30, 90, 180));
    C->AddSeriesView(R->xs, R->ys);
    C->SetCaption(Count +
                  " points: drag to pan, turn the wheel to zoom; the spikes stay at every zoom");
    C->ShowGraf();
  };
  if (!Live) {
    Fill();
    return;
  }
  auto* Once = new TTimer(C);
  Once->SetInterval(kShowFirst);
  Once->SetOnTimer([Once, Fill](TObject*) {
    Once->SetEnabled(false);
    Fill();
  });
}

// The acquisition: a slow wave with a 13 Hz ripple and noise, and a decaying pulse about every
// 0.37 s whose peak becomes a mark.
class TAcquisition {
public:
  // The next frame's points, and the pulse peaks that fell into it.
  void NextFrame() {
    Xs.resize(kFramePoints);
    Ys.resize(kFramePoints);
    PeakX.clear();
    PeakY.clear();
    for (int64_t I = 0; I < kFramePoints; ++I, ++FSample) {
      const double T = static_cast<double>(FSample) / kRate;
      FState = FState * 6364136223846793005ULL + 1442695040888963407ULL;
      const double Noise = (static_cast<double>(FState >> 40) / 16777216.0 - 0.5) * 0.1;
      if (T >= FNextPulse) {
        FPulse = T;
        FPulseHeight = 0.5 + 0.4 * std::sin(T * 1.7);
        FNextPulse = T + 0.3 + 0.14 * (static_cast<double>((FState >> 20) & 0xFFFF) / 65536.0);
        PeakX.push_back(T);
      }
      const double Since = T - FPulse;
      const double Pulse = Since >= 0 ? FPulseHeight * std::exp(-Since * 60) : 0;
      Xs[I] = T;
      Ys[I] = 0.5 * std::sin(2 * std::numbers::pi * 0.4 * T) +
              0.15 * std::sin(2 * std::numbers::pi * 13 * T) + Pulse + Noise;
      if (Since == 0) PeakY.push_back(Ys[I]);
    }
  }
  std::vector<double> Xs, Ys, PeakX, PeakY;

private:
  int64_t FSample = 0;
  uint64_t FState = 7;
  double FPulse = -1, FPulseHeight = 0, FNextPulse = 0.1;
};

void BuildLive(TWinControl& Area, int Top, int Frames) {
  auto* C = new TRIrove(&Area);
  C->SetParent(&Area);
  C->SetBounds(kMargin, Top, kChartW, kLiveH);
  Looks(*C,
        "Live: 1 MHz acquisition, 16,667 points a frame into a ring of 10,000,000 "
        "(the last 10 s); marks at the pulses");
  C->Scale1Y().SetCaption("input [V]");
  C->SetRange(1, 0, -1.2, 10, 2.2);
  C->SetDataColor(RGB(200, 40, 40));
  const int32_t Marks = C->AddRingSeries(kMarkRing, sdMarks, mkCircle);
  C->SetDataColor(RGB(20, 110, 60));
  const int32_t Line = C->AddRingSeries(kRingPoints);
  C->SetSeriesFollow(Line, static_cast<double>(kRingPoints) / kRate);
  auto* Status = new TLabel(&Area);
  Status->SetParent(&Area);
  Status->SetBounds(kMargin, Top + kLiveH + 4, kChartW, 18);
  auto A = std::make_shared<TAcquisition>();
  // The marks go first: the line's append then moves the x range to its newest point.
  const auto Frame = [C, A, Marks, Line, Status] {
    const auto Start = std::chrono::steady_clock::now();
    A->NextFrame();
    C->AppendToSeries(Marks, A->PeakX, A->PeakY);
    C->AppendToSeries(Line, A->Xs, A->Ys);
    C->ShowGraf();
    const double Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    Status->SetCaption(
        "held: " + FloatToStrF(static_cast<double>(C->SeriesLength(Line)), ffNumber, 15, 0) +
        " points; last frame (append and repaint): " + FloatToStrF(Ms, ffFixed, 6, 1) + " ms");
  };
  for (int F = 0; F < Frames; ++F) Frame();
  if (Frames > 0) return;
  auto* Timer = new TTimer(C);
  Timer->SetInterval(16);
  Timer->SetOnTimer([Frame](TObject*) { Frame(); });
}

// Window: the full record and a running strip chart; otherwise (the PNG file) the small record
// and the strip chart after kPngFrames frames.
void Build(TWinControl& Area, bool Window) {
  BuildRecord(Area, 8, Window ? kWindowPoints : kPngPoints, Window);
  BuildLive(Area, 8 + kRecordH + kGap, Window ? 0 : kPngFrames);
}

void DrawPage(TBitmap& Bmp) {
  DrawLivePage(Bmp, "Big and live data: a 100,000,000-point record and a 1 MHz strip chart",
               [](TWinControl& Area) { Build(Area, false); });
}

const bool Registered = AddPage({"bigdata", "Big and live data", kPageW, kPageH, DrawPage,
                                 [](TWinControl& Area) { Build(Area, true); }});

} // namespace

} // namespace gallery
