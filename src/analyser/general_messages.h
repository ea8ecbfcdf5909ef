// SPDX-License-Identifier: MIT
// The general profile's own texts, as whole templates (filled by Fill).
#pragma once

namespace kerumo::msg::general {

// Refusals. {n} the line number.
inline constexpr const char* kMacro = "{n}行目 マクロ・変数は読めません。⇒{what}";
// Goes to Fault as its advice argument and is shown after the offending program line, on a line of
// its own.
inline constexpr const char* kMacroAdvice =
    "マクロ・変数は機械の状態で値が決まるため、時間を計算できません。";
inline constexpr const char* kRotary = "{n}行目 回転軸 {letter} は読めません。";
inline constexpr const char* kRotaryAdvice = "三軸(X Y Z)のプログラムでなければなりません。";
inline constexpr const char* kUnknownLetter = "{n}行目の文字 {c} は汎用の読み方では読めません。";
inline constexpr const char* kNotPrintable = "{n}行目に英数・記号でない文字が含まれています。⇒{c}";
inline constexpr const char* kNoValue = "{n}行目の文字 {c} に数値が有りません。";
// Serves an F of zero or less and, from WholeValue, a number with a point where a whole one is
// needed. {value} is the word as written, without its letter.
inline constexpr const char* kBadValue = "{n}行目の文字 {c} の数値が正しくありません。⇒{value}";
inline constexpr const char* kTwice = "{n}行目の文字 {c} が重複しています。";
// The template supplies the G, so {code} takes only the text after the letter.
inline constexpr const char* kUnknownCode =
    "{n}行目のコード G{code} は汎用の読み方では読めません。";
inline constexpr const char* kUnknownCodeAdvice =
    "時間に関わるコードを推測しないため、知らないコードは読みません。";
inline constexpr const char* kInch = "{n}行目 G20(インチ入力)は読めません。";
inline constexpr const char* kManualCycle = "{n}行目 G88 は手動で戻るため、時間を計算できません。";
inline constexpr const char* kNoFeed = "{n}行目の切削送りに送り速度 F が設定されていません。";
// Raised when axis words come before the first G0 to G3, because a run starts with no motion mode.
inline constexpr const char* kNoMotion = "{n}行目に移動コード G0 か G1 か G2 か G3 がありません。";
inline constexpr const char* kSubprogramMissing =
    "{n}行目 M98 で呼ぶプログラム O{p} がこのファイルにありません。";
inline constexpr const char* kSubprogramDepth = "{n}行目 サブプログラムの呼び出しが深すぎます。";
inline constexpr const char* kNoProgramNumber = "{n}行目 M98 に呼ぶプログラム番号 P がありません。";
inline constexpr const char* kReturnJump = "{n}行目 M99 P(戻り先の指定)は読めません。";
inline constexpr const char* kArcNoCentre =
    "{n}行目の円弧に半径 R も中心 {centre1} {centre2} もありません。";
// Raised only when the normal axis moves while the in-plane ends coincide; with no movement at
// all, kArcNoMove is shown instead and the run goes on.
inline constexpr const char* kArcFullWithR = "{n}行目 半径 R で全円は指定できません。";
inline constexpr const char* kArcFullAdvice = "全円には I J K が必要です。";
inline constexpr const char* kArcTooSmall =
    "{n}行目の円弧の半径 R {r} が始点と終点の距離の半分より小さくなっています。";
inline constexpr const char* kCycleNoZ = "{n}行目の固定サイクル G{code} に穴底 Z がありません。";
inline constexpr const char* kCycleNoR = "{n}行目の固定サイクル G{code} に R 点がありません。";
inline constexpr const char* kCycleNoQ =
    "{n}行目の固定サイクル G{code} に切込み量 Q (ゼロ超過)がありません。";
inline constexpr const char* kCycleUnknownLevel =
    "{n}行目の固定サイクル G{code} の初期点 Z が不明です。";
inline constexpr const char* kCycleUnknownLevelAdvice =
    "固定サイクルの前に Z をアブソで指定して下さい。";
inline constexpr const char* kCycleBottom =
    "{n}行目の固定サイクル G{code} の穴底 Z が R 点より{side}にあります。";
inline constexpr const char* kCycleBottomAdvice =
    "R 点まで早送りで下りるため、穴底と R 点を確かめて下さい。";
inline constexpr const char* kOutOfRange = "{n}行目の文字 {c} の数値が範囲外です。⇒{value}";
inline constexpr const char* kOutOfRangeAdvice = "数値は最小設定単位で8桁までです。";
// For G54.1 the accepted P is 1 to 48, and {p} is the number read rather than the text.
inline constexpr const char* kFrameNumber = "{n}行目 {code} の P が範囲外です。⇒P{p}";
inline constexpr const char* kTooManyRepeats =
    "{n}行目の繰返し回数 {c} が 0～9999 の範囲外です。⇒{value}";
inline constexpr const char* kTooManyPecks =
    "{n}行目の固定サイクル G{code} の切込み量 Q が穴の深さに対して小さすぎます。";
inline constexpr const char* kTooManyMoves =
    "{n}行目の固定サイクル G{code} の移動が多すぎます(1ブロック {most} 回まで)。";
inline constexpr const char* kTooManyMovesAdvice =
    "切込み量 Q が穴の深さに対して小さすぎるか、繰返し回数 K・L が多すぎます。";
inline constexpr const char* kExternalCall =
    "{n}行目 M198(ファイルの外のプログラムの呼び出し)は読めません。";
inline constexpr const char* kExternalCallAdvice =
    "呼ぶプログラムを同じファイルに入れ、M98 で呼んで下さい。";
inline constexpr const char* kNegativeDwell = "{n}行目のドウェルの時間が負の値です。";
// Besides totals that are no longer finite, this reports a line with too many moves and a run with
// too many blocks.
inline constexpr const char* kOverflow = "{n}行目でエラーが発生しました。 オーバーフローしました。";

// Warnings, each once a run.
inline constexpr const char* kAfterSemicolon =
    "{n}行目の ; (ブロックの終わり)の後に文字があります。読まずに進みます。";
// {unit} is mm with calculator input, otherwise the least increment with its decimal position.
inline constexpr const char* kMixedNumbers =
    "{n}行目で小数点のある数値とない数値が混在しています。小数点のない数値は{unit}として読みます。";
// {value} stands twice and is the P as written: P0.5 is read as 0.5 ms, not half a second.
inline constexpr const char* kDwellPoint =
    "{n}行目 G04 の P は小数点なしのミリ秒です。P{value} を {value} ミリ秒として読みます。";
inline constexpr const char* kNoCommentEnd =
    "{n}行目に注記終了文字 ) がありません。行末までを注記として読みます。";
inline constexpr const char* kArcNoMove =
    "{n}行目の円弧は R 指定で終点が始点と同じため、移動しません。";

}  // namespace kerumo::msg::general
