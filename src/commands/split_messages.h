// Texts that the split command and the split writer share.
#pragma once

namespace kerumo {

// Header file (Text1(1)) and footer file (Text1(2)).
inline constexpr const char* kHeaderNotFound = "先頭ファイル で指定したファイルが見つかりません。⇒";
inline constexpr const char* kFooterNotFound = "最後ファイル で指定したファイルが見つかりません。⇒";

}  // namespace kerumo
