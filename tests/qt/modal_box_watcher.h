#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <vector>

namespace tavilo {

// Answers every modal message box that opens while it lives, noting what the
// box said.
class ModalBoxWatcher : public QObject {
 public:
  struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
  };

  ModalBoxWatcher() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      boxes.push_back({box->windowTitle(), box->text(), box->icon()});
      box->accept();
    });
    timer_.start(5);
  }

  std::vector<Box> boxes;

 private:
  QTimer timer_;
};

}  // namespace tavilo
