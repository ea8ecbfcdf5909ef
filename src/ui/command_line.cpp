// SPDX-License-Identifier: MIT
#include "ui/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>

#ifndef KERUMO_VERSION
#define KERUMO_VERSION "unknown"
#endif

namespace kerumo::ui {

const char kNoDisplay[] =
    "ケルモのウィンドウを表示するにはディスプレイが必要です。ウィンドウなしでは kerumo-cli "
    "を使って下さい (例: kerumo-cli time PROGRAM、使い方は kerumo-cli --help)。\n";

namespace {

constexpr char kName[] = "kerumo";
constexpr char kDescription[] =
    "ケルモ: 三軸フライス盤の NC プログラムを確認し、加工時間を計算し、分割します。\n"
    "ウィンドウなしの同じ機能は kerumo-cli にあります。";
constexpr char kProgramArgument[] = "NC プログラムの欄に入れるファイル (選択ボタンで選んだように)";
constexpr char kHelpOption[] = "この使い方を表示します。";
constexpr char kVersionOption[] = "バージョンを表示します。";
constexpr char kNotFound[] = "ファイルが見つかりません。⇒";
constexpr char kNotAFile[] = "ファイルではありません。⇒";
constexpr char kTwoPrograms[] = "NC プログラムは一つだけ指定して下さい。";
constexpr char kHint[] = "使い方は kerumo --help で表示します。\n";

StartRequest Fail(std::FILE* err, const QString& message) {
  std::fprintf(err, "%s: %s\n%s", kName, message.toUtf8().constData(), kHint);
  return {true, 2, {}};
}

// Qt names an unknown option without its dashes; the user sees it as typed.
QString ErrorText(const QCommandLineParser& parser, const QStringList& arguments) {
  QString text = parser.errorText();
  const QStringList unknown = parser.unknownOptionNames();
  QStringList given;
  for (const QString& name : unknown) {
    QString typed = name;
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QLatin1String("--"); ++i) {
      const QString word = arguments[i].section(QLatin1Char('='), 0, 0);
      if (word.startsWith(QLatin1Char('-')) &&
          QStringView(word).mid(word.startsWith(QLatin1String("--")) ? 2 : 1) == name) {
        typed = word;
        break;
      }
    }
    given.append(typed);
  }
  if (unknown.size() == 1)
    text.replace(QLatin1Char('\'') + unknown[0] + QLatin1Char('\''),
                 QLatin1Char('\'') + given[0] + QLatin1Char('\''));
  else if (!unknown.isEmpty())
    text.replace(unknown.join(QLatin1String(", ")), given.join(QLatin1String(", ")));
  return text;
}

}  // namespace

StartRequest ReadCommandLine(const QStringList& arguments, std::FILE* out, std::FILE* err) {
  // Qt's own texts of the parser ("使い方", the help and version options) in Japanese.
  QTranslator translator;
  if (translator.load(QStringLiteral("qtbase_ja"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&translator);
  QCoreApplication::setApplicationName(QString::fromUtf8(kName));
  QCoreApplication::setApplicationVersion(QStringLiteral(KERUMO_VERSION));

  QCommandLineParser parser;
  // "-platform" is one word, as Qt's own options are, not the letters p, l, a...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QString::fromUtf8(kDescription));
  // Not Qt's help option: its --help-all lists Qt's own options (-platform, -style), which
  // this parser does not take; Qt reads their environment variables (QT_QPA_PLATFORM).
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QString::fromUtf8(kHelpOption));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QString::fromUtf8(kVersionOption));
  parser.addOption(help);
  parser.addOption(version);
  parser.addPositionalArgument(QStringLiteral("PROGRAM"), QString::fromUtf8(kProgramArgument),
                               QStringLiteral("[PROGRAM]"));
  const bool parsed = parser.parse(arguments);
  StartRequest request;
  if (!parsed) {
    request = Fail(err, ErrorText(parser, arguments));
  } else if (parser.isSet(help)) {
    // The usage names the program as a user types it, not the path it was started from.
    QString text = parser.helpText();
    const QString self = QCoreApplication::arguments().value(0);
    const qsizetype at = self.isEmpty() ? -1 : text.indexOf(self);
    if (at >= 0) text.replace(at, self.size(), QString::fromUtf8(kName));
    std::fputs(text.toUtf8().constData(), out);
    request = {true, 0, {}};
  } else if (parser.isSet(version)) {
    std::fprintf(out, "%s %s\n", kName, KERUMO_VERSION);
    request = {true, 0, {}};
  } else if (parser.positionalArguments().size() > 1) {
    request = Fail(err, QString::fromUtf8(kTwoPrograms));
  } else if (!parser.positionalArguments().isEmpty()) {
    const QString path = parser.positionalArguments().constFirst();
    const QFileInfo file(path);
    if (!file.exists())
      request = Fail(err, QString::fromUtf8(kNotFound) + path);
    else if (!file.isFile())
      request = Fail(err, QString::fromUtf8(kNotAFile) + path);
    else
      request.program = file.absoluteFilePath();
  }
  std::fflush(out);
  QCoreApplication::removeTranslator(&translator);
  return request;
}

bool DisplayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // A platform chosen by the user is Qt's to try (a failure is caught by the guard).
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

namespace {

QtMessageHandler previousHandler = nullptr;

void DisplayFailureHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  // Qt's notes about the display it could not reach come before the fatal message.
  if (context.category && QByteArray(context.category).startsWith("qt.qpa")) return;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

DisplayFailureGuard::DisplayFailureGuard() {
  previousHandler = qInstallMessageHandler(DisplayFailureHandler);
}

DisplayFailureGuard::~DisplayFailureGuard() { qInstallMessageHandler(previousHandler); }

}  // namespace kerumo::ui
