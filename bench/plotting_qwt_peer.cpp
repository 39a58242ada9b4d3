// Qwt drawing a chart's data area (see plotting_qwt_peer.h).
#include "plotting_qwt_peer.h"
#include "qt_offscreen.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>

// Holds the Qwt objects behind the header's pointer, so the header needs no Qwt or Qt includes.
struct TQwtPeer::TImpl {
  QwtPlotCurve Curve;
  QwtScaleMap XMap, YMap;
  QImage Img;
};

TQwtPeer::TQwtPeer(const double* X, const double* Y, int N, bool Marks, double kx, double dx,
                   double ky, double dy, int W, int H)
    : F(new TImpl) {
  // Painting onto a QImage and the symbol pixmap cache need a Qt GUI application; this starts one
  // offscreen on the first call.
  OffscreenQtApp<QGuiApplication>("zef-bench-plotting");
  const QColor Navy(0, 0, 128);
  // Raw samples are read from X and Y in place at each draw.
  F->Curve.setRawSamples(X, Y, N);
  F->Curve.setRenderHint(QwtPlotItem::RenderAntialiased, false);
  F->Curve.setPen(QPen(Navy, 0));
  if (Marks) {
    auto* Sym = new QwtSymbol(QwtSymbol::Ellipse, QBrush(Navy), QPen(Navy), QSize(7, 7));
    Sym->setCachePolicy(QwtSymbol::Cache);
    // NoCurve draws only the symbols, with no line between points.
    F->Curve.setStyle(QwtPlotCurve::NoCurve);
    F->Curve.setSymbol(Sym);
  }
  // Both maps give pixel = k * value + d: x value 10 lands on pixel kx * 10 + dx.
  F->XMap.setScaleInterval(0, 10);
  F->XMap.setPaintInterval(dx, kx * 10 + dx);
  F->YMap.setScaleInterval(0, 100);
  F->YMap.setPaintInterval(dy, ky * 100 + dy);
  F->Img = QImage(W, H, QImage::Format_RGB32);
}

TQwtPeer::~TQwtPeer() { delete F; }

void TQwtPeer::Draw() {
  F->Img.fill(Qt::white);
  QPainter P(&F->Img);
  P.setRenderHint(QPainter::Antialiasing, false);
  F->Curve.draw(&P, F->XMap, F->YMap, QRectF(0, 0, F->Img.width(), F->Img.height()));
  P.setPen(QPen(Qt::black, 0));
  P.setBrush(Qt::NoBrush);
  // The rectangle is width - 1 by height - 1, so the one-pixel frame sits on the image's last
  // column and row.
  P.drawRect(0, 0, F->Img.width() - 1, F->Img.height() - 1);
}

const void* TQwtPeer::Bits() const { return F->Img.constBits(); }
