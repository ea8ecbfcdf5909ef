// SPDX-License-Identifier: MIT
// The toolpath window: the program's moves exactly as the analyser computed them, seen from
// above (XY), along the G18 and G19 planes (ZX, YZ) or isometrically, with the extents of the
// report and the point where each file of the main window's split plan starts. Its selection
// follows the listing grid and the other way round.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "geometry/toolpath.h"
#include "geometry/toolpath_svg.h"
#include "settings/session.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kerumo::ui {

class Form4;
class ToolpathCanvas;

class ToolpathWindow : public QWidget {
  Q_OBJECT
 public:
  // `session`: the main window's; `listing`: the grid the selection follows (may be null).
  ToolpathWindow(Session& session, Form4* listing);
  ~ToolpathWindow() override;

  // Runs the analyser once on Text1(0) (silent, like the time-only pass of a split) and
  // shows the picture fitted. A long run shows what has been collected so far, one picture
  // per interval. After a refusal or a fault (shown by the run) the window is closed and
  // false returned.
  bool Load();

  // Milliseconds between the pictures shown while the run goes on (at the earliest: the
  // clock is looked at every few thousand lines); negative for none.
  void setPictureInterval(int ms) { pictureInterval_ = ms; }
  int pictureInterval() const { return pictureInterval_; }
  // Pictures shown while the last run went on, and the milliseconds they took (but the
  // wait for a window just shown to be put on the screen).
  int partialPictures() const { return partialPictures_; }
  double partialPicturesMs() const { return partialPicturesMs_; }

  ToolpathCanvas* canvas() const { return canvas_; }
  QComboBox* viewBox() const { return viewBox_; }
  QPushButton* fitButton() const { return fitButton_; }
  QLabel* statusLabel() const { return status_; }
  const ToolpathCollector& collector() const { return *collector_; }
  const std::vector<SplitMarker>& markers() const { return markers_; }
  const std::string& whyNoMarks() const { return whyNoMarks_; }

  void setView(ToolpathView view);
  // Highlights `line` and shows it in the status line.
  void highlightLine(int line, bool bringIntoView = true);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void GridRowSelected(int row);
  void MoveClicked(int line);
  void ShowSummary();
  void ShowPartial(const ToolpathCollector& collector);
  void Present();

  Session& session_;
  QPointer<Form4> listing_;
  std::unique_ptr<ToolpathCollector> collector_;
  std::vector<SplitMarker> markers_;
  std::string whyNoMarks_;  // the split command's refusal of the boxes' split, if any
  ToolpathCanvas* canvas_;
  QComboBox* viewBox_;
  QPushButton* fitButton_;
  QLabel* status_;
  QLabel* position_;
  bool placed_ = false;
  int pictureInterval_;
  int partialPictures_ = 0;
  double partialPicturesMs_ = 0;
};

}  // namespace kerumo::ui
