#include "ui/form3.h"

#include <QCloseEvent>
#include <QPlainTextEdit>

#include "ui/look.h"
#include "ui/qt_services.h"
#include "ui/texts.h"

namespace kerumo::ui {

Form3::Form3()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form3"));
  SetWindowLook(this);
  setWindowTitle(QString::fromUtf8(text::kCreatedFilesCaption));
  text1_ = new QPlainTextEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setReadOnly(true);
  text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setFont(TextFont());
  // The box keeps its designed size whatever the window's size.
  text1_->setGeometry(TwipsRect(0, 0, 7400, 3550));
  Reset();
}

void Form3::Reset() {
  SetText(std::string());
  SetOuterBounds(this, 4065, 1410, 7380, 3540, true);
}

void Form3::Show() {
  if (!loaded_) {
    Reset();
    loaded_ = true;
  }
  ShowRestored(this);
}

void Form3::SetBounds(int left, int top, int width, int height) {
  SetOuterBounds(this, left, top, width, height, true);
}

std::string Form3::Text() const { return text_; }

void Form3::SetText(const std::string& text) {
  text_ = text;
  text1_->setPlainText(ShownText(QString::fromStdString(text)));
}

void Form3::closeEvent(QCloseEvent* event) {
  // Closing unloads the window: the next split command opens it afresh.
  loaded_ = false;
  Reset();
  event->accept();
}

void Form3::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RefitOuterSize(this);
}

}  // namespace kerumo::ui
