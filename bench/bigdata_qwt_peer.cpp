// Qwt drawing one big curve into an image (see bigdata_qwt_peer.h).
#include "bigdata_qwt_peer.h"
#include "qt_offscreen.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QVector>

// The Qwt types live here so that the header needs none of Qwt's headers; Owned stays 0 unless the
// constructor copies the points.
struct TQwtBigPeer::TImpl {
  QwtPlotCurve Curve;
  QwtScaleMap XMap, YMap;
  QImage Img;
  std::size_t Owned = 0;
};

TQwtBigPeer::TQwtBigPeer(const double* X, const double* Y, std::size_t N, bool Raw, int W, int H)
    : F(new TImpl) {
  OffscreenQtApp<QGuiApplication>("zef-bench-bigdata");
  if (Raw) {
    F->Curve.setRawSamples(X, Y, static_cast<int>(N));
  } else {
    QVector<QPointF> Points(static_cast<int>(N));
    for (std::size_t I = 0; I < N; ++I) Points[static_cast<int>(I)] = QPointF(X[I], Y[I]);
    F->Curve.setSamples(Points);
    // Each QPointF is two doubles, so a copied series of 10^6 points owns 16,000,000 bytes.
    F->Owned = N * sizeof(QPointF);
  }
  F->Curve.setRenderHint(QwtPlotItem::RenderAntialiased, false);
  F->Curve.setPen(QPen(QColor(0, 0, 128), 0));
  F->XMap.setPaintInterval(0, W);
  // The y paint interval runs from H down to 0, so the top of the world window lands on row 0 and
  // larger values are drawn higher.
  F->YMap.setPaintInterval(H, 0);
  F->Img = QImage(W, H, QImage::Format_RGB32);
}

// F is owned alone: copying is deleted in the header, so this single delete cannot run twice on
// one TImpl.
TQwtBigPeer::~TQwtBigPeer() { delete F; }

void TQwtBigPeer::SetView(double X0, double X1, double Y0, double Y1) {
  F->XMap.setScaleInterval(X0, X1);
  F->YMap.setScaleInterval(Y0, Y1);
}

void TQwtBigPeer::Draw() {
  // The image is cleared before each draw so that the last view's curve does not stay behind the
  // new one.
  F->Img.fill(Qt::white);
  QPainter P(&F->Img);
  P.setRenderHint(QPainter::Antialiasing, false);
  F->Curve.draw(&P, F->XMap, F->YMap, QRectF(0, 0, F->Img.width(), F->Img.height()));
}

const void* TQwtBigPeer::Bits() const { return F->Img.constBits(); }

std::size_t TQwtBigPeer::OwnedBytes() const { return F->Owned; }
