// The window's recording sleeps while the desktop says it is still: Timer1
// stops, no tick runs, and input arriving wakes it on the same grid, with
// the time asleep in the next pause line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "input/fake/fake_desktop_input.h"
#include "input/input_activity.h"
#include "support/temp_folder.h"
#include "ui/qt/tavilo_application.h"
#include "ui/qt/tform1_qt.h"

namespace tavilo {
namespace {

// The fake desktop that can tell it is still; a byte written to its pipe is
// input arriving.
class StillnessDesktop : public FakeDesktopInput, public InputActivity {
 public:
  StillnessDesktop() {
    if (::pipe(pipe_) != 0) ADD_FAILURE() << "no pipe";
    ::fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
  }
  ~StillnessDesktop() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  InputActivity* Activity() override { return this; }
  int ActivityDescriptor() const override { return pipe_[0]; }
  bool Still() override {
    char bytes[16];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    return still;
  }
  void Arrive() { EXPECT_EQ(::write(pipe_[1], "x", 1), 1); }

  bool still = false;

 private:
  int pipe_[2] = {-1, -1};
};

TEST(TForm1SleepTest, SleepsWhileStillAndWakesOnInput) {
  TempFolder folder;
  StillnessDesktop input;
  TForm1 form(input, static_cast<TaviloApplication*>(qApp)->Title());
  form.show();
  auto* timer1 = form.findChild<QTimer*>("Timer1");
  input.MovePointer(10, 10);
  QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Commands().List()->Count() == 2; }, 5000));

  input.still = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !timer1->isActive(); }, 5000)) << "asleep";
  const int reads = input.KeyStateReads("F9");
  QTest::qWait(400);
  EXPECT_EQ(input.KeyStateReads("F9"), reads) << "no tick while asleep";

  input.still = false;
  input.MovePointer(20, 20);
  input.Arrive();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Commands().List()->Count() == 4; }, 5000));
  EXPECT_TRUE(timer1->isActive()) << "ticking again";
  EXPECT_EQ(form.Commands().List()->Get(2), "MOVE:20:20");
  const std::string pause(form.Commands().List()->Get(3));
  ASSERT_EQ(pause.rfind("PAUSE:", 0), 0u);
  EXPECT_GE(std::stoi(pause.substr(6)), 400) << "the time asleep is in the pause";

  input.PressKey("F9");
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.windowTitle() == "Stopped"; }, 5000));
  EXPECT_FALSE(timer1->isActive());
}

}  // namespace
}  // namespace tavilo
