/*
 * Changes to the packed lines take effect at once but only arm a single-shot timer; when it fires,
 * the scroll range is recomputed from the line count and the viewport repainted. The scroll bar
 * counts in lines, so its value is the index of the top row painted. The last change before the
 * timer fires decides whether the view jumps to the end.
 */
#include "ui/qt/memo_view.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace tavilo {
namespace {
constexpr int kRefreshMilliseconds = 16;
constexpr int kTextMargin = 3;
}  // namespace

MemoView::MemoView(QWidget* parent)
    : QAbstractScrollArea(parent), refresh_timer_(new QTimer(this)) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  refresh_timer_->setSingleShot(true);
  refresh_timer_->setInterval(kRefreshMilliseconds);
  connect(refresh_timer_, &QTimer::timeout, this, &MemoView::Refresh);
}

void MemoView::AppendLine(std::string_view line) {
  lines_.Add(line);
  ScheduleRefresh(true);
}

void MemoView::Clear() {
  lines_.Clear();
  ScheduleRefresh(false);
}

void MemoView::SetLines(const EventList& lines) {
  lines_ = lines.Packed();
  verticalScrollBar()->setValue(0);
  ScheduleRefresh(false);
}

QString MemoView::Line(int index) const {
  const std::string_view line = lines_.Get(static_cast<size_t>(index));
  return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

int MemoView::RowsInView() const {
  // Both floors matter: the inner one prevents a division by zero, the outer one keeps a page step
  // of at least one row.
  return std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
}

void MemoView::ScheduleRefresh(bool to_end) {
  scroll_to_end_ = to_end;
  // A running timer is not restarted, so a steady stream of appends cannot keep postponing the
  // repaint.
  if (!refresh_timer_->isActive()) refresh_timer_->start();
}

void MemoView::Refresh() {
  QScrollBar* bar = verticalScrollBar();
  const int rows = RowsInView();
  bar->setPageStep(rows);
  bar->setRange(0, std::max(0, LineCount() - rows));
  if (scroll_to_end_) bar->setValue(bar->maximum());
  viewport()->update();
}

void MemoView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const int height = fontMetrics().lineSpacing();
  const int first = verticalScrollBar()->value();
  // One row beyond the whole ones fills the partial strip at the bottom.
  const int last = std::min(LineCount(), first + RowsInView() + 1);
  for (int i = first; i < last; ++i) {
    const int top = (i - first) * height;
    painter.drawText(kTextMargin, top + fontMetrics().ascent(), Line(i));
  }
}

void MemoView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Refresh();
}

void MemoView::scrollContentsBy(int, int) {
  viewport()->update();
}

}  // namespace tavilo
