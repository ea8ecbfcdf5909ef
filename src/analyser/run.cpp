#include "analyser/run.h"

namespace kerumo {

bool Run::Fault(const std::string& head, const char* rule) {
  std::string text = N() + head + kCrLf + LineShown();
  if (rule) {
    text += kCrLf;
    text += rule;
  }
  s.Message(text, kStyleFault);
  return false;
}

bool Run::Ask(const std::string& head, const std::string& question) {
  const std::string text = N() + head + kCrLf + LineShown() + kCrLf + "この文字 " + question;
  st.scan.Answer = s.Message(text, kStyleQuestion);
  if (st.scan.Answer == kAnswerNo) {
    s.Message("分割するファイルを変更して下さい。", kStyleFault);
    return false;
  }
  return true;
}

}  // namespace kerumo
