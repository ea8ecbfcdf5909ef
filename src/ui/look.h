// SPDX-License-Identifier: MIT
// What the four windows share: twips, fonts, colours, the program icon and the outer
// bounds of a window.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>

class QApplication;
class QWidget;

namespace kerumo::ui {

// Before the application object: the dates Qt's dialogs show are Japanese whatever the
// system's language.
void PrepareEnvironment();
// Once at start: Japanese texts of Qt's own dialogs, the font substitutes, the icon.
void PrepareApplication(QApplication& app);

// Twips (1440 an inch) and pixels at the primary screen's logical resolution.
int TwipsToPxX(double twips);
int TwipsToPxY(double twips);
double PxToTwipsX(int px);
double PxToTwipsY(int px);
QRect TwipsRect(double left, double top, double width, double height);

// Maps the two Windows font names to the IPA fonts where those are not installed.
void RegisterFontSubstitutes();
QFont ButtonFont();  // "ＭＳ Ｐゴシック" 11.25 point
QFont TextFont();    // "ＭＳ Ｐ明朝" 11.25 point: labels, boxes, check boxes, grid

inline const QColor kWindowGrey(128, 128, 128);
inline const QColor kReadOnlyGrey(192, 192, 192);

// The id of the desktop entry, the icon and the AppStream data.
inline constexpr char kApplicationId[] = "org.kerumo.Kerumo";

// The installed icon of the desktop's theme, else the built-in one.
QIcon ProgramIcon();

// Grey background and the program icon of a top-level window.
void SetWindowLook(QWidget* window);

// Puts a top-level window at `left`, `top` with the outer size `width` x `height`, all in
// twips, inside the available area of the screen it opens on (shrunk if it must). The
// client area is the outer size less the frame, also when the window manager adds the frame
// after the first show. A fixed window cannot be resized by the user.
void SetOuterBounds(QWidget* window, double left, double top, double width, double height,
                    bool fixed);
// The same in pixels.
void PlaceOuter(QWidget* window, const QRect& outer, bool fixed);
// `outer` moved (and shrunk where it must) into the available area of its screen.
QRect FitOnScreen(const QRect& outer);
// The available area of the screen under the middle of `outer` (else the primary screen).
QRect AvailableScreenArea(const QRect& outer);
// Shows a window that is not modal, restored if minimised, on top and active.
void ShowRestored(QWidget* window);
// Outer size of a top-level window in twips.
double OuterWidthTwips(const QWidget* window);
double OuterHeightTwips(const QWidget* window);
// The primary screen in twips.
double ScreenWidthTwips();
double ScreenHeightTwips();

}  // namespace kerumo::ui
