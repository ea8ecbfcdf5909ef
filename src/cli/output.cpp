#include "cli/output.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace kerumo::cli {

namespace {

using JsonValue = nlohmann::ordered_json;

constexpr const char* kEventKey = "event";
constexpr const char* kTimeLine = "加工時間(分): ";

// Length of the well-formed UTF-8 sequence at `p` (1 to 4), or, when it is not
// well-formed, minus the length of its longest valid beginning (at least 1).
int Utf8Sequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  int length;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    if (p + i >= end) return -i;
    const unsigned char b = p[i];
    const bool ok = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    if (!ok) return -i;
  }
  return length;
}

void AppendNumber(std::string& out, long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

std::string DumpLine(const JsonValue& object) {
  return object.dump(-1, ' ', false, JsonValue::error_handler_t::replace) + "\n";
}

JsonValue CellsArray(const GridRow& cells) {
  JsonValue array = JsonValue::array();
  for (const std::string& c : cells) array.push_back(c);
  return array;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    // A run of bytes that stand as they are goes in at once.
    const unsigned char* run = p;
    while (p < end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') ++p;
    if (p > run) out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p == end) break;
    const unsigned char c = *p;
    if (c >= 0x80) {
      const int n = Utf8Sequence(p, end);
      if (n > 0) {
        out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
        p += n;
      } else {
        out.append("\xEF\xBF\xBD");
        p += -n;
      }
      continue;
    }
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (c < 0x20) {
          out.append("\\u00");
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++p;
  }
  out.push_back('"');
}

Printer::Printer(std::FILE* out, bool json) : out_(out), json_(json) {
  buffer_.reserve(kFlushAt + (kFlushAt >> 2));
}

Printer::~Printer() { Flush(); }

bool Printer::Flush() {
  if (!buffer_.empty()) {
    if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
      failed_ = true;
    buffer_.clear();
  }
  if (!failed_ && std::fflush(out_) != 0) failed_ = true;
  return !failed_;
}

void Printer::AppendText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    buffer_.push_back(text[i]);
  }
}

void Printer::Message(const std::string& title, int style, const std::string& text, int answer) {
  if (json_) {
    JsonValue event;
    event[kEventKey] = "message";
    event["title"] = title;
    event["style"] = style;
    event["text"] = text;
    event["answer"] = answer;
    buffer_ += DumpLine(event);
  } else {
    AppendText(text);
    buffer_ += "\n\n";
  }
  MaybeFlush();
}

void Printer::Row(long long line, const GridRow& cells) {
  if (json_) {
    buffer_ += "{\"event\":\"row\",\"line\":";
    AppendNumber(buffer_, line);
    buffer_ += ",\"cells\":[";
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) buffer_.push_back(',');
      AppendJsonString(buffer_, cells[i]);
    }
    buffer_ += "]}\n";
  } else {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) buffer_.push_back('\t');
      buffer_ += cells[i];
    }
    buffer_.push_back('\n');
  }
  MaybeFlush();
}

void Printer::StartRow(const GridRow& cells) {
  // The plain output lists only the lines of the program.
  if (!json_) return;
  JsonValue event;
  event[kEventKey] = "start-row";
  event["cells"] = CellsArray(cells);
  buffer_ += DumpLine(event);
  MaybeFlush();
}

void Printer::CreatedFiles(const std::string& text) {
  if (json_) {
    JsonValue event;
    event[kEventKey] = "created-files";
    event["text"] = text;
    buffer_ += DumpLine(event);
  } else {
    AppendText(text);
    buffer_.push_back('\n');
  }
  MaybeFlush();
}

void Printer::End(bool ok, const MainBoxes& boxes) {
  if (json_) {
    JsonValue event;
    event[kEventKey] = "end";
    event["status"] = ok ? "ok" : "failed";
    JsonValue texts = JsonValue::object();
    for (std::size_t i = 0; i < boxes.Text2.size(); ++i)
      texts["Text2(" + std::to_string(i) + ")"] = boxes.Text2[i];
    event["boxes"] = texts;
    buffer_ += DumpLine(event);
  } else {
    buffer_ += kTimeLine;
    buffer_ += boxes.Text2[10];
    buffer_.push_back('\n');
  }
  MaybeFlush();
}

}  // namespace kerumo::cli
