// SPDX-License-Identifier: MIT
#include "cli/output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <nlohmann/json.hpp>
#include <utility>

#include "cli/json_value.h"
#include "commands/listing_row.h"
#include "platform/numbers.h"

namespace kerumo::cli {

// Turns a command's results into plain text or one JSON object a line, gathered in buffer_ and
// handed on by Flush to a FILE or a string. Events are built as ordered_json values and dumped,
// but listing rows are written by hand into room reserved beforehand, with WriteJsonChars doing
// the escaping. That room is reckoned for the longest case, since the writers check no bounds.
// Utf8Sequence serves the escaping: it returns the length of a valid character, or minus the
// number of bytes to replace as one. It reads p[0], so p must lie before end.
int Utf8Sequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  int length;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    // A smaller second byte would be an overlong form, a character that fits in two bytes; UTF-8
    // forbids those.
    if (c == 0xE0) low = 0xA0;
    // From 0xA0 on these would be the surrogates U+D800 to U+DFFF, which UTF-8 may not hold.
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    // Anything higher lies beyond U+10FFFF, the last code point.
    if (c == 0xF4) high = 0x8F;
  } else {
    // A stray continuation byte, or a byte that starts no valid character. ASCII ends here too, so
    // the caller has to deal with it first, as WriteJsonChars does.
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    // The text stops inside a character: E3 81 and then the end gives -2, and both bytes become
    // one replacement.
    if (p + i >= end) return -i;
    const unsigned char b = p[i];
    const bool ok = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    // The unfitting byte is not counted, since it may start a character itself: E3 41 gives -1 and
    // the 'A' is kept.
    if (!ok) return -i;
  }
  return length;
}

namespace {

using JsonValue = nlohmann::ordered_json;
using Event = FlatEndingJson<JsonValue>;

// ordered_json keeps members in the order they were added, so setting this key first puts it at
// the front of the line. ListingRow spells the key out in kHead, which has to change along with
// it.
constexpr const char* kEventKey = "event";
// The help of the time command quotes this label, so the two have to stay the same.
constexpr const char* kTimeLine = "加工時間(分): ";

// The indent of -1 keeps the object on one line. With the replace handler, bytes that are not
// UTF-8 become U+FFFD; the default handler would throw.
std::string DumpLine(const JsonValue& object) {
  return object.dump(-1, ' ', false, JsonValue::error_handler_t::replace) + "\n";
}

// Built as an Event so that a failed allocation halfway still takes the array apart without
// allocating. The move leaves a null value behind, on which the destructor has nothing to do.
JsonValue CellsArray(const GridRow& cells) {
  Event array(JsonValue::array());
  for (const std::string_view c : cells) array.push_back(std::string(c));
  return std::move(static_cast<JsonValue&>(array));
}

// Bytes that a JSON string holds as they are: printable ASCII but the quote and backslash.
constexpr std::array<bool, 256> kPlainJsonBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// The end of the run of plain bytes at `p`, eight bytes at a time while none of them is a
// control character, a byte of 0x80 or more, a quote or a backslash.
const unsigned char* SkipPlainJson(const unsigned char* p, const unsigned char* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  while (end - p >= 8) {
    std::uint64_t w;
    // memcpy reads the eight bytes wherever they start; p need not be aligned.
    std::memcpy(&w, p, sizeof w);
    const std::uint64_t quote = w ^ (kOnes * '"'), backslash = w ^ (kOnes * '\\');
    const std::uint64_t below = (w - kOnes * 0x20) & ~w;
    // A byte equal to the quote is 0 after the XOR, and subtracting 1 from 0 sets its high bit.
    // The borrow can mark the byte above it wrongly, but only when there is a real hit below, so
    // the answer for the whole word is right.
    const std::uint64_t hits = ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash);
    // Only asks whether the word has a hit, not where, so byte order does not matter. The loop
    // below finds the exact byte and also takes the last bytes when fewer than eight are left.
    if (((w | below | hits) & kHigh) != 0) break;
    p += 8;
  }
  while (p < end && kPlainJsonBytes[*p]) ++p;
  return p;
}

// Copies `text` to `out`. Most cells are short: those are moved as two overlapping words,
// without a call.
char* Put(char* out, std::string_view text) {
  const char* const in = text.data();
  const std::size_t n = text.size();
  // For n = 11 the head covers bytes 0 to 7 and the tail 3 to 10; the shared bytes are written
  // twice with the same values. Nothing is written past out + n, which the reckoned room relies
  // on.
  if (n >= 8 && n <= 16) {
    std::uint64_t head, tail;
    std::memcpy(&head, in, 8);
    std::memcpy(&tail, in + n - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t head, tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + n - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + n - 4, &tail, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
  } else {
    std::memcpy(out, in, n);
  }
  return out + n;
}

// Room that WriteJsonString needs for a text of `size` bytes: the quotes, and six bytes for
// each byte (a control character becomes \u00XX).
constexpr std::size_t JsonRoom(std::size_t size) { return 6 * size + 2; }

// Writes `text` as the inside of a JSON string at `out`, which has JsonRoom(text.size())
// bytes; returns the end of what was written.
char* WriteJsonChars(char* out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    // A run of bytes that stand as they are goes in at once.
    const unsigned char* run = p;
    p = SkipPlainJson(p, end);
    out = Put(out, std::string_view(reinterpret_cast<const char*>(run),
                                    static_cast<std::size_t>(p - run)));
    // The run may have reached the end, where *p must not be read.
    if (p == end) break;
    const unsigned char c = *p;
    if (c >= 0x80) {
      const int n = Utf8Sequence(p, end);
      if (n > 0) {
        out = Put(out,
                  std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)));
        p += n;
      } else {
        // U+FFFD takes three bytes and stands for at least one byte of input, so it stays within
        // the six that JsonRoom allows for each.
        out = Put(out, "\xEF\xBF\xBD");
        p += -n;
      }
      // p has already moved past the sequence; the ++p at the end is for the one-byte cases.
      continue;
    }
    switch (c) {
      case '"':
        out = Put(out, "\\\"");
        break;
      case '\\':
        out = Put(out, "\\\\");
        break;
      case '\b':
        out = Put(out, "\\b");
        break;
      case '\f':
        out = Put(out, "\\f");
        break;
      case '\n':
        out = Put(out, "\\n");
        break;
      case '\r':
        out = Put(out, "\\r");
        break;
      case '\t':
        out = Put(out, "\\t");
        break;
      default:
        if (c < 0x20) {
          out = Put(out, "\\u00");
          *out++ = kHex[c >> 4];
          *out++ = kHex[c & 15];
        } else {
          *out++ = static_cast<char>(c);
        }
    }
    ++p;
  }
  return out;
}

// The same with its quotes.
char* WriteJsonString(char* out, std::string_view text) {
  *out++ = '"';
  out = WriteJsonChars(out, text);
  *out++ = '"';
  return out;
}

}  // namespace

PendingOutput& PendingOutput::operator+=(std::string_view text) {
  // An empty view may have a null pointer, which memcpy must not be given even for zero bytes.
  if (!text.empty()) std::memcpy(Room(text.size()), text.data(), text.size());
  size_ += text.size();
  return *this;
}

// At least doubles, so many small appends cause few copies: from 100, a wish for 150 gives 200 and
// one for 500 gives 500. Pointers into the old buffer are invalid afterwards, and only the first
// size_ bytes are carried over. When the allocation throws, the old buffer is still in place.
void PendingOutput::Grow(std::size_t capacity) {
  capacity = std::max(capacity, 2 * capacity_);
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = capacity;
}

void AppendJsonString(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  // Makes room for the worst case, then cuts back: "a" and a line feed get 14 bytes, of which 5
  // are used. Since out may move here, text must not be a view into it.
  out.resize(start + JsonRoom(text.size()));
  const char* end = WriteJsonString(out.data() + start, text);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

Printer::Printer(std::FILE* out, bool json) : out_(out), json_(json) {
  buffer_.reserve(kFlushAt + (kFlushAt >> 2));
}

// The sink has to outlive the Printer, whose destructor still appends to it.
Printer::Printer(std::string& sink, bool json) : sink_(&sink), json_(json) {}

Printer::~Printer() {
  // Only left over when the command ended by an exception, which goes on to its caller.
  try {
    // Appending to the sink can run out of memory. An exception leaving a destructor would end the
    // program, so the rest is dropped instead.
    Flush();
  } catch (const std::bad_alloc&) {
  }
}

// Empties the buffer and tells whether writing has worked so far. failed_ is never reset here:
// after one failure later output is discarded, but the buffer is still cleared so that it does not
// keep growing.
bool Printer::Flush() {
  if (sink_) {
    *sink_ += buffer_.View();
    buffer_.clear();
    return true;
  }
  if (!buffer_.empty()) {
    if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
      failed_ = true;
    buffer_.clear();
  }
  if (!failed_ && std::fflush(out_) != 0) failed_ = true;
  return !failed_;
}

// Turns CR LF into LF for the plain output. A CR without an LF behind it stays, also as the last
// character.
void Printer::AppendText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    buffer_.push_back(text[i]);
  }
}

// The JSON event carries all four values; the plain output has only the text and an empty line
// after it.
void Printer::Message(const std::string& title, int style, const std::string& text, int answer) {
  if (json_) {
    Event event;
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

namespace {

// A row in the plain output: the cells apart by tabs, one line.
struct PlainCells {
  static char* Text(char* p, std::string_view shown) { return Put(p, shown); }
  static char* End(std::size_t cell, char* p) {
    *p = cell + 1 < std::tuple_size_v<CellEnds> ? '\t' : '\n';
    return p + 1;
  }
};

// A row event in JSON. Only the line's text needs escaping: the other cells hold digits,
// '-', '.' or "Inf"/"NaN".
struct JsonCells {
  static char* Text(char* p, std::string_view shown) { return WriteJsonChars(p, shown); }
  static char* End(std::size_t cell, char* p) {
    // Closes the cell's string and opens the next one, whose first quote came from kCells. The
    // last cell gets the four bytes that end the array, the object and the line.
    return Put(p, cell + 1 < std::tuple_size_v<CellEnds> ? std::string_view("\",\"")
                                                         : std::string_view("\"]}\n"));
  }
};

}  // namespace

void Printer::ListingRow(const kerumo::AcceptedLine& line, std::string_view shown) {
  // Written in place into room made for the longest form, then cut to what was written.
  static constexpr std::string_view kHead = "{\"event\":\"row\",\"line\":";
  static constexpr std::string_view kCells = ",\"cells\":[\"";
  // Room for the line number: a 64-bit integer takes at most 20 characters, sign included.
  constexpr std::size_t kNumber = 20;
  constexpr std::size_t kCellCount = std::tuple_size_v<CellEnds>;
  char* p;
  if (json_) {
    // ListingRowRoom({}) counts the row with an empty text, as the escaped text is counted by
    // JsonRoom. Four bytes a cell cover the longest piece that JsonCells::End writes.
    p = buffer_.Room(kHead.size() + kNumber + kCells.size() + 4 * kCellCount + ListingRowRoom({}) +
                     JsonRoom(shown.size()));
    p = Put(p, kHead);
    p = PutLineNumber(p, line.number);
    p = Put(p, kCells);
    JsonCells cells;
    p = WriteListingCells(p, line, shown, cells);
  } else {
    p = buffer_.Room(ListingRowRoom(shown) + kCellCount);
    PlainCells cells;
    p = WriteListingCells(p, line, shown, cells);
  }
  // The row counts as part of the buffer only from here, so nothing else may be appended between
  // Room and EndAt.
  buffer_.EndAt(p);
  MaybeFlush();
}

// Same "cells" member as a row event, but without a "line".
void Printer::StartRow(const GridRow& cells) {
  // The plain output lists only the lines of the program.
  if (!json_) return;
  Event event;
  event[kEventKey] = "start-row";
  event["cells"] = CellsArray(cells);
  buffer_ += DumpLine(event);
  MaybeFlush();
}

void Printer::Assumptions(const kerumo::Assumptions& a) {
  if (!json_) return;
  JsonValue event;
  event[kEventKey] = "assumptions";
  event["profile"] = "general";
  event["number_input"] = a.calculatorInput ? "calculator" : "least-increment";
  event["decimal_point_position"] = a.decimalPointPosition;
  // Made an array at once, so that no frames give [] and not null.
  JsonValue frames = JsonValue::array();
  for (const FrameUse& f : a.frames) {
    JsonValue frame;
    frame["name"] = f.name;
    frame["set_in_program"] = f.setInProgram;
    frames.push_back(frame);
  }
  event["frames"] = frames;
  const auto position = [](bool known, const std::array<double, 3>& p) {
    // A position that is not known is written as null, so a reader can tell it from 0, 0, 0.
    if (!known) return JsonValue();
    return JsonValue::array({Format000(p[0]), Format000(p[1]), Format000(p[2])});
  };
  event["start_position"] = position(a.startKnown, a.startPosition);
  event["reference_position"] = position(a.referenceKnown, a.referencePosition);
  event["unknown_moves"] = a.unknownMoves;
  event["cycle_blocks"] = a.cycleBlocks;
  event["holes"] = a.holes;
  event["peck_return"] = Format000(a.peckReturn);
  event["peck_clearance"] = Format000(a.peckClearance);
  event["dwell_seconds"] = Format000(a.dwellSeconds);
  event["tool_changes"] = a.toolChanges;
  event["tool_change_seconds"] = Format000(a.toolChangeSeconds);
  event["spindle_starts"] = a.spindleStarts;
  event["spindle_start_seconds"] = Format000(a.spindleStartSeconds);
  event["block_skip"] = a.blockSkip;
  event["skipped_blocks"] = a.skippedBlocks;
  JsonValue rapid;
  rapid["x"] = a.rapidRates[0];
  rapid["y"] = a.rapidRates[1];
  rapid["z"] = a.rapidRates[2];
  event["rapid_rates"] = rapid;
  buffer_ += DumpLine(event);
  MaybeFlush();
}

void Printer::CreatedFiles(const std::string& text) {
  if (json_) {
    Event event;
    event[kEventKey] = "created-files";
    event["text"] = text;
    buffer_ += DumpLine(event);
  } else {
    AppendText(text);
    buffer_.push_back('\n');
  }
  MaybeFlush();
}

void Printer::Interrupted(const std::string& text, int signal) {
  if (json_) {
    Event event;
    event[kEventKey] = "interrupted";
    event["signal"] = signal;
    event["text"] = text;
    buffer_ += DumpLine(event);
  } else {
    AppendText(text);
    buffer_ += "\n\n";
  }
  MaybeFlush();
}

// JSON gets the status and each box under a key such as "Text2(10)". The plain output shows only
// that box, behind the time label, and does not show ok, so Text2 needs at least eleven elements.
void Printer::End(bool ok, const MainBoxes& boxes) {
  if (json_) {
    Event event;
    event[kEventKey] = "end";
    event["status"] = ok ? "ok" : "failed";
    Event texts(JsonValue::object());
    for (std::size_t i = 0; i < boxes.Text2.size(); ++i)
      texts["Text2(" + std::to_string(i) + ")"] = boxes.Text2[i];
    event["boxes"] = std::move(static_cast<JsonValue&>(texts));
    buffer_ += DumpLine(event);
  } else {
    buffer_ += kTimeLine;
    buffer_ += boxes.Text2[10];
    buffer_.push_back('\n');
  }
  MaybeFlush();
}

}  // namespace kerumo::cli
