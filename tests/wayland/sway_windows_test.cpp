// sway's tree read into windows.
#include "input/wlroots/sway_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavilo {
namespace {

// A tree as sway answers get_tree, cut to what is read: an output with a
// workspace holding a tiled native window, a hidden XWayland one, and a
// floating window above them.
constexpr const char* kTree = R"({
  "id": 1, "type": "root", "rect": {"x": 0, "y": 0, "width": 2080, "height": 1024},
  "nodes": [{"id": 3, "type": "output", "name": "HEADLESS-1", "nodes": [{
    "id": 4, "type": "workspace", "name": "1",
    "nodes": [
      {"id": 10, "type": "con", "name": "notes.txt - gedit", "app_id": "org.gnome.gedit",
       "pid": 100, "visible": true, "focused": false,
       "rect": {"x": 0, "y": 0, "width": 640, "height": 1024},
       "window_rect": {"x": 2, "y": 26, "width": 636, "height": 996}, "nodes": []},
      {"id": 11, "type": "con", "name": "xterm", "app_id": null,
       "window_properties": {"class": "XTerm", "instance": "xterm"},
       "pid": 101, "visible": false, "focused": false,
       "rect": {"x": 640, "y": 0, "width": 640, "height": 1024},
       "window_rect": {"x": 0, "y": 0, "width": 640, "height": 1024}, "nodes": []}],
    "floating_nodes": [
      {"id": 12, "type": "floating_con", "name": "wev", "app_id": "wev", "pid": 102,
       "visible": true, "focused": true,
       "rect": {"x": 300, "y": 200, "width": 400, "height": 300},
       "window_rect": {"x": 0, "y": 0, "width": 400, "height": 300}, "nodes": []}]}]}]
})";

TEST(SwayWindowsTest, TheTreeGivesEachWindowsContentClassAndState) {
  uint64_t focused = 0;
  const std::vector<DesktopWindow> windows = SwayTreeWindows(kTree, focused);
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(focused, 12u);
  // Floating first; the content area is the container's rect moved by its
  // window_rect; a hidden window is marked minimised.
  EXPECT_EQ(windows[0].id, 12u);
  EXPECT_EQ(windows[0].window_class, "wev");
  EXPECT_EQ(windows[1].id, 11u);
  EXPECT_EQ(windows[1].window_class, "XTerm");
  EXPECT_TRUE(windows[1].minimised);
  const DesktopWindow& gedit = windows[2];
  EXPECT_EQ(gedit.window_class, "org.gnome.gedit");
  EXPECT_EQ(gedit.title, "notes.txt - gedit");
  EXPECT_EQ(gedit.x, 2);
  EXPECT_EQ(gedit.y, 26);
  EXPECT_EQ(gedit.width, 636);
  EXPECT_EQ(gedit.height, 996);
  EXPECT_FALSE(gedit.minimised);
  // An answer that is not a tree gives no window.
  EXPECT_TRUE(SwayTreeWindows("", focused).empty());
  EXPECT_TRUE(SwayTreeWindows("[1, 2", focused).empty());
  EXPECT_EQ(focused, 0u);
}

}  // namespace
}  // namespace tavilo
