// The analyser's own texts, byte for byte. Heads follow the line number; rules and advice
// stand on the last line of a fault box.
#pragma once

namespace kerumo::msg {

// The rebuild rule.
inline constexpr const char* kRebuild =
    "必要な場合は、Form1ｺｰﾄﾞ→ｵﾌﾞｼﾞｪｸﾄForm→ﾌﾟﾛｼｰｼﾞｬLoadの設定変更後に実行ファイルを作成して下さい。";

// Run.
inline constexpr const char* kLineTooLong = "行目の文字数が254を越えています。";
inline constexpr const char* kInputNotFound = "ファイル名 で指定したファイルが見つかりません。⇒";
inline constexpr const char* kInputFileNumber =
    "元ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒";
inline constexpr const char* kAbortNote = "行目で中断";
inline constexpr const char* kCloseLastFailed =
    "作成した最後のファイルを閉じるのに失敗しました。Ｗｉｎｄｏｗｓを再起動して下さい。";
inline constexpr const char* kChangeFile = "分割するファイルを変更して下さい。";
inline constexpr const char* kThisChar = "この文字 ";
inline constexpr const char* kRunning = "計算中";

// Line scanner.
inline constexpr const char* kNotPrintable = "行目に英数・記号でない文字が含まれています。⇒";
inline constexpr const char* kSecondCommentStart1 = "行目に注記開始文字 ";
inline constexpr const char* kSecondCommentStart2 = " が２つ以上あります。";
inline constexpr const char* kCommentPair =
    "注記開始文字と注記終了文字は一対でなければなりません。(同行)";
inline constexpr const char* kLoneDigit = "行目に単独の数値が有ります。⇒";
inline constexpr const char* kLoneDigitRule = "数値の前に英文字・記号が必要です。";
inline constexpr const char* kNoDigits = "行目に数値を持てない文字が有ります。⇒";
inline constexpr const char* kAskDigits = "行目に数値を持つ文字が有ります。⇒";
inline constexpr const char* kAskDigitsQ = " に数値が付いても加工に問題が出ませんか。";
inline constexpr const char* kLoneSign = "行目に単独のプラスかマイナスが有ります。⇒";
inline constexpr const char* kLoneSignRule = "プラスかマイナスの前に英文字・記号が必要です。";
inline constexpr const char* kMidSign1 = "行目の文字 ";
inline constexpr const char* kMidSign2 = " の数値の途中にプラスかマイナスが有ります。⇒";
inline constexpr const char* kMidSignRule = "プラス・マイナスは数値の先頭でなければなりません。";
inline constexpr const char* kNoSign = "行目にプラス・マイナスを持てない文字が有ります。⇒";
inline constexpr const char* kAskSign = "行目にプラスかマイナスを持つ文字が有ります。⇒";
inline constexpr const char* kAskSignQ = " にプラス・マイナスが付いても加工に問題が出ませんか。";
inline constexpr const char* kLonePoint = "行目に単独の点が有ります。";
inline constexpr const char* kLonePointRule = "点の前に英文字・記号が必要です。";
inline constexpr const char* kTwoPoints1 = "行目の文字 ";
inline constexpr const char* kTwoPoints2 = " の数値は点が重複しています。";
inline constexpr const char* kTwoPointsRule = "点は数値に一つだけの使用でなければなりません。";
inline constexpr const char* kNoPoint = "行目に点を持てない文字が有ります。⇒";
inline constexpr const char* kAskPoint = "行目に点を持つ文字が有ります。⇒";
inline constexpr const char* kAskPointQ = " に点が付いても加工に問題が出ませんか。";
inline constexpr const char* kBeforeHead1 = "行目はファイル先頭・最後文字 ";
inline constexpr const char* kBeforeHead2 = " 以前の文字となります。⇒";
inline constexpr const char* kAfterTail1 = "行目以降は２つ目のファイル先頭・最後文字 ";
inline constexpr const char* kAfterTail2 = " 以降の文字となります。⇒";
inline constexpr const char* kHeadTailRule =
    "ファイル先頭・最後文字はファイルの最初か、最後の文字でなければなりません。";
inline constexpr const char* kSecondProgram1 = "行目に２つ目のプログラム番号文字 ";
inline constexpr const char* kSecondProgram2 = " があります。";
inline constexpr const char* kSecondProgramRule =
    "プログラム番号文字はファイルに一つでなければなりません。";
inline constexpr const char* kBeforeProgram1 = "行目はプログラム番号文字 ";
inline constexpr const char* kBeforeProgram2 = " 以前の文字となります。⇒";
inline constexpr const char* kBeforeProgramRule =
    "プログラム番号文字はファイルの最初の文字でなければなりません。(ファイル先頭文字以降)";
inline constexpr const char* kNoCommentStart1 = "行目に注記開始文字 ";
inline constexpr const char* kNoCommentStart2 = " がありません。";
inline constexpr const char* kUnusable = "行目に使用できない文字が有ります。⇒";
inline constexpr const char* kAskUse = "行目に使用が不明な文字が有ります。⇒";
inline constexpr const char* kAskUseQ = " が有っても加工に問題が出ませんか。";
inline constexpr const char* kNoProgramNumber1 = "行目のプログラム番号文字 ";
inline constexpr const char* kNoProgramNumber2 = " に番号(数値)がありません。";
inline constexpr const char* kNoCommentEnd1 = "行目に注記終了文字 ";
inline constexpr const char* kNoCommentEnd2 = " がありません。";

// Words.
inline constexpr const char* kCode = "行目のコード ";
inline constexpr const char* kNoValue = " に数値が有りません。";
inline constexpr const char* kNoValueRule = "コードには必ず数値が必要です。";
inline constexpr const char* kDuplicate = " が重複しています。";
inline constexpr const char* kOriginOnceRule = "原点設定はファイルに一つでなければなりません。";
inline constexpr const char* kOncePerLineRule = "コードは一行に一つでなければなりません。";
inline constexpr const char* kFeedZero = " の数値がゼロになっています。";
inline constexpr const char* kFeedZeroRule = "コードの数値は１０以上でなければなりません。";
inline constexpr const char* kFeedOneDigit = " の数値が一桁になっています。⇒";

// Blocks.
inline constexpr const char* kBothDistance1 = "行目にアブソコード ";
inline constexpr const char* kBothDistance2 = "とインクコード ";
inline constexpr const char* kBothDistance3 = " があります。";
inline constexpr const char* kBothDistanceAdvice = "どちらか一つが一行に一つでなければなりません。";
inline constexpr const char* kMotionClash = " と他の移動コードとが重複しています。";
inline constexpr const char* kMotionClashAdvice = "移動コードは一行に一つでなければなりません。";
inline constexpr const char* kPlaneClash = " と他の平面指定コードとが重複しています。";
inline constexpr const char* kPlaneClashAdvice = "平面指定コードは一行に一つでなければなりません。";
inline constexpr const char* kLateOrigin = " 以前に移動を開始しています。";
inline constexpr const char* kLateOriginAdvice = "原点設定は移動の前でなければなりません。";
inline constexpr const char* kOr = " か ";
inline constexpr const char* kIn = " に ";
inline constexpr const char* kContains = " が含まれています。";
inline constexpr const char* kNotContains = " が含まれていません。";
inline constexpr const char* kOriginCentreAdvice = "原点設定には中心位置指定は不要です。";
inline constexpr const char* kOriginAxesAdvice = "原点設定には３軸の設定がなければなりません。";
inline constexpr const char* kNoFeed = " に送り ";
inline constexpr const char* kNotSet = " が設定されていません。";
inline constexpr const char* kNoFeedAdvice = "送り(１０超過)の設定が必ず必要です。";
inline constexpr const char* kNoPlane = " に平面指定 ";
inline constexpr const char* kNoPlaneAdvice = "平面指定が必ず必要です。";
inline constexpr const char* kNoMotion = "行目にコード ";
inline constexpr const char* kNoMotionAdvice = "移動コードの設定が必ず必要です。";
inline constexpr const char* kLinearCentreAdvice = "中心位置指定は不要です。";
inline constexpr const char* kNoDistance1 = "行目にアブソコード ";
inline constexpr const char* kNoDistance2 = " かインクコード ";
inline constexpr const char* kNoDistanceAdvice = "アブソコードかインクコードの設定が必ず必要です。";
inline constexpr const char* kAbsoluteStart1 = "行目がアブソコード ";
inline constexpr const char* kAbsoluteStart2 = " になっています。";
inline constexpr const char* kAbsoluteStartAdvice =
    "移動の開始をアブソコードから行う時は、原点設定が必ず必要です。";
inline constexpr const char* kIncToAbs1 = "行目にインクコード ";
inline constexpr const char* kIncToAbs2 = " からアブソコード ";
inline constexpr const char* kIncToAbs3 = " に変更しています。";
inline constexpr const char* kIncToAbsAdvice =
    "インクコードから始まるファイルはアブソコードへ変更できません。";

// Arcs.
inline constexpr const char* kArcPlane = " の平面指定 ";
inline constexpr const char* kArcWith = " で ";
inline constexpr const char* kArcExtraCentreAdvice =
    "平面指定に対して不要な中心位置指定があってはいけません。";
inline constexpr const char* kArcNoCentreAdvice =
    "平面指定にあった中心位置指定が必ず１つはなければなりません(ゼロ以外)。";
inline constexpr const char* kArcEndOnCentre = " の終点が円弧中心になっています。";
inline constexpr const char* kArcEndOnCentreAdvice = "円弧中心以外の点を指定しなければなりません。";
inline constexpr const char* kArcRadii = " の始点と終点の半径があいません。";
inline constexpr const char* kArcRadiiAdvice = "加工時にエラーとなる可能性があります。";
inline constexpr const char* kStartRadius = "始点半径 ";
inline constexpr const char* kEndRadius = " 終点半径 ";
inline constexpr const char* kArcError = "行目でエラーが発生しました。 ";
inline constexpr const char* kDivisionByZero = "0 で除算しました。";
inline constexpr const char* kOverflow = "オーバーフローしました。";

// End of the program.
inline constexpr const char* kHeadTailMissing1 = "ファイル先頭・最後文字 ";
inline constexpr const char* kHeadTailMissing2 = " がファイルの先頭または最後にありません。";
inline constexpr const char* kHeadTailCount = "ファイル先頭・最後文字数 ";
inline constexpr const char* kProgramMissing1 = "プログラム番号文字 ";
inline constexpr const char* kProgramMissing2 = " がありません。";
inline constexpr const char* kNotReturned = "ファイルの最後が開始位置に戻っていません。";
inline constexpr const char* kStartPosition = "開始位置 ";
inline constexpr const char* kEndPosition = "終了位置 ";
inline constexpr const char* kMinimum = "最小値 ";
inline constexpr const char* kMaximum = "最大値 ";
inline constexpr const char* kDistance = "切削距離長 ";
inline constexpr const char* kMm = "mm";
inline constexpr const char* kLines = "行";

}  // namespace kerumo::msg
