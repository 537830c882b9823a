// What the KDE tests ask KWin through Tavilo's own code, as the session's
// user (a desktop file of the tests' own grants it KWin's screenshots):
//   kde_look_check windows        the windows, "TITLE X Y WIDTH HEIGHT" a line
//   kde_look_check look X Y W H   the LOOK line of that rectangle
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "base/rgb_image.h"
#include "base/tavilo_error.h"
#include "input/kde/kwin_screen.h"
#include "input/kde/kwin_windows.h"
#include "script/look_data.h"

int main(int argc, char** argv) {
  try {
    if (argc == 2 && std::strcmp(argv[1], "windows") == 0) {
      tavilo::KWinWindows windows;
      for (const tavilo::DesktopWindow& window : windows.OpenWindows()) {
        std::cout << window.title << " " << window.x << " " << window.y << " " << window.width
                  << " " << window.height << "\n";
      }
      return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], "look") == 0) {
      const int32_t x = std::atoi(argv[2]), y = std::atoi(argv[3]);
      tavilo::RgbImage pixels;
      tavilo::KWinScreen screen;
      if (!screen.Read(x, y, std::atoi(argv[4]), std::atoi(argv[5]), pixels)) return 1;
      std::cout << tavilo::LookLine(x, y, pixels) << "\n";
      return 0;
    }
  } catch (const tavilo::TaviloError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  std::cerr << "usage: kde_look_check windows | look X Y W H\n";
  return 2;
}
