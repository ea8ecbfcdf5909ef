// SPDX-License-Identifier: MIT
#include "ui/look.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <algorithm>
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
    return QIcon::fromTheme(QString::fromLatin1(kApplicationId), i);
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

QMargins FrameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// Keeps the outer bounds the program gave a window until its frame is known: a window
// manager adds the frame only after the first show, and the client area is what is left of
// the outer size once the frame is off.
class OuterBounds : public QObject {
 public:
  static constexpr const char* kName = "kerumoOuterBounds";
  OuterBounds(QWidget* window, const QRect& outer, bool fixed)
      : QObject(window), window_(window), outer_(outer), fixed_(fixed) {
    setObjectName(kName);
    window->installEventFilter(this);
    polling_.setInterval(kPollMs);
    connect(&polling_, &QTimer::timeout, this, [this] {
      Check();
      if (Framed() || shownAt_.elapsed() > kMostPollMs) polling_.stop();
    });
  }
  void Check() {
    if (FrameMargins(window_) != applied_) Apply();
  }
  void Apply() {
    const QMargins margins = FrameMargins(window_);
    applied_ = margins;
    const QRect fitted = FitOnScreen(outer_);
    const QSize size = fitted.size().shrunkBy(margins).expandedTo(QSize(1, 1));
    if (fixed_)
      window_->setFixedSize(size);
    else if (size != window_->size())
      window_->resize(size);
    // For a top-level window, move() places the frame.
    if (window_->pos() != fitted.topLeft()) window_->move(fitted.topLeft());
    if (!margins.isNull() && window_->isVisible() && !settling_) {
      // Some window managers send the frame's extents in more than one step.
      settling_ = true;
      QTimer::singleShot(kSettleMs, this, &QObject::deleteLater);
    }
  }
  bool Framed() const { return !applied_.isNull(); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        // The frame may come without moving the client area: looked for a while.
        if (!polling_.isActive()) {
          shownAt_.start();
          polling_.start();
        }
        [[fallthrough]];
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Paint:
        Check();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  static constexpr int kSettleMs = 1000;
  static constexpr int kPollMs = 20;
  static constexpr int kMostPollMs = 2000;
  QWidget* window_;
  QRect outer_;
  bool fixed_;
  QMargins applied_;
  bool settling_ = false;
  QElapsedTimer shownAt_;
  QTimer polling_;
};

OuterBounds* BoundsOf(const QWidget* window) {
  // A class without meta-object of its own: found by its name.
  return static_cast<OuterBounds*>(
      window->findChild<QObject*>(OuterBounds::kName, Qt::FindDirectChildrenOnly));
}

}  // namespace

QRect AvailableScreenArea(const QRect& outer) {
  const QScreen* screen = QGuiApplication::screenAt(outer.center());
  if (!screen) screen = QGuiApplication::screenAt(outer.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : outer;
}

QRect FitOnScreen(const QRect& outer) {
  const QRect area = AvailableScreenArea(outer);
  QRect r(outer.topLeft(), outer.size().boundedTo(area.size()));
  r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
  r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
  return r;
}

void PlaceOuter(QWidget* window, const QRect& outer, bool fixed) {
  delete BoundsOf(window);
  auto* bounds = new OuterBounds(window, outer, fixed);
  bounds->Apply();
}

void SetOuterBounds(QWidget* window, double left, double top, double width, double height,
                    bool fixed) {
  PlaceOuter(window, TwipsRect(left, top, width, height), fixed);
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
