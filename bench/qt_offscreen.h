// Starts one Qt GUI application for a benchmark's Qt peer, once per program, on the offscreen
// platform (pictures and pixmaps need a GUI application; no display is needed). Works with
// Qt 5 and Qt 6; App is QGuiApplication or QApplication.
#pragma once

#include <QByteArray>
#include <QtGlobal>

template <class App>
App& OffscreenQtApp(const char* ProgramName) {
  static int Argc = 1;
  static char* Argv[] = {const_cast<char*>(ProgramName), nullptr};
  static App* A = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new App(Argc, Argv);
  }();
  return *A;
}
