#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/event_line.h"
#include "script/packed_lines.h"
#include "script/text_encoding.h"

namespace tavilo {

inline constexpr size_t kMaxEventTextSize = kMaxPackedTextSize;

// The program-wide ordered list of event lines, positions counted from 0.
// Lines are UTF-8 text without line breaks; each is read once, when it enters
// the list, into the steps a playback takes. The list also remembers the
// text encoding of the file it was last loaded from; emptying it keeps that.
class EventList {
 public:
  void Clear();
  void Add(std::string_view line);
  int Count() const { return static_cast<int>(lines_.Count()); }

  // The line at `index`, valid until the list next changes; throws
  // "List index out of bounds (index)" when the index is negative or at or
  // past the end.
  std::string_view Get(int index) const;

  // The steps of the line at `index`, valid until the list next changes;
  // throws like Get.
  LineSteps Steps(int index) const;
  // The line at `index` with its steps and their details, for VisitStep,
  // KeyNameOf and WindowOf; valid until the list next changes; throws like
  // Get.
  ReadLine Line(int index) const { return {Get(index), Steps(index), &details_}; }

  // Puts `line` in place of the line at `index`; throws like Get.
  void Replace(int index, std::string_view line);

  // Takes the last line away; nothing when the list is empty.
  void RemoveLast();

  // Replaces the whole content.
  void AssignPacked(PackedLines lines);
  void Assign(const std::vector<std::string>& lines);
  // A copy of the lines, one string each.
  std::vector<std::string> Lines() const;
  // The lines as they are kept, for a copy made at once.
  const PackedLines& Packed() const { return lines_; }

  // Whether any line holds what a person keeps to themselves (IsPersonal):
  // such a list is saved for its owner only.
  bool HoldsPersonal() const;

  TextEncoding Encoding() const { return encoding_; }
  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }

 private:
  PackedLines lines_;
  std::vector<LineStep> steps_;
  std::vector<uint32_t> step_ends_;  // of each line in steps_
  StepDetails details_;
  TextEncoding encoding_ = TextEncoding::Ansi;
};

}  // namespace tavilo
