// Qt 6's QTableView on a small QAbstractTableModel holding a table of doubles, rendered
// offscreen, for comparison with the numeric table editor. Kept apart from the editor's
// headers; the Qt types stay inside ntabed_qt_peer.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TQtTablePeer {
public:
  // Values hold Rows x Cols numbers row after row. The view is W x H pixels; the cells show
  // the numbers with three decimals. With Proxy, the view shows the model through a
  // QSortFilterProxyModel, which does the sorting; else the model sorts its own rows.
  TQtTablePeer(std::vector<double> Values, int Cols, int Rows, int W, int H, bool Proxy);
  ~TQtTablePeer();
  TQtTablePeer(const TQtTablePeer&) = delete;
  TQtTablePeer& operator=(const TQtTablePeer&) = delete;

  // Renders the whole view into an image.
  void Render();
  // Shows a new view of the same size on the model and renders it (then lets it go).
  void NewViewRender();
  // Scrolls down by a page (the vertical scroll bar's page step; back to the middle near the
  // end) and renders the view.
  void PageScroll();
  // Sorts the rows by column Col (from 0), through the view's sortByColumn.
  void Sort(int Col, bool Ascending);
  // Selects rows 0..Rows-1 x columns 0..Cols-1 in the view and puts their texts, tab-separated
  // in lines, on the clipboard; returns the number of characters.
  std::size_t CopyBlock(int Cols, int Rows);

private:
  struct TImpl;
  TImpl* F;
};
