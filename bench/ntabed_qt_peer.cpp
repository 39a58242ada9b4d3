// QTableView on a QAbstractTableModel (see ntabed_qt_peer.h).
#include "ntabed_qt_peer.h"
#include "qt_offscreen.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <algorithm>
#include <numeric>

namespace {

// The numbers row after row; shown with three decimals; sorts its rows when asked.
class TDoubleModel : public QAbstractTableModel {
public:
  // Takes the numbers row after row (Rows x Cols) by value and moves them into the model, so the
  // caller's vector is not kept.
  TDoubleModel(std::vector<double> Values, int Cols, int Rows)
      : FValues(std::move(Values)), FCols(Cols), FRows(Rows) {}
  // A valid parent means a child level, which this flat table has none of, so only the root
  // reports rows and columns.
  int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FRows; }
  int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FCols; }
  // The cells show fixed three-decimal text, while EditRole hands out the raw double that
  // CopyBlock reads. Other roles get an empty QVariant.
  QVariant data(const QModelIndex& Ix, int Role) const override {
    const double V = At(Ix.column(), Ix.row());
    if (Role == Qt::DisplayRole) return QString::number(V, 'f', 3);
    if (Role == Qt::EditRole) return V;
    return {};
  }
  // Stable, like the editor's sort; the rows are moved, not only indexed.
  void sort(int Col, Qt::SortOrder Order) override {
    // Views and a proxy are told before the rows move and again after, so they fetch the reordered
    // data.
    emit layoutAboutToBeChanged();
    std::vector<int> Perm(static_cast<std::size_t>(FRows));
    std::iota(Perm.begin(), Perm.end(), 0);
    // Sorts row numbers, not the rows themselves; descending swaps the operands, so equal keys
    // keep their order either way. Example: column values 3, 1, 3 ascending give Perm 1, 0, 2.
    std::stable_sort(Perm.begin(), Perm.end(), [&](int A, int B) {
      return Order == Qt::AscendingOrder ? At(Col, A) < At(Col, B) : At(Col, B) < At(Col, A);
    });
    // Row R of the new buffer is old row Perm[R], copied whole, and the swap then replaces all
    // values at once.
    std::vector<double> Sorted(FValues.size());
    for (int R = 0; R < FRows; ++R)
      std::copy_n(FValues.begin() + std::ptrdiff_t(Perm[std::size_t(R)]) * FCols, FCols,
                  Sorted.begin() + std::ptrdiff_t(R) * FCols);
    FValues.swap(Sorted);
    emit layoutChanged();
  }

private:
  double At(int C, int R) const {
    // The offset is computed in std::size_t, row times column count plus column.
    return FValues[std::size_t(R) * std::size_t(FCols) + std::size_t(C)];
  }
  std::vector<double> FValues;
  int FCols, FRows;
};

QApplication& App() { return OffscreenQtApp<QApplication>("zef-bench-ntabed"); }

} // namespace

// The model is declared first, so it is destroyed after the proxy and the view that point at it.
struct TQtTablePeer::TImpl {
  TDoubleModel Model;
  QSortFilterProxyModel Proxy;
  QTableView View;
  QImage Img;
  TImpl(std::vector<double> Values, int Cols, int Rows) : Model(std::move(Values), Cols, Rows) {}
};

TQtTablePeer::TQtTablePeer(std::vector<double> Values, int Cols, int Rows, int W, int H,
                           bool Proxy) {
  // Makes sure the application object exists before any widget is created.
  App();
  F = new TImpl(std::move(Values), Cols, Rows);
  if (Proxy) {
    F->Proxy.setSourceModel(&F->Model);
    F->View.setModel(&F->Proxy);
  } else {
    F->View.setModel(&F->Model);
  }
  F->View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  F->View.verticalHeader()->setDefaultSectionSize(24);
  F->View.resize(W, H);
  F->View.show();
  F->Img = QImage(W, H, QImage::Format_RGB32);
  // Lets the show and resize events run before the first render.
  QApplication::processEvents();
}

TQtTablePeer::~TQtTablePeer() { delete F; }

void TQtTablePeer::Render() { F->View.render(&F->Img); }

void TQtTablePeer::NewViewRender() {
  QTableView View;
  // The new view shares the main view's model, or its proxy, and takes the image's size.
  View.setModel(F->View.model());
  View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  View.verticalHeader()->setDefaultSectionSize(24);
  View.resize(F->Img.width(), F->Img.height());
  View.show();
  View.render(&F->Img);
}

void TQtTablePeer::PageScroll() {
  QScrollBar* Bar = F->View.verticalScrollBar();
  int Next = Bar->value() + Bar->pageStep();
  // Near the end it jumps back to the middle, as the editor's scroll benchmark does.
  if (Next > Bar->maximum() - 1000) Next = Bar->maximum() / 2;
  Bar->setValue(Next);
  F->View.render(&F->Img);
}

void TQtTablePeer::Sort(int Col, bool Ascending) {
  // With a proxy, the proxy does the sorting; otherwise the view calls TDoubleModel::sort.
  F->View.sortByColumn(Col, Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

std::size_t TQtTablePeer::CopyBlock(int Cols, int Rows) {
  QAbstractItemModel* M = F->View.model();
  F->View.selectionModel()->select(QItemSelection(M->index(0, 0), M->index(Rows - 1, Cols - 1)),
                                   QItemSelectionModel::ClearAndSelect);
  QModelIndexList Ixs = F->View.selectionModel()->selectedIndexes();
  // The order of selectedIndexes is not relied on; sorting by row, then column gives the line
  // order.
  std::sort(Ixs.begin(), Ixs.end(), [](const QModelIndex& A, const QModelIndex& B) {
    return A.row() != B.row() ? A.row() < B.row() : A.column() < B.column();
  });
  QString Text;
  for (qsizetype I = 0; I < Ixs.size(); ++I) {
    // 17 significant digits keep the full precision of each double.
    Text += QString::number(Ixs[I].data(Qt::EditRole).toDouble(), 'g', 17);
    // A tab goes between the cells of a row and a newline after each row's last cell. For two by
    // two cells: a, tab, b, newline, c, tab, d, newline.
    const bool LineEnd = I + 1 == Ixs.size() || Ixs[I + 1].row() != Ixs[I].row();
    Text += LineEnd ? QLatin1Char('\n') : QLatin1Char('\t');
  }
  QApplication::clipboard()->setText(Text);
  return static_cast<std::size_t>(Text.size());
}
