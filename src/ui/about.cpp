// SPDX-License-Identifier: MIT
#include "ui/about.h"

#include <QMessageBox>

#include "ui/look.h"

#ifndef KERUMO_VERSION
// Builds the About box and opens it without waiting for an answer. The version must be a string
// literal, since it is joined to the neighbouring literals of the text at compile time.
#define KERUMO_VERSION "unknown"
#endif

namespace kerumo::ui {

namespace {

constexpr char kAboutTitle[] = "ケルモについて";
constexpr char kAboutText[] =
    "<p><b>ケルモ</b> (Kerumo) バージョン " KERUMO_VERSION
    "</p>"
    "<p>三軸フライス盤の NC プログラムの確認、加工時間の計算、アブソ表示、ツールパス表示と"
    "分割。ウィンドウなしでは kerumo-cli。</p>"
    "<p>Copyright (c) Kerumo developers<br>MIT ライセンスで配布されています。</p>";

}  // namespace

void ShowAbout(QWidget* parent) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromUtf8(kAboutTitle),
                              QString::fromUtf8(kAboutText), QMessageBox::Ok, parent);
  box->setObjectName(QStringLiteral("AboutBox"));
  box->setTextFormat(Qt::RichText);
  box->setIconPixmap(ProgramIcon().pixmap(48, 48));
  // open() returns at once, so the box lives on the heap and Qt deletes it on closing.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace kerumo::ui
