// The KDE desktop for real: a headless KWin, Tavilo installed into a prefix
// whose desktop files grant it KWin's interfaces, wev windows that log what
// reaches them, and tavilo run as a user runs it. Then what KWin's scripts,
// screenshots and keymaps may hand Tavilo, against the readers alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/tavilo_error.h"
#include "input/kde/kde_hot_keys.h"
#include "input/kde/kwin_screen.h"
#include "input/kde/kwin_windows.h"
#include "input/kde/seat_keymap.h"
#include "support/desktop_driver.h"
#include "wayland/compositor_gone.h"
#include "wayland/kde_session.h"

namespace tavilo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::string* prefix = nullptr;
KdeSession* kde = nullptr;

// Tavilo installed as a user installs it, into a prefix of the tests' own;
// a desktop file of the tests' own grants their helper KWin's screenshots.
std::string Install() {
  const std::string folder = Shell("mktemp -d /tmp/tavilo-kde-prefix-XXXXXX");
  Shell("cmake --install " TAVILO_BUILD_DIR " --prefix " + folder + " > " + folder +
        "/install.log 2>&1");
  std::ofstream(folder + "/share/applications/org.tavilo.LookCheck.desktop")
      << "[Desktop Entry]\nType=Application\nName=Look check\nNoDisplay=true\nExec="
      << TAVILO_LOOK_CHECK << "\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n";
  Shell("chmod -R a+rX " + folder);
  return folder;
}

class KdeDesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix = new std::string(Install());
    kde = new KdeSession(*prefix);
  }
  static void TearDownTestSuite() {
    delete kde;
    kde = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(*prefix, ignored);
    delete prefix;
    prefix = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(kde->Ready()) << kde->Log(); }
  void TearDown() override {
    for (const pid_t pid : started_) kde->Stop(pid);
  }

  // Opens a wev window and waits until KWin shows it; where it is.
  WevLog OpenWev(const std::string& name, std::string* place = nullptr) {
    const std::string log = kde->Folder() + "/" + name + ".log";
    const size_t before = Count("wev");
    started_.push_back(kde->Background("stdbuf -oL wev -f wl_pointer -f wl_keyboard", log));
    EXPECT_TRUE(WaitFor([&] { return Count("wev") > before; }));
    Pause(500);  // the window's first frame and focus
    if (place != nullptr) *place = Place("wev");
    return WevLog(log, WevLog::Wheels::ByDistance);
  }
  // The windows, as KWin tells Tavilo's helper: "TITLE X Y WIDTH HEIGHT".
  std::string Windows() const { return kde->Run(std::string(TAVILO_LOOK_CHECK) + " windows"); }
  size_t Count(const std::string& title) const {
    const std::string windows = "\n" + Windows();
    size_t count = 0;
    for (size_t at = windows.find("\n" + title + " "); at != std::string::npos;
         at = windows.find("\n" + title + " ", at + 1)) {
      ++count;
    }
    return count;
  }
  // The last window titled `title`: "X Y WIDTH HEIGHT".
  std::string Place(const std::string& title) const {
    const std::string windows = "\n" + Windows();
    const size_t at = windows.rfind("\n" + title + " ");
    if (at == std::string::npos) return "";
    const size_t start = at + title.size() + 2;
    return windows.substr(start, windows.find('\n', start) - start);
  }
  std::string Recording(const std::string& name, const std::string& lines) {
    const std::string path = kde->Folder() + "/" + name;
    std::ofstream(path) << lines;
    return path;
  }
  // Runs the installed tavilo as the session's user.
  std::string Tavilo(const std::string& arguments, const std::string& program = "") {
    return kde->Run((program.empty() ? *prefix + "/bin/tavilo" : program) + " " + arguments +
                    " 2>&1; echo exit=$?");
  }

  std::vector<pid_t> started_;
};

// Moves, the five buttons, a drag, both wheels, keys typed with Shift and a
// motion by a distance land where and as the file says; `auto` finds KDE.
TEST_F(KdeDesktopTest, EveryKindOfInputLandsAsTheFileSays) {
  std::string place;
  const WevLog wev = OpenWev("every", &place);
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(place.c_str(), "%d %d", &x, &y), 2) << Windows();
  const auto at = [&](int dx, int dy) {
    return std::to_string(x + dx) + ":" + std::to_string(y + dy);
  };
  const std::string file =
      Recording("every.txt", "MOVE:" + at(10, 20) + "\nPAUSE:20\nLDOWN:" + at(10, 20) +
                                 "\nMOVE:" + at(50, 60) + "\nLUP:" + at(50, 60) +
                                 "\nMCLICK:" + at(51, 61) + "\nRCLICK:" + at(52, 62) +
                                 "\nX1CLICK:" + at(53, 63) + "\nX2CLICK:" + at(54, 64) +
                                 "\nWHEEL:" + at(54, 64) + ":2\nHWHEEL:" + at(54, 64) +
                                 ":-1\nKEYDOWN:Shift_L\nKEYDOWN:h\nKEYUP:h\nKEYUP:Shift_L\n"
                                 "KEYDOWN:i\nKEYUP:i\nKEYDOWN:Shift_L\nKEYDOWN:1\nKEYUP:1\n"
                                 "KEYUP:Shift_L\nMOVE:" +
                                 at(100, 100) + "\nMOTION:7:-5\n");
  const std::string out = Tavilo("play " + file);
  EXPECT_THAT(out, HasSubstr("played " + file + ": 23 lines, 1 pass\nexit=0"));
  EXPECT_THAT(out, HasSubstr("stop it with Ctrl+C"));
  Pause(300);
  const std::vector<std::string> events = wev.Events();
  // The last: a distance from where the pointer was.
  for (const char* local :
       {"motion 10 20", "motion 50 60", "motion 51 61", "motion 54 64", "motion 107 95"}) {
    EXPECT_THAT(events, Contains(local));
  }
  EXPECT_THAT(
      Presses(events),
      ElementsAre("button 272 pressed", "button 272 released", "button 274 pressed",
                  "button 274 released", "button 273 pressed", "button 273 released",
                  "button 275 pressed", "button 275 released", "button 276 pressed",
                  "button 276 released", "wheel vertical 2", "wheel horizontal -1", "key Shift_L",
                  "key H", "release H", "release Shift_L", "key i", "release i", "key Shift_L",
                  "key exclam", "release exclam", "release Shift_L"));
  // The drag: pressed at its start, released at its end.
  const auto index = [&events](const std::string& event) {
    return std::find(events.begin(), events.end(), event) - events.begin();
  };
  EXPECT_LT(index("motion 10 20"), index("button 272 pressed"));
  EXPECT_LT(index("button 272 pressed"), index("motion 50 60"));
  EXPECT_LT(index("motion 50 60"), index("button 272 released"))
      << ::testing::PrintToString(events);
}

// Ctrl+C in a pause lets go of what the run holds, the keys first; so does
// tavilo stop.
TEST_F(KdeDesktopTest, WhatARunHoldsIsLetGoWhenItStops) {
  std::string place;
  const WevLog wev = OpenWev("held", &place);
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(place.c_str(), "%d %d", &x, &y), 2);
  const std::string in = std::to_string(x + 30) + ":" + std::to_string(y + 30);
  const std::string file = Recording(
      "held.txt", "KEYDOWN:Shift_L\nMOVE:" + in + "\nLDOWN:" + in + "\nPAUSE:30000\nLUP:" + in);
  const std::string out = kde->Folder() + "/held.out";
  const pid_t run = kde->Background(*prefix + "/bin/tavilo play " + file, out);
  ASSERT_TRUE(WaitFor([&] { return Presses(wev.Events()).size() == 2; })) << Shell("cat " + out);
  ::kill(run, SIGINT);
  EXPECT_TRUE(WaitFor([&] { return ::kill(run, 0) != 0; }, 3000));
  Pause(200);
  EXPECT_THAT(Presses(wev.Events()), ElementsAre("key Shift_L", "button 272 pressed",
                                                 "release Shift_L", "button 272 released"));
  EXPECT_THAT(Shell("cat " + out), HasSubstr("(Ctrl+C)"));
  // tavilo stop, from another command as a shortcut runs it.
  const pid_t again = kde->Background(*prefix + "/bin/tavilo play " + file, out);
  ASSERT_TRUE(WaitFor([&] { return Presses(wev.Events()).size() == 6; }));
  EXPECT_THAT(Tavilo("stop"), HasSubstr("exit=0"));
  EXPECT_TRUE(WaitFor([&] { return ::kill(again, 0) != 0; }, 3000));
  Pause(200);
  const std::vector<std::string> presses = Presses(wev.Events());
  EXPECT_THAT(
      std::vector<std::string>(presses.begin() + 4, presses.end()),
      ElementsAre("key Shift_L", "button 272 pressed", "release Shift_L", "button 272 released"));
  EXPECT_THAT(Shell("cat " + out), HasSubstr("(tavilo stop)"));
}

// A WINDOW line's window is found through KWin's script wherever KWin put
// it, and the places move with it; one that never opens fails in time.
TEST_F(KdeDesktopTest, AWindowIsFollowedToWhereKWinPutIt) {
  std::string place;
  const WevLog wev = OpenWev("follow", &place);
  ASSERT_FALSE(place.empty());
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(place.c_str(), "%d %d %d %d", &x, &y, &width, &height), 4);
  // Recorded at 600,500 (its size as it is): KWin put it elsewhere.
  const std::string file =
      Recording("follow.txt", "WINDOW:600:500:" + std::to_string(width) + ":" +
                                  std::to_string(height) + ":wev:wev\nPAUSE:10\nLCLICK:640:530\n");
  EXPECT_THAT(Tavilo("play " + file), HasSubstr("exit=0"));
  Pause(300);
  EXPECT_THAT(wev.Events(), Contains("motion 40 30"))
      << place << Shell("grep -a -E 'motion|enter' " + kde->Folder() + "/follow.log");
  EXPECT_THAT(Presses(wev.Events()), ElementsAre("button 272 pressed", "button 272 released"));

  const std::string never =
      Recording("never.txt", "WINDOW:10:10:300:200:Nothing:nothing\nLCLICK:20:20\n");
  const std::string out = Tavilo("play --window-timeout 1 " + never);
  EXPECT_THAT(out, HasSubstr("no window \"nothing\" (Nothing) appeared within 1 s"));
  EXPECT_THAT(out, HasSubstr("exit=1"));
  // The scripts are gone from KWin, and their files from the runtime folder.
  EXPECT_THAT(Shell("ls " + kde->Runtime()), Not(HasSubstr(".js")));
}

// A click on a dialog's button with what the screen showed there; played
// where the button has moved (a wider dialog), the look is found and the
// click follows it.
TEST_F(KdeDesktopTest, ALookFindsAButtonThatMoved) {
  const std::string script = kde->Folder() + "/question.sh";
  std::ofstream(script) << "zenity --question --title=$1 --text=Keep --width=$2\necho $? > "
                        << kde->Folder() << "/$1.status\n";
  const auto question = [&](const std::string& title, int width) {
    started_.push_back(kde->Background("sh " + script + " " + title + " " + std::to_string(width),
                                       kde->Folder() + "/" + title + ".log"));
    int x = 0, y = 0, w = 0, h = 0;
    const std::string place = WaitForSteady([&] { return Place(title); }, 15000);
    EXPECT_EQ(std::sscanf(place.c_str(), "%d %d %d %d", &x, &y, &w, &h), 4) << place;
    Pause(1000);  // its first frames
    return std::vector<int>{x, y, w, h};
  };
  const auto answer = [&](const std::string& title) {
    std::string status;
    WaitFor([&] {
      std::ifstream(kde->Folder() + "/" + title + ".status") >> status;
      return !status.empty();
    });
    return status;
  };
  // zenity's Yes is the rightmost button at the bottom.
  const std::vector<int> first = question("Recorded", 300);
  const int yes_x = first[0] + first[2] - 50, yes_y = first[1] + first[3] - 30;
  const std::string look =
      kde->Run(std::string(TAVILO_LOOK_CHECK) + " look " + std::to_string(yes_x - 16) + " " +
               std::to_string(yes_y - 16) + " 32 32");
  ASSERT_THAT(look, HasSubstr("LOOK:")) << look;
  const std::string yes = std::to_string(yes_x) + ":" + std::to_string(yes_y);
  EXPECT_THAT(Tavilo("play " + Recording("first.txt", "LCLICK:" + yes + "\n")),
              HasSubstr("exit=0"));
  ASSERT_EQ(answer("Recorded"), "0") << "the click did not answer Yes";
  Pause(500);

  const std::vector<int> second = question("Played", 460);
  ASSERT_NE(second[0] + second[2], first[0] + first[2]);
  const std::string file = Recording("look.txt", look + "\nLCLICK:" + yes + "\n");
  EXPECT_THAT(Tavilo("play --look-timeout 5 --look-radius 1024 " + file), HasSubstr("exit=0"));
  EXPECT_EQ(answer("Played"), "0") << "the click missed the moved button";
}

// bind takes F7 as a KDE global shortcut and plays its file at each press
// (the hand: a second tavilo typing F7 through KWin's fake input); Ctrl+C
// ends it and gives the key back. Without the shortcut service, bind says
// where to bind keys instead.
TEST_F(KdeDesktopTest, BindPlaysAFileAtAKey) {
  std::string place;
  const WevLog wev = OpenWev("bind", &place);
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(place.c_str(), "%d %d", &x, &y), 2);
  const std::string in = std::to_string(x + 30) + ":" + std::to_string(y + 40);
  const std::string file = Recording("bound.txt", "MOVE:" + in + "\nLCLICK:" + in + "\n");
  const std::string log = kde->Folder() + "/bind.log";
  const pid_t bind = kde->Background(*prefix + "/bin/tavilo bind F7=" + file, log);
  ASSERT_TRUE(WaitFor([&] { return Shell("cat " + log).find("F7") != std::string::npos; }))
      << Shell("cat " + log);
  const std::string tap = Recording("tap.txt", "KEYDOWN:F7\nPAUSE:50\nKEYUP:F7\n");
  EXPECT_THAT(Tavilo("play " + tap), HasSubstr("exit=0"));
  EXPECT_TRUE(WaitFor([&] { return Shell("cat " + log).find("played") != std::string::npos; }))
      << Shell("cat " + log);
  ::kill(bind, SIGINT);
  EXPECT_TRUE(WaitFor([&] { return ::kill(bind, 0) != 0; }, 3000));
  EXPECT_THAT(Shell("cat " + log), HasSubstr("bind ended"));
  EXPECT_THAT(Tavilo("play " + tap), HasSubstr("exit=0"));
  Pause(300);
  const std::vector<std::string> presses = Presses(wev.Events());
  EXPECT_THAT(presses, Contains("button 272 pressed"));
  EXPECT_THAT(presses, Contains("key F7")) << "F7 is still taken";

  const std::string refused =
      kde->Run("DBUS_SESSION_BUS_ADDRESS=unix:path=" + kde->Folder() + "/no-bus " + *prefix +
               "/bin/tavilo bind F7=" + file + " 2>&1; echo exit=$?");
  EXPECT_THAT(refused, HasSubstr("org.kde.kglobalaccel"));
  EXPECT_THAT(refused, HasSubstr("System Settings"));
  EXPECT_THAT(refused, HasSubstr("exit=1"));
}

// Without a desktop file naming it, a program is refused in words that
// name the file and where it goes; record names where to go instead.
TEST_F(KdeDesktopTest, WhatKWinDoesNotAllowIsSaid) {
  // The whole install copied: its desktop files name the first.
  const std::string elsewhere = kde->Folder() + "/elsewhere";
  Shell("cp -r " + *prefix + " " + elsewhere + " && chmod -R a+rX " + elsewhere);
  const std::string file = Recording("refused.txt", "MOVE:10:10\n");
  const std::string out = Tavilo("play --desktop kde " + file, elsewhere + "/bin/tavilo");
  EXPECT_THAT(out, HasSubstr("org.tavilo.Tavilo.Command.desktop must say Exec=" + elsewhere +
                             "/bin/tavilo and X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input"));
  EXPECT_THAT(out, HasSubstr("exit=1"));
  EXPECT_THAT(out, Not(HasSubstr("wl_")));

  const std::string record = Tavilo("record --desktop kde " + kde->Folder() + "/rec.txt");
  EXPECT_THAT(record, HasSubstr("KWin lets no program read the keyboard or the pointer"));
  EXPECT_THAT(record, HasSubstr("X11"));
  EXPECT_THAT(record, HasSubstr("exit=1"));
}

// KWin going away in a pause ends the run at once; last, as it ends the
// session.
TEST_F(KdeDesktopTest, ZzARunEndsWhenKWinGoes) {
  ExpectARunToEndWhenItsCompositorGoes(*kde, kde->Compositor(), *prefix + "/bin/tavilo");
}

// What KWin's script answers is read as untrusted: a wrong type or a
// missing field is an error that names it, never a crash.
TEST(KWinWindowsTest, AnswersOfTheWrongShapeAreErrors) {
  const std::string good =
      R"([{"id":"{a}","caption":"T","resourceClass":"c","x":1.5,"y":2,"width":3,"height":4,)"
      R"("minimized":false,"active":true,"pid":1}])";
  uint64_t active = 0;
  KWinWindows windows;
  const std::vector<DesktopWindow> read = windows.Parse(good, active);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].x, 2);
  EXPECT_EQ(read[0].window_class, "c");
  EXPECT_EQ(active, read[0].id);
  const struct {
    std::string answer, said;
  } cases[] = {
      {"not json", "not JSON"},
      {R"({"error":"ReferenceError: x"})", "ReferenceError"},
      {R"({"id":"{a}"})", "no list"},
      {R"([1])", "no object"},
      {R"([{"id":7,"caption":"T"}])", "\"id\""},
      {R"([{"id":"{a}","caption":"T","resourceClass":"c","x":"1","y":2,"width":3,"height":4,)"
       R"("minimized":false,"active":true,"pid":1}])",
       "\"x\""},
      {R"([{"id":"{a}","caption":"T","resourceClass":"c","x":1,"y":2,"width":3,"height":4,)"
       R"("active":true,"pid":1}])",
       "\"minimized\""},
  };
  for (const auto& wrong : cases) {
    try {
      windows.Parse(wrong.answer, active);
      ADD_FAILURE() << "taken: " << wrong.answer;
    } catch (const TaviloError& error) {
      EXPECT_THAT(error.what(), HasSubstr(wrong.said)) << wrong.answer;
      EXPECT_EQ(error.Kind(), ErrorKind::Desktop);
    }
  }
}

// A capture is read as untrusted too: an unknown format, a stride too
// short or fewer bytes than promised are errors; a scaled output's larger
// picture is scaled to the size asked.
TEST(KWinScreenTest, CapturesAreReadAsTheirAnswersSay) {
  // 4x2 pixels, a stride of 20: each pixel's blue, green, red, alpha.
  std::string bytes(40, '\0');
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 4; ++column) {
      char* pixel = &bytes[row * 20 + column * 4];
      pixel[0] = static_cast<char>(column);       // blue
      pixel[1] = static_cast<char>(row);          // green
      pixel[2] = static_cast<char>(10 + column);  // red
    }
  }
  RgbImage pixels;
  KWinScreen::Convert({4, 2, 20, 6}, bytes, 4, 2, pixels);
  EXPECT_EQ(pixels.At(3, 1)[0], 13);
  EXPECT_EQ(pixels.At(3, 1)[1], 1);
  EXPECT_EQ(pixels.At(3, 1)[2], 3);
  // Asked for 2x1 of an output scaled twice.
  KWinScreen::Convert({4, 2, 20, 6}, bytes, 2, 1, pixels);
  EXPECT_EQ(pixels.At(1, 0)[0], 12);
  const struct {
    KWinScreen::Capture capture;
    size_t bytes;
    const char* said;
  } cases[] = {
      {{4, 2, 20, 13}, 40, "format 13"},
      {{4, 2, 12, 6}, 40, "stride of 12"},
      {{4, 2, 20, 6}, 39, "39 bytes of 40"},
      {{0, 2, 20, 6}, 40, "0x2"},
  };
  for (const auto& wrong : cases) {
    try {
      KWinScreen::Convert(wrong.capture, bytes.substr(0, wrong.bytes), 4, 2, pixels);
      ADD_FAILURE() << "taken: " << wrong.said;
    } catch (const TaviloError& error) {
      EXPECT_THAT(error.what(), HasSubstr(wrong.said));
    }
  }
}

// Each keysym is typed by the key of KWin's keymap that has it at its
// lowest level; one no key has is none.
TEST(SeatKeymapTest, EachKeysymIsFoundOnItsKey) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  ASSERT_NE(context, nullptr);
  const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  ASSERT_NE(keymap, nullptr);
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  SeatKeymap seat;
  // As the seat hands it over: with its NUL.
  ASSERT_TRUE(seat.Load(text, std::strlen(text) + 1));
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  const struct {
    xkb_keysym_t keysym;
    uint32_t code;
  } cases[] = {
      {XKB_KEY_a, 30},  {XKB_KEY_A, 30},       {XKB_KEY_1, 2},       {XKB_KEY_exclam, 2},
      {XKB_KEY_F7, 65}, {XKB_KEY_Shift_L, 42}, {XKB_KEY_Return, 28}, {XKB_KEY_eacute, 0},
  };
  for (const auto& key : cases) EXPECT_EQ(seat.EvdevCodeFor(key.keysym), key.code) << key.keysym;
  EXPECT_FALSE(seat.Load("not a keymap", 12));
}

// bind's keys go to KDE's shortcut service as Qt numbers them: a letter by
// its capital, the function keys in a row, the modifiers as high bits.
TEST(KdeHotKeysTest, KeysGoAsQtNumbersThem) {
  const struct {
    uint32_t keysym;
    unsigned modifiers;
    int32_t key;
  } cases[] = {
      {XKB_KEY_F7, 0, 0x01000036},
      {XKB_KEY_F1, kShiftModifier | kControlModifier, 0x01000030 | 0x02000000 | 0x04000000},
      {XKB_KEY_a, kAltModifier | kSuperModifier, 0x41 | 0x08000000 | 0x10000000},
      {XKB_KEY_5, 0, 0x35},
      {XKB_KEY_Print, 0, 0x01000009},
      {XKB_KEY_Next, 0, 0x01000017},
      {XKB_KEY_eacute, 0, 0xc9},
      {XKB_KEY_XF86AudioPlay, 0, 0},
  };
  for (const auto& key : cases) {
    EXPECT_EQ(KdeHotKeys::QtKeyOf(key.keysym, key.modifiers), key.key) << key.keysym;
  }
}

}  // namespace
}  // namespace tavilo
