/*
 * Readies the common controls, derives the title from the program's own path, opens the desktop
 * input and runs the form until its message loop ends.
 */
#include <windows.h>
#include <commctrl.h>

#include "base/win32/wide_text.h"
#include "input/desktop_factory.h"
#include "ui/application_texts.h"
#include "ui/win32/tform1_win32.h"

// Tavilo takes nothing on its command line and keeps no settings.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);

  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring title =
      tavilo::Widen(tavilo::ApplicationTitle(tavilo::Narrow(std::wstring_view(path, length))));

  // Declared before the form, which takes it by reference, so that it is destroyed after the form.
  const std::unique_ptr<tavilo::DesktopInput> input =
      tavilo::OpenPlatformDesktop(tavilo::DesktopUser::Window);
  tavilo::TForm1 form(instance, *input, title);
  return form.Run(show_command);
}
