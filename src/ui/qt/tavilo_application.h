#pragma once

#include <QApplication>

namespace tavilo {

// The application object. Any failure that no command caught ends that
// command here and is shown in the default error report; then the message
// loop goes on.
class TaviloApplication : public QApplication {
  Q_OBJECT

 public:
  TaviloApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The title derived from the name of the program the user ran.
  QString Title() const;
  void ShowErrorReport(const QString& message);
};

}  // namespace tavilo
