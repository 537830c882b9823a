/*
 * Routes Qt's event dispatch through a handler that turns an escaping exception into a modal error
 * box, so it does not unwind through the event loop. The box runs a nested loop, so further events
 * pass through the same dispatch while it is open. Its title is the one derived from the program's
 * name.
 */
#include "ui/qt/tavilo_application.h"

#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <exception>

#include "ui/application_texts.h"

namespace tavilo {

TaviloApplication::TaviloApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setWindowIcon(QIcon(":/tavilo.png"));
  // Wine's metric-compatible Tahoma, where it is installed.
  const QString tahoma = "/usr/share/wine/fonts/tahoma.ttf";
  if (QFile::exists(tahoma)) QFontDatabase::addApplicationFont(tahoma);
}

QString TaviloApplication::Title() const {
  // argv[0]: the program the user ran (`tavilo`, which starts this one).
  return QString::fromStdString(ApplicationTitle(arguments().value(0).toStdString()));
}

bool TaviloApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowErrorReport(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowErrorReport("Unknown failure");
  }
  // Reached only after a failure: the event is reported as not handled.
  return false;
}

void TaviloApplication::ShowErrorReport(const QString& message) {
  QMessageBox box(QMessageBox::Critical, Title(),
                  QString::fromStdString(ErrorReportText(message.toStdString())), QMessageBox::Ok);
  box.exec();
}

}  // namespace tavilo
