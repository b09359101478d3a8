#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Velkan"));
  window.setCentralWidget(new QLabel(QStringLiteral("Velkan")));
  window.resize(1280, 800);
  window.show();
  return app.exec();
}
