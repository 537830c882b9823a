#include "ui/win32/tform1_win32.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <exception>

#include "base/win32/wide_text.h"
#include "script/event_file.h"
#include "ui/application_texts.h"

namespace tavilo {
namespace {

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kPanelClass[] = L"TaviloPanel";
constexpr wchar_t kSplitterClass[] = L"TaviloSplitter";
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kTrayIconId = 1;
constexpr UINT_PTR kTimer1Id = 1;
constexpr UINT_PTR kTimer3Id = 3;
constexpr UINT_PTR kLogFlushTimerId = 4;
constexpr UINT kLogFlushInterval = 30;
#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif
constexpr int kPanelWidth = form1::kPanelWidth;
constexpr int kSplitterWidth = form1::kSplitterWidth;
constexpr int kMinimumMemoWidth = 20;

// A panel control's id is its index in form1::kControls after this.
constexpr int kFirstControlId = 101;
constexpr int kMemo1Id = kFirstControlId + static_cast<int>(form1::kControlCount);
constexpr int kMemo2Id = kMemo1Id + 1;

TForm1* FormOf(HWND window) {
  return reinterpret_cast<TForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void CopyTruncated(wchar_t* target, size_t capacity, const std::wstring& text) {
  const size_t length = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), length, target);
  target[length] = L'\0';
}

}  // namespace

void TForm1::RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = &TForm1::FormProc;
  form.hInstance = instance;
  form.hIcon = ::LoadIconW(instance, L"MAINICON");
  form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.lpszClassName = kFormClass;
  ::RegisterClassExW(&form);

  WNDCLASSEXW panel = form;
  panel.lpfnWndProc = &TForm1::PanelProc;
  panel.hIcon = nullptr;
  panel.lpszClassName = kPanelClass;
  ::RegisterClassExW(&panel);

  WNDCLASSEXW splitter = panel;
  splitter.lpfnWndProc = &TForm1::SplitterProc;
  splitter.hCursor = ::LoadCursorW(nullptr, IDC_SIZEWE);
  splitter.lpszClassName = kSplitterClass;
  ::RegisterClassExW(&splitter);
}

TForm1::TForm1(HINSTANCE instance, DesktopInput& input, std::wstring application_title)
    : instance_(instance),
      application_title_(std::move(application_title)),
      commands_(input, *this) {
  RegisterClasses(instance);
  icon_ = ::LoadIconW(instance, L"MAINICON");
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  handle_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, L"Tavilo", style, 0, 0,
                              form1::kClientWidth, form1::kClientHeight, nullptr, nullptr, instance,
                              this);
  dpi_ = WindowDpi(handle_);
  CreateFontForDpi();
  // A client area of 404 x 345 at 96 dpi, scaled by the window's dpi, with
  // the window's top-left at the screen's.
  RECT frame{0, 0, Scaled(form1::kClientWidth), Scaled(form1::kClientHeight)};
  ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
  ::SetWindowPos(handle_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  BuildControls();
  commands_.WindowOpened();
}

// The window's dpi: GetDpiForWindow where Windows has it (10 and later),
// else the screen's.
int TForm1::WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  const auto get_dpi = reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi != nullptr) {
    const UINT dpi = get_dpi(window);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// Tahoma 8 pt: 11 pixels high at 96 dpi. Returns the font it replaces, to
// be deleted once no control uses it.
HFONT TForm1::CreateFontForDpi() {
  const HFONT previous = font_;
  font_ = ::CreateFontW(-Scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  return previous;
}

// The panel's controls at their places for the window's dpi, in its font.
void TForm1::PlaceControls() {
  for (size_t i = 0; i < form1::kControlCount; ++i) {
    const form1::Control& control = form1::kControls[i];
    ::MoveWindow(controls_[i], Scaled(control.left), Scaled(control.top), Scaled(control.width),
                 Scaled(control.height), TRUE);
  }
  for (HWND control : controls_) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  for (HWND memo : {Memo1, Memo2}) {
    ::SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
}

TForm1::~TForm1() {
  HideTrayIcon();
  if (timer1_enabled_) ::timeEndPeriod(1);
  if (::IsWindow(handle_)) ::DestroyWindow(handle_);
  if (font_ != nullptr) ::DeleteObject(font_);
}

void TForm1::BuildControls() {
  const auto child = [this](HWND parent, const wchar_t* window_class, const wchar_t* text,
                            DWORD style, DWORD ex_style, int id, RECT place) {
    HWND control =
        ::CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, place.left,
                          place.top, place.right, place.bottom, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    ::SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return control;
  };
  // Creation order is tab order: the memos first, then the panel's controls.
  const DWORD memo_style = WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;
  Memo1 = child(handle_, L"EDIT", L"", memo_style, WS_EX_CLIENTEDGE, kMemo1Id, {0, 0, 0, 0});
  Memo2 = child(handle_, L"EDIT", L"", memo_style, WS_EX_CLIENTEDGE, kMemo2Id, {0, 0, 0, 0});
  for (HWND memo : {Memo1, Memo2}) ::SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);
  Splitter2 = child(handle_, kSplitterClass, L"", 0, 0, 0, {0, 0, 0, 0});
  Panel1 = child(handle_, kPanelClass, L"", 0, WS_EX_CONTROLPARENT, 0, {0, 0, 0, 0});

  for (size_t i = 0; i < form1::kControlCount; ++i) {
    const form1::Control& control = form1::kControls[i];
    const DWORD style =
        WS_TABSTOP | (control.kind == form1::ControlKind::Button ? BS_PUSHBUTTON : BS_AUTOCHECKBOX);
    controls_[i] = child(Panel1, L"BUTTON", Widen(control.caption).c_str(), style, 0,
                         kFirstControlId + static_cast<int>(i), {0, 0, 0, 0});
  }
  PlaceControls();
  Layout();
}

// Panel1 fills the left edge, Memo1 follows with its own width, then the
// splitter, and Memo2 takes the rest; widths are 96-dpi pixels scaled.
void TForm1::Layout() {
  RECT client;
  ::GetClientRect(handle_, &client);
  const int width = client.right;
  const int height = client.bottom;
  const int panel = Scaled(kPanelWidth);
  const int splitter = Scaled(kSplitterWidth);
  const int minimum = Scaled(kMinimumMemoWidth);
  // The chosen width is kept; only what is shown shrinks to fit.
  const int memo1_width =
      std::max(minimum, std::min(Scaled(memo1_width_), width - panel - splitter - minimum));
  const int splitter_left = panel + memo1_width;
  const int memo2_left = splitter_left + splitter;
  ::MoveWindow(Panel1, 0, 0, panel, height, TRUE);
  ::MoveWindow(Memo1, panel, 0, memo1_width, height, TRUE);
  ::MoveWindow(Splitter2, splitter_left, 0, splitter, height, TRUE);
  ::MoveWindow(Memo2, memo2_left, 0, std::max(0, width - memo2_left), height, TRUE);
}

void TForm1::DragSplitter(int x_in_form) {
  RECT client;
  ::GetClientRect(handle_, &client);
  const int panel = Scaled(kPanelWidth);
  const int widest =
      static_cast<int>(client.right) - panel - Scaled(kSplitterWidth) - Scaled(kMinimumMemoWidth);
  const int width = std::max(Scaled(kMinimumMemoWidth), std::min(x_in_form - panel, widest));
  memo1_width_ = ::MulDiv(width, 96, dpi_);
  Layout();
}

int TForm1::Run(int show_command) {
  ::ShowWindow(handle_, show_command);
  ::UpdateWindow(handle_);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!::IsDialogMessageW(handle_, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

// The one place where a failure that no command caught ends: the command is
// left, the default error report shows the message, and the loop goes on.
LRESULT CALLBACK TForm1::FormProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    form->handle_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  TForm1* form = FormOf(window);
  if (form == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  try {
    return form->HandleMessage(message, wparam, lparam);
  } catch (const std::exception& error) {
    form->ShowErrorReport(error.what());
  } catch (...) {
    form->ShowErrorReport("Unknown failure");
  }
  return 0;
}

// The panel passes its controls' notifications on to the window.
LRESULT CALLBACK TForm1::PanelProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    return ::SendMessageW(::GetParent(window), message, wparam, lparam);
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK TForm1::SplitterProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      ::SetCapture(window);
      return 0;
    case WM_MOUSEMOVE:
      if (::GetCapture() == window) {
        POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ::MapWindowPoints(window, ::GetParent(window), &point, 1);
        if (TForm1* form = FormOf(window)) form->DragSplitter(point.x);
      }
      return 0;
    case WM_LBUTTONUP:
      ::ReleaseCapture();
      return 0;
    default:
      return ::DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam));
      return 0;
    case WM_TIMER:
      // Timer1 keeps ticking; the clock runs the ticks due, so a late or
      // dropped WM_TIMER costs no recorded time.
      if (wparam == kTimer1Id && timer1_enabled_) {
        commands_.SamplingClock().Advance(RecordingClock::Clock::now());
      }
      if (wparam == kTimer3Id) commands_.ProbeKeyState();
      if (wparam == kLogFlushTimerId) FlushLogs();
      return 0;
    case kTrayMessage:
      OnTrayMessage(lparam);
      return 0;
    case WM_SIZE:
      if (Panel1 != nullptr && wparam != SIZE_MINIMIZED) Layout();
      return 0;
    case WM_DPICHANGED: {
      // Moved to a screen of another scale: the same layout at the new dpi,
      // in the place Windows suggests.
      dpi_ = HIWORD(wparam);
      const HFONT previous = CreateFontForDpi();
      if (Panel1 != nullptr) PlaceControls();
      if (previous != nullptr) ::DeleteObject(previous);
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(handle_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      // The read-only memos keep a window background, like editable ones.
      if (reinterpret_cast<HWND>(lparam) == Memo1 || reinterpret_cast<HWND>(lparam) == Memo2) {
        ::SetBkColor(reinterpret_cast<HDC>(wparam), ::GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
      }
      return ::DefWindowProcW(handle_, message, wparam, lparam);
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(handle_, message, wparam, lparam);
  }
}

void TForm1::OnCommand(int control_id) {
  const int index = control_id - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(form1::kControlCount)) return;
  const auto command = form1::kControls[index].command;
  if (command != nullptr) (commands_.*command)();
}

// A left click: the button released over the icon after being pressed over
// it. Right, middle and double clicks do nothing.
void TForm1::OnTrayMessage(LPARAM mouse_message) {
  if (mouse_message == WM_LBUTTONDOWN) {
    tray_pressed_ = true;
  } else if (mouse_message == WM_LBUTTONUP && tray_pressed_) {
    tray_pressed_ = false;
    commands_.TrayIconClicked();
  } else if (mouse_message == WM_LBUTTONDBLCLK) {
    tray_pressed_ = false;
  }
}

// The list is released; a playback run in progress sees that at its next
// message pump and ends, and the program ends with the window.
void TForm1::OnClose() {
  commands_.WindowClosed();
  ::DestroyWindow(handle_);
}

// Lines for a log gather here and reach the edit control together every
// 30 ms: an edit control relays out and repaints on every insertion, and a
// playback must not wait for that once a line.
void TForm1::AppendToLog(LogView view, std::string_view line) {
  // The first line to wait starts the flush timer.
  if (pending_log_[0].empty() && pending_log_[1].empty()) {
    ::SetTimer(handle_, kLogFlushTimerId, kLogFlushInterval, nullptr);
  }
  std::wstring& pending = pending_log_[static_cast<int>(view)];
  pending += Widen(line);
  pending += L"\r\n";
}

void TForm1::FlushLogs() {
  for (LogView view : {LogView::RecordingLog, LogView::PlaybackLog}) {
    std::wstring& pending = pending_log_[static_cast<int>(view)];
    if (pending.empty()) continue;
    HWND memo = MemoOf(view);
    const int end = ::GetWindowTextLengthW(memo);
    ::SendMessageW(memo, EM_SETSEL, end, end);
    ::SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(pending.c_str()));
    pending.clear();
  }
  ::KillTimer(handle_, kLogFlushTimerId);
}

void TForm1::ClearLog(LogView view) {
  pending_log_[static_cast<int>(view)].clear();
  ::SetWindowTextW(MemoOf(view), L"");
}

void TForm1::SetLogLines(LogView view, const EventList& lines) {
  pending_log_[static_cast<int>(view)].clear();
  ::SetWindowTextW(MemoOf(view), Widen(JoinedEventLines(lines)).c_str());
}

void TForm1::SetCaption(const std::string& caption) {
  ::SetWindowTextW(handle_, Widen(caption).c_str());
}

// While Timer1 runs the system timer ticks every millisecond, so the 10 ms
// timer really fires every 10 ms; at the default resolution of about 15.6 ms
// recordings would play back a third too fast.
void TForm1::SetSamplingTimerEnabled(bool enabled) {
  if (enabled == timer1_enabled_) return;
  timer1_enabled_ = enabled;
  if (enabled) {
    ::timeBeginPeriod(1);
    // The grid starts before the timer does, so each WM_TIMER comes at or
    // after the grid's tick.
    commands_.SamplingClock().Start(RecordingClock::Clock::now());
    ::SetTimer(handle_, kTimer1Id, form1::kTimer1Interval, nullptr);
  } else {
    commands_.SamplingClock().Stop();
    ::KillTimer(handle_, kTimer1Id);
    ::timeEndPeriod(1);
  }
}

void TForm1::SetProbeTimerEnabled(bool enabled) {
  if (enabled == timer3_enabled_) return;
  timer3_enabled_ = enabled;
  if (enabled) {
    ::SetTimer(handle_, kTimer3Id, form1::kTimer3Interval, nullptr);
  } else {
    ::KillTimer(handle_, kTimer3Id);
  }
}

bool TForm1::IsChecked(OptionBox box) const {
  return ::SendMessageW(controls_[form1::IndexOf(box)], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm1::ProcessMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Leaves the quit for the main loop.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (!::IsDialogMessageW(handle_, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

void TForm1::ShowInTray(const std::string& balloon_title, const std::string& balloon_text) {
  ::ShowWindow(handle_, SW_MINIMIZE);
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = handle_;
  data.uID = kTrayIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = icon_;
  CopyTruncated(data.szTip, std::size(data.szTip), application_title_);
  CopyTruncated(data.szInfoTitle, std::size(data.szInfoTitle), Widen(balloon_title));
  CopyTruncated(data.szInfo, std::size(data.szInfo), Widen(balloon_text));
  data.uTimeout = form1::kBalloonMilliseconds;
  data.dwInfoFlags = NIIF_NONE;
  ::Shell_NotifyIconW(tray_visible_ ? NIM_MODIFY : NIM_ADD, &data);
  tray_visible_ = true;
}

void TForm1::HideTrayIcon() {
  if (!tray_visible_) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = handle_;
  data.uID = kTrayIconId;
  ::Shell_NotifyIconW(NIM_DELETE, &data);
  tray_visible_ = false;
}

void TForm1::RestoreWindow() {
  HideTrayIcon();
  ::ShowWindow(handle_, SW_SHOW);
  ::BringWindowToTop(handle_);
  if (::IsIconic(handle_)) ::ShowWindow(handle_, SW_RESTORE);
  ::SetForegroundWindow(handle_);
}

void TForm1::ShowMessage(const std::string& text) {
  ::MessageBoxW(handle_, Widen(text).c_str(), application_title_.c_str(), MB_OK);
}

void TForm1::ShowErrorReport(const std::string& message) {
  ::MessageBoxW(handle_, Widen(ErrorReportText(message)).c_str(), application_title_.c_str(),
                MB_OK | MB_ICONSTOP);
}

}  // namespace tavilo
