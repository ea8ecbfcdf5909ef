#include "ui/look.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <cmath>

// Resources live in a static library: they are registered on first use.
static void InitialiseUiResources() { Q_INIT_RESOURCE(kerumo); }

namespace kerumo::ui {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double DpiX() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchX() : 96.0;
}
double DpiY() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : 96.0;
}

const char* const kGothic = "ＭＳ Ｐゴシック";
const char* const kMincho = "ＭＳ Ｐ明朝";
constexpr double kPointSize = 11.25;

QFont Font(const char* family) {
  QFont font(QString::fromUtf8(family));
  font.setPointSizeF(kPointSize);
  return font;
}

}  // namespace

int TwipsToPxX(double twips) {
  return static_cast<int>(std::lround(twips * DpiX() / kTwipsPerInch));
}
int TwipsToPxY(double twips) {
  return static_cast<int>(std::lround(twips * DpiY() / kTwipsPerInch));
}
double PxToTwipsX(int px) { return px * kTwipsPerInch / DpiX(); }
double PxToTwipsY(int px) { return px * kTwipsPerInch / DpiY(); }

QRect TwipsRect(double left, double top, double width, double height) {
  return QRect(TwipsToPxX(left), TwipsToPxY(top), TwipsToPxX(width), TwipsToPxY(height));
}

void RegisterFontSubstitutes() {
#ifdef _WIN32
  // A Windows in another language may know the two fonts by their English names only.
  // Substitutes are looked at only where the named font is absent.
  QFont::insertSubstitution(QString::fromUtf8(kGothic), QStringLiteral("MS PGothic"));
  QFont::insertSubstitution(QString::fromUtf8(kMincho), QStringLiteral("MS PMincho"));
#endif
  QFont::insertSubstitution(QString::fromUtf8(kGothic), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QString::fromUtf8(kMincho), QStringLiteral("IPAPMincho"));
}

void PrepareEnvironment() {
  // Qt takes the system's date format from LC_ALL, else LC_TIME, else LANG. An LC_ALL the
  // user set is theirs; the C library falls back to its default where the Japanese locale
  // is not installed, which changes nothing the program formats itself.
  if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LC_TIME", "ja_JP.UTF-8");
}

void PrepareApplication(QApplication& app) {
  // The buttons of the message boxes and the file dialog speak Japanese like the rest,
  // and the dialogs' dates too, whatever the system's language.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_ja"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  RegisterFontSubstitutes();
  QApplication::setWindowIcon(ProgramIcon());
}

QFont ButtonFont() { return Font(kGothic); }
QFont TextFont() { return Font(kMincho); }

QIcon ProgramIcon() {
  static const QIcon icon = [] {
    InitialiseUiResources();
    QIcon i;
    for (int size : {16, 32, 48, 256})
      i.addFile(QStringLiteral(":/kerumo/icons/kerumo-%1.png").arg(size), QSize(size, size));
    return i;
  }();
  return icon;
}

void SetWindowLook(QWidget* window) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, kWindowGrey);
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  window->setWindowIcon(ProgramIcon());
}

namespace {

const char* const kOuterSize = "kerumoOuterSize";
const char* const kFixedSize = "kerumoFixedSize";

void ApplyOuterSize(QWidget* window) {
  const QSize outer = window->property(kOuterSize).toSize();
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  const QSize client = outer - frame;
  if (client == window->size()) return;
  if (window->property(kFixedSize).toBool())
    window->setFixedSize(client);
  else
    window->resize(client);
}

}  // namespace

void SetOuterBounds(QWidget* window, double left, double top, double width, double height,
                    bool fixed) {
  window->setProperty(kOuterSize, QSize(TwipsToPxX(width), TwipsToPxY(height)));
  window->setProperty(kFixedSize, fixed);
  ApplyOuterSize(window);
  // For a top-level window, move() places the frame.
  window->move(TwipsToPxX(left), TwipsToPxY(top));
}

void RefitOuterSize(QWidget* window) {
  if (!window->property(kOuterSize).isValid()) return;
  ApplyOuterSize(window);
  // The window manager may add the frame a little later.
  QTimer::singleShot(0, window, [window] { ApplyOuterSize(window); });
}

double OuterWidthTwips(const QWidget* window) {
  return PxToTwipsX(window->frameGeometry().width());
}
double OuterHeightTwips(const QWidget* window) {
  return PxToTwipsY(window->frameGeometry().height());
}

double ScreenWidthTwips() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? PxToTwipsX(screen->geometry().width()) : 0.0;
}
double ScreenHeightTwips() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? PxToTwipsY(screen->geometry().height()) : 0.0;
}

void ShowRestored(QWidget* window) {
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace kerumo::ui
