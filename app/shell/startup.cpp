#include "shell/startup.h"

#include <spdlog/spdlog.h>

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTranslator>
#include <clocale>
#include <exception>

#include "controllers/app_gateway_host.h"
#include "controllers/theme_controller.h"
#include "shell/app_window.h"
#include "shell/page_groups.h"
#include "utils/log/log.h"

namespace velkan {

bool isWebViewTitleBar(const QStringList& args) {
  if (args.size() < 2 || args[0] != QLatin1String("web_view_title_bar")) return false;
  bool ok = false;
  args[1].toLongLong(&ok);
  return ok;
}

int runWebViewTitleBar(const QStringList&) {
  // The help and editor windows open in the system's browser, so a title-bar process has
  // nothing to draw and ends at once.
  return 0;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The settings and cache folders go by the name, so it is set before anything reads them.
  nameApp();
  // The toolkit has taken the environment's locale for the C library; its numbers stay C's, so
  // that no library in the process writes or reads a decimal comma ("2,5" read as 2).
  std::setlocale(LC_NUMERIC, "C");
  // Dates and the toolkit's own texts in Chinese from the first thing the program may show (a
  // second start's message, before the app itself starts); numbers use "," and "." like every
  // locale we run in.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  installToolkitTranslations(QLocale());
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    logUncaughtError(QString::fromUtf8(e.what()));
  } catch (...) {
    logUncaughtError(QStringLiteral("unknown error"));
  }
  return false;
}

void installErrorHooks() {
  installQtMessageHandler();
  std::set_terminate([] {
    QString what = QStringLiteral("terminated");
    if (auto e = std::current_exception()) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        what = QString::fromUtf8(ex.what());
      } catch (...) {
      }
    }
    logUncaughtError(what);
    spdlog::default_logger()->flush();
    std::abort();
  });
}

namespace {

// The toolkit's catalogue still files the kinds of the file dialog's entries ("Folder",
// "Drive") under the dialog, where the toolkit looked them up before it moved them to its file
// icons: they are looked up there as well.
class ToolkitTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    QString text = QTranslator::translate(context, source, disambiguation, n);
    if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
      text = QTranslator::translate("QFileDialog", source, disambiguation, n);
    return text;
  }
};

}  // namespace

bool installToolkitTranslations(const QLocale& locale) {
  auto* translator = new ToolkitTranslator(qApp);
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    spdlog::warn("the toolkit's translation for {} is not installed", locale.name().toStdString());
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

void nameApp() {
  // No display name: the toolkit would append it to every window's title ("Orbenta - 帮助中心 —
  // Orbenta"), and each window names itself.
  QCoreApplication::setApplicationName(QStringLiteral("Orbenta"));
}

void startApp() {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("Source Han Sans CN"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Noto Sans CJK"), QStringLiteral("sans-serif")});
  font.setPixelSize(14);
  QApplication::setFont(font);
  applyThemeMode(storedThemeMode());
  installPageGroups();
  installGatewayHost(
      gatewayAddressOverride(QCoreApplication::arguments().mid(1), QProcessEnvironment::systemEnvironment()));

  auto* window = new AppWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

void showStartFailure(const QString& reason) {
  auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Orbenta"),
                              QStringLiteral("程序启动失败：%1").arg(reason), QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

}  // namespace velkan
