// SPDX-License-Identifier: MIT
// The analyser's own texts, byte for byte, as whole templates (filled by Fill). Heads start
// with the line number {n}; rules and advice stand on the last line of a fault box. A code
// hole is named after the code's usual value ({G2} is the clockwise arc's code, whatever
// the tables make it), a symbol hole after its usual letter ({F}, {I}).
#pragma once

#include <string>

#include "platform/template.h"

namespace kerumo::msg {

// The rebuild rule.
inline constexpr const char* kRebuild =
    "必要な場合は、Form1ｺｰﾄﾞ→ｵﾌﾞｼﾞｪｸﾄForm→ﾌﾟﾛｼｰｼﾞｬLoadの設定変更後に実行ファイルを作成して下さい。";

// Run.
inline constexpr const char* kLineTooLong = "{n}行目の文字数が254を越えています。";
inline constexpr const char* kInputNotFound =
    "ファイル名 で指定したファイルが見つかりません。⇒{file}";
// The program named {file} could not be opened or read: the box, with the system's
// description on its second line.
inline std::string InputReadFailure(const std::string& file, const std::string& error) {
  return Fill(kInputNotFound, "file"_h = file) + "\r\n" + error;
}
inline constexpr const char* kInputFileNumber =
    "元ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒{file}";
inline constexpr const char* kAbortNote = "\r\n{n}行目で中断";
inline constexpr const char* kCloseLastFailed =
    "作成した最後のファイルを閉じるのに失敗しました。Ｗｉｎｄｏｗｓを再起動して下さい。";
inline constexpr const char* kChangeFile = "分割するファイルを変更して下さい。";
inline constexpr const char* kRunning = "計算中";

// Line scanner. {c} is the character at fault, {letter} the open word's letter.
inline constexpr const char* kNotPrintable = "{n}行目に英数・記号でない文字が含まれています。⇒{c}";
inline constexpr const char* kSecondCommentStart = "{n}行目に注記開始文字 {c} が２つ以上あります。";
inline constexpr const char* kCommentPair =
    "注記開始文字と注記終了文字は一対でなければなりません。(同行)";
inline constexpr const char* kLoneDigit = "{n}行目に単独の数値が有ります。⇒{c}";
inline constexpr const char* kLoneDigitRule = "数値の前に英文字・記号が必要です。";
inline constexpr const char* kNoDigits = "{n}行目に数値を持てない文字が有ります。⇒{c}";
inline constexpr const char* kAskDigits = "{n}行目に数値を持つ文字が有ります。⇒{c}";
inline constexpr const char* kAskDigitsQ = "この文字 {c} に数値が付いても加工に問題が出ませんか。";
inline constexpr const char* kLoneSign = "{n}行目に単独のプラスかマイナスが有ります。⇒{c}";
inline constexpr const char* kLoneSignRule = "プラスかマイナスの前に英文字・記号が必要です。";
inline constexpr const char* kMidSign =
    "{n}行目の文字 {letter} の数値の途中にプラスかマイナスが有ります。⇒{c}";
inline constexpr const char* kMidSignRule = "プラス・マイナスは数値の先頭でなければなりません。";
inline constexpr const char* kNoSign = "{n}行目にプラス・マイナスを持てない文字が有ります。⇒{c}";
inline constexpr const char* kAskSign = "{n}行目にプラスかマイナスを持つ文字が有ります。⇒{c}";
inline constexpr const char* kAskSignQ =
    "この文字 {c} にプラス・マイナスが付いても加工に問題が出ませんか。";
inline constexpr const char* kLonePoint = "{n}行目に単独の点が有ります。";
inline constexpr const char* kLonePointRule = "点の前に英文字・記号が必要です。";
inline constexpr const char* kTwoPoints = "{n}行目の文字 {letter} の数値は点が重複しています。";
inline constexpr const char* kTwoPointsRule = "点は数値に一つだけの使用でなければなりません。";
inline constexpr const char* kNoPoint = "{n}行目に点を持てない文字が有ります。⇒{c}";
inline constexpr const char* kAskPoint = "{n}行目に点を持つ文字が有ります。⇒{c}";
inline constexpr const char* kAskPointQ = "この文字 {c} に点が付いても加工に問題が出ませんか。";
inline constexpr const char* kBeforeHead =
    "{n}行目はファイル先頭・最後文字 {head} 以前の文字となります。⇒{c}";
inline constexpr const char* kAfterTail =
    "{n}行目以降は２つ目のファイル先頭・最後文字 {head} 以降の文字となります。⇒{c}";
inline constexpr const char* kHeadTailRule =
    "ファイル先頭・最後文字はファイルの最初か、最後の文字でなければなりません。";
inline constexpr const char* kSecondProgram =
    "{n}行目に２つ目のプログラム番号文字 {c} があります。";
inline constexpr const char* kSecondProgramRule =
    "プログラム番号文字はファイルに一つでなければなりません。";
inline constexpr const char* kBeforeProgram =
    "{n}行目はプログラム番号文字 {program} 以前の文字となります。⇒{c}";
inline constexpr const char* kBeforeProgramRule =
    "プログラム番号文字はファイルの最初の文字でなければなりません。(ファイル先頭文字以降)";
inline constexpr const char* kNoCommentStart = "{n}行目に注記開始文字 {c} がありません。";
inline constexpr const char* kUnusable = "{n}行目に使用できない文字が有ります。⇒{c}";
inline constexpr const char* kAskUse = "{n}行目に使用が不明な文字が有ります。⇒{c}";
inline constexpr const char* kAskUseQ = "この文字 {c} が有っても加工に問題が出ませんか。";
inline constexpr const char* kNoProgramNumber =
    "{n}行目のプログラム番号文字 {c} に番号(数値)がありません。";
inline constexpr const char* kNoCommentEnd = "{n}行目に注記終了文字 {c} がありません。";

// Words. {code} is the word at fault: a letter or a code.
inline constexpr const char* kNoValue = "{n}行目のコード {code} に数値が有りません。";
inline constexpr const char* kNoValueRule = "コードには必ず数値が必要です。";
inline constexpr const char* kDuplicate = "{n}行目のコード {code} が重複しています。";
inline constexpr const char* kOriginOnceRule = "原点設定はファイルに一つでなければなりません。";
inline constexpr const char* kOncePerLineRule = "コードは一行に一つでなければなりません。";
inline constexpr const char* kFeedZero = "{n}行目のコード {code} の数値がゼロになっています。";
inline constexpr const char* kFeedZeroRule = "コードの数値は１０以上でなければなりません。";
inline constexpr const char* kFeedOneDigit =
    "{n}行目のコード {code} の数値が一桁になっています。⇒{value}";

// Blocks.
inline constexpr const char* kBothDistance =
    "{n}行目にアブソコード {G90}とインクコード {G91} があります。";
inline constexpr const char* kBothDistanceAdvice = "どちらか一つが一行に一つでなければなりません。";
inline constexpr const char* kMotionClash =
    "{n}行目のコード {code} と他の移動コードとが重複しています。";
inline constexpr const char* kMotionClashAdvice = "移動コードは一行に一つでなければなりません。";
inline constexpr const char* kPlaneClash =
    "{n}行目のコード {code} と他の平面指定コードとが重複しています。";
inline constexpr const char* kPlaneClashAdvice = "平面指定コードは一行に一つでなければなりません。";
inline constexpr const char* kLateOrigin = "{n}行目のコード {G92} 以前に移動を開始しています。";
inline constexpr const char* kLateOriginAdvice = "原点設定は移動の前でなければなりません。";
inline constexpr const char* kOriginCentre =
    "{n}行目のコード {G92} に {I} か {J} か {K} が含まれています。";
inline constexpr const char* kOriginCentreAdvice = "原点設定には中心位置指定は不要です。";
inline constexpr const char* kOriginAxes =
    "{n}行目のコード {G92} に {X} か {Y} か {Z} が含まれていません。";
inline constexpr const char* kOriginAxesAdvice = "原点設定には３軸の設定がなければなりません。";
inline constexpr const char* kArcNoFeed =
    "{n}行目のコード {G2} か {G3} に送り {F} が設定されていません。";
inline constexpr const char* kArcNoPlane =
    "{n}行目のコード {G2} か {G3} に平面指定 {G17} か {G18} か {G19} が設定されていません。";
inline constexpr const char* kNoFeedAdvice = "送り(１０超過)の設定が必ず必要です。";
inline constexpr const char* kNoPlaneAdvice = "平面指定が必ず必要です。";
inline constexpr const char* kNoMotion =
    "{n}行目にコード {G0} か {G1} か {G2} か {G3} が含まれていません。";
inline constexpr const char* kNoMotionAdvice = "移動コードの設定が必ず必要です。";
inline constexpr const char* kLinearCentre =
    "{n}行目のコード {G0} か {G1} に {I} か {J} か {K} が含まれています。";
inline constexpr const char* kLinearCentreAdvice = "中心位置指定は不要です。";
inline constexpr const char* kLinearNoFeed =
    "{n}行目のコード {G1} に送り {F} が設定されていません。";
inline constexpr const char* kNoDistance =
    "{n}行目にアブソコード {G90} かインクコード {G91} が含まれていません。";
inline constexpr const char* kNoDistanceAdvice = "アブソコードかインクコードの設定が必ず必要です。";
inline constexpr const char* kAbsoluteStart = "{n}行目がアブソコード {G90} になっています。";
inline constexpr const char* kAbsoluteStartAdvice =
    "移動の開始をアブソコードから行う時は、原点設定が必ず必要です。";
inline constexpr const char* kIncToAbs =
    "{n}行目にインクコード {G91} からアブソコード {G90} に変更しています。";
inline constexpr const char* kIncToAbsAdvice =
    "インクコードから始まるファイルはアブソコードへ変更できません。";

// Arcs. {plane} is the plane code in force, {centre} a centre letter.
inline constexpr const char* kArcExtraCentre =
    "{n}行目のコード {G2} か {G3} の平面指定 {plane} で {centre} が含まれています。";
inline constexpr const char* kArcExtraCentreAdvice =
    "平面指定に対して不要な中心位置指定があってはいけません。";
inline constexpr const char* kArcNoCentre =
    "{n}行目のコード {G2} か {G3} の平面指定 {plane} で {centre1} か {centre2} "
    "が含まれていません。";
inline constexpr const char* kArcNoCentreAdvice =
    "平面指定にあった中心位置指定が必ず１つはなければなりません(ゼロ以外)。";
inline constexpr const char* kArcEndOnCentre =
    "{n}行目のコード {G2} か {G3} の終点が円弧中心になっています。";
inline constexpr const char* kArcEndOnCentreAdvice = "円弧中心以外の点を指定しなければなりません。";
inline constexpr const char* kArcRadii =
    "{n}行目のコード {G2} か {G3} の始点と終点の半径があいません。\r\n始点半径 {start} 終点半径 "
    "{end}";
inline constexpr const char* kArcRadiiAdvice = "加工時にエラーとなる可能性があります。";
inline constexpr const char* kLineError = "{n}行目でエラーが発生しました。 {error}";
inline constexpr const char* kDivisionByZero = "0 で除算しました。";
inline constexpr const char* kOverflow = "オーバーフローしました。";

// End of the program.
inline constexpr const char* kHeadTailMissing =
    "ファイル先頭・最後文字 {c} がファイルの先頭または最後にありません。\r\n"
    "ファイル先頭・最後文字数 {count}";
inline constexpr const char* kProgramMissing = "プログラム番号文字 {c} がありません。";
inline constexpr const char* kNotReturned =
    "ファイルの最後が開始位置に戻っていません。\r\n開始位置 {start}\r\n終了位置 {end}";
inline constexpr const char* kSummary =
    "開始位置 {start}\r\n最小値 {min}\r\n最大値 {max}\r\n切削距離長 {distance}mm\r\n{lines}行";

}  // namespace kerumo::msg
