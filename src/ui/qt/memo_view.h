#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <string_view>

#include "script/event_list.h"
#include "script/packed_lines.h"

class QTimer;

namespace tavilo {

// A read-only, plain-text log of lines with a vertical scroll bar. It keeps
// its lines packed in UTF-8 and paints only the rows in view, so it stays
// fast and small with a million lines; appends are repainted at most once a
// screen frame.
class MemoView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit MemoView(QWidget* parent = nullptr);

  void AppendLine(std::string_view line);
  void Clear();
  void SetLines(const EventList& lines);

  int LineCount() const { return static_cast<int>(lines_.Count()); }
  QString Line(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  int RowsInView() const;
  void ScheduleRefresh(bool to_end);
  void Refresh();

  PackedLines lines_;
  QTimer* refresh_timer_;
  bool scroll_to_end_ = false;
};

}  // namespace tavilo
