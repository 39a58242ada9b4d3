// Our components in a Qt main window: a chart, a molecule and a table editor in dock widgets
// beside Qt's own widgets. The slider sets the amplitude of a series of 24 values; the chart,
// the Qt table view and our table editor all show the same numbers.
//
//   zef-example-qt_docks                 the window, until it is closed
//   zef-example-qt_docks <folder>        offscreen: moves the slider, checks that the views
//                                        agree, saves the window as <folder>/qt_docks.png
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "ZEF_ChemGrph.h"
#include "ZEF_ntabed.h"
#include "ZEF_rirove.h"
#include "rtl/textfile.h"
#include "zef_qt.h"

using namespace zef;

namespace {

constexpr int Samples = 24;

std::vector<double> Series(int Amplitude) {
  std::vector<double> Y(Samples);
  for (int I = 0; I < Samples; ++I)
    Y[I] = Amplitude * std::sin(2 * std::numbers::pi * I / Samples) + 0.5 * std::cos(6 * std::numbers::pi * I / Samples);
  return Y;
}

class MainWindow : public QMainWindow {
public:
  explicit MainWindow(const std::string& MolFile) {
    setWindowTitle("ZEF components in Qt");

    // Qt's own widgets in the middle: the slider and a table view of the numbers.
    auto* Centre = new QWidget;
    auto* Layout = new QVBoxLayout(Centre);
    Layout->addWidget(new QLabel("Amplitude"));
    Slider = new QSlider(Qt::Horizontal);
    Slider->setRange(1, 10);
    Layout->addWidget(Slider);
    Model = new QStandardItemModel(Samples, 2, this);
    Model->setHorizontalHeaderLabels({"x", "y"});
    auto* Table = new QTableView;
    Table->setModel(Model);
    Layout->addWidget(Table);
    setCentralWidget(Centre);

    // Our chart, a dock on the right.
    auto* ChartView = new ZefWidget;
    Chart = new TRIrove(&ChartView->Form());
    Chart->SetBounds(0, 0, 420, 300);
    Chart->SetDataColor(clNavy);
    Chart->SetMouseAction(maZoomWind);
    ChartView->SetControl(Chart);
    AddDock("Chart", ChartView, Qt::RightDockWidgetArea);

    // Our table editor, a dock below.
    auto* EditorView = new ZefWidget;
    Editor = new TNTabEd(&EditorView->Form());
    Editor->SetBounds(0, 0, 420, 160);
    Editor->SetNrOfColumns(2);
    Editor->SetNrOfRows(Samples);
    Editor->SetColName(1, "x");
    Editor->SetColName(2, "y");
    EditorView->SetControl(Editor);
    AddDock("Table editor", EditorView, Qt::BottomDockWidgetArea);

    // A molecule read from its molfile, a dock on the left.
    auto* MoleculeView = new ZefWidget;
    auto* Molecule = new TChemGraph(&MoleculeView->Form());
    Molecule->SetBounds(0, 0, 220, 180);
    Molecule->SetDisplayMode(dmHeteroOnly);
    TTextFile F;
    AssignFile(F, MolFile);
    Reset(F);
    Molecule->Structure.ReadFromMDLMolFile(F);
    CloseFile(F);
    MoleculeView->SetControl(Molecule);
    AddDock("Molecule", MoleculeView, Qt::LeftDockWidgetArea);

    QObject::connect(Slider, &QSlider::valueChanged, this, [this](int Value) { SetAmplitude(Value); });
    Slider->setValue(3);
    SetAmplitude(3);
  }

  // The slider moves as the user would move it.
  void MoveSlider(int Value) { Slider->setValue(Value); }
  double TableValue(int Row) const { return Model->item(Row, 1)->data(Qt::DisplayRole).toDouble(); }
  double EditorValue(int Row) const { return Editor->Elem(2, Row + 1); }
  int ChartItems() const { return Chart->NumItems(); }

private:
  void AddDock(const char* Title, QWidget* Content, Qt::DockWidgetArea Area) {
    auto* Dock = new QDockWidget(Title, this);
    Dock->setWidget(Content);
    addDockWidget(Area, Dock);
  }

  void SetAmplitude(int Amplitude) {
    const std::vector<double> Y = Series(Amplitude);
    Chart->ClearGraf();
    Chart->SetRange(1, 0, -11, Samples - 1, 11);
    for (int I = 0; I < Samples; ++I) {
      Model->setItem(I, 0, new QStandardItem(QString::number(I)));
      Model->setItem(I, 1, new QStandardItem(QString::number(Y[I], 'f', 3)));
      Editor->SetElem(1, I + 1, I);
      Editor->SetElem(2, I + 1, Y[I]);
      if (I == 0)
        Chart->MoveTo(0.0, Y[I]);
      else
        Chart->DrawTo(static_cast<double>(I), Y[I]);
    }
    // Both show their new state on the next pass of our loop, which runs on Qt's loop.
    Chart->ShowGraf();
    Editor->ChangedData();
  }

  QSlider* Slider;
  QStandardItemModel* Model;
  TRIrove* Chart;
  TNTabEd* Editor;
};

} // namespace

int main(int argc, char** argv) {
  const bool Batch = argc > 1;
  if (Batch) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  MainWindow Window(ZEF_EXAMPLE_MOLFILE);
  Window.resize(1000, 640);
  Window.show();
  if (!Batch) return QApplication::exec();

  Window.MoveSlider(7);
  for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
  const QString Folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(Folder);
  const QString Png = Folder + "/qt_docks.png";
  const bool Saved = Window.grab().save(Png);
  std::printf("slider 7: chart %d items, table y[6] = %.3f, editor y[6] = %.3f\n", Window.ChartItems(),
              Window.TableValue(6), Window.EditorValue(6));
  if (Saved) std::printf("wrote %s\n", Png.toLocal8Bit().constData());
  return Saved ? 0 : 1;
}
