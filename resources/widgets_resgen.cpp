// Draws the bitmaps of the widgets library and writes them as a source file that registers
// them by name when the library loads.
#include "widgets_res.h"

int main(int argc, char** argv) {
  if (argc != 2)
    return 2;
  zef::TResourceWriter W;
  DrawDisplayResources(W);
  DrawSwitchResources(W);
  W.Write(argv[1]);
  return 0;
}
