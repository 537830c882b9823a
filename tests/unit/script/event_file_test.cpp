/*
 * Checks how event lists become the bytes of a file and come back, then saving and loading
 * events.txt through the window's commands, and last the claim that keeps a file to one holder.
 * Lines go out through ListOf and EncodeEventText and return through DecodeEventText and LinesOf,
 * while ReadInPieces takes bytes through an EventTextReader and folds lines, encoding or error
 * into one list that can be compared. The FileCommandsTest cases share their fixture's commands,
 * list and host, and name their files relative to the working directory.
 */
#include "script/event_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "base/tavilo_error.h"
#include "script/event_text_reader.h"
#include "script/file_access.h"
#include "unit/script/file_commands_fixture.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

const std::vector<std::string> kExampleList = {"MOVE:100:200", "PAUSE:0",       "MOVE:105:200",
                                               "PAUSE:30",     "PAUSE:20",      "LCLICK:105:200",
                                               "PAUSE:40",     "LCLICK:105:200"};

EventList ListOf(const std::vector<std::string>& lines) {
  EventList list;
  list.Assign(lines);
  return list;
}

// Takes the decoded text by value because its packed lines are moved into the list. A caller that
// passes a named result hands over a copy and can still read its encoding afterwards.
std::vector<std::string> LinesOf(DecodedEventText decoded) {
  EventList list;
  list.AssignPacked(std::move(decoded.lines));
  return list.Lines();
}

TEST(EventTextTest, WritesEveryLineWithCrLf) {
  const std::string bytes = EncodeEventText(ListOf(kExampleList), TextEncoding::Ansi);
  // The eight lines hold 12 + 7 + 12 + 8 + 8 + 14 + 8 + 14 = 83 characters, and eight CR LF pairs
  // add 16.
  EXPECT_EQ(bytes.size(), 99u);
  EXPECT_EQ(bytes,
            "MOVE:100:200\r\nPAUSE:0\r\nMOVE:105:200\r\nPAUSE:30\r\nPAUSE:20\r\n"
            "LCLICK:105:200\r\nPAUSE:40\r\nLCLICK:105:200\r\n");
  EXPECT_EQ(EncodeEventText(EventList(), TextEncoding::Ansi), "");
}

TEST(EventTextTest, ReadsLinesWhateverTheBreaks) {
  // A break ends a line, and what follows the last break is a line only when it is not empty:
  // "A\r\n" gives one line, "\r\n" one empty line, and an empty file none.
  const struct {
    const char* name;
    // Bytes with a NUL in them need std::string's length argument, since a plain literal would end
    // at the first NUL. Some literals are split because a hex escape takes in every hex digit
    // after it: "\xFE" followed directly by "A" would be read as one escape.
    std::string bytes;
    std::vector<std::string> lines;
    TextEncoding encoding;
  } cases[] = {
      {"LF only", "MOVE:1:1\nPAUSE:0\n", {"MOVE:1:1", "PAUSE:0"}, TextEncoding::Ansi},
      {"CR only", "MOVE:1:1\rPAUSE:0\r", {"MOVE:1:1", "PAUSE:0"}, TextEncoding::Ansi},
      {"mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D"}, TextEncoding::Ansi},
      {"no final break", "A\r\nB", {"A", "B"}, TextEncoding::Ansi},
      {"final break adds no line", "A\r\n", {"A"}, TextEncoding::Ansi},
      {"empty lines inside", "A\r\n\r\n\nB\r\n", {"A", "", "", "B"}, TextEncoding::Ansi},
      {"empty file", "", {}, TextEncoding::Ansi},
      {"lone break", "\r\n", {""}, TextEncoding::Ansi},
      {"Windows-1252 byte", "MOVE:\xE9\x80", {"MOVE:\xC3\xA9\xE2\x82\xAC"}, TextEncoding::Ansi},
      {"UTF-8 mark",
       "\xEF\xBB\xBFMOVE:1:2\r\n\xC3\xA9",
       {"MOVE:1:2", "\xC3\xA9"},
       TextEncoding::Utf8},
      {"UTF-8 mark only", "\xEF\xBB\xBF", {}, TextEncoding::Utf8},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "A\0\r\0\n\0B\0",
                   10),
       {"A", "B"},
       TextEncoding::Utf16LE},
      {"UTF-16 BE", std::string("\xFE\xFF\0A\0\n\0B", 8), {"A", "B"}, TextEncoding::Utf16BE},
      {"UTF-16 LE without a mark",
       std::string("M\0:\0\xE9\0\r\0\n\0B\0", 12),
       {"M:\xC3\xA9", "B"},
       TextEncoding::Utf16LE},
      {"UTF-16 BE without a mark", std::string("\0A\0\n\0B", 6), {"A", "B"}, TextEncoding::Utf16BE},
      {"UTF-16 lone surrogate",
       std::string("\xFF\xFE\x00\xD8"
                   "A\0",
                   6),
       {"\xEF\xBF\xBD"
        "A"},
       TextEncoding::Utf16LE},
      {"UTF-16 pair",
       std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6),
       {"\xF0\x9F\x98\x80"},
       TextEncoding::Utf16LE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedEventText decoded = DecodeEventText(c.bytes);
    EXPECT_EQ(LinesOf(decoded), c.lines);
    EXPECT_EQ(decoded.encoding, c.encoding);
  }
}

// A file is read whole or refused: a NUL that is no part of UTF-16 text,
// or half a UTF-16 character at the end, would cut it short.
TEST(EventTextTest, TextThatWouldBeCutShortIsAnError) {
  const struct {
    const char* name;
    std::string bytes;
    // The position counts from 0 and includes the mark: after the three bytes of the UTF-8 mark,
    // "A" is byte 3 and the NUL byte 4. The UTF-16 messages give no position.
    const char* message;
  } cases[] = {
      {"a NUL in the middle", std::string("A\r\nB\0C\r\nD", 10),
       "The file holds a NUL byte (at byte 4): it is not a text file."},
      {"nothing but NULs", std::string(8, '\0'),
       "The file holds a NUL byte (at byte 0): it is not a text file."},
      {"a NUL after the UTF-8 mark",
       std::string("\xEF\xBB\xBF"
                   "A\0",
                   5),
       "The file holds a NUL byte (at byte 4): it is not a text file."},
      {"UTF-16 of odd length",
       std::string("\xFF\xFE"
                   "A\0B",
                   5),
       "The file ends in the middle of a UTF-16 character."},
      {"a NUL character in UTF-16",
       std::string("\xFF\xFE"
                   "A\0\0\0B\0",
                   8),
       "The file holds a NUL character: it is not a text file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Caught by hand rather than with EXPECT_THROW, because the exact message is part of what is
    // checked.
    try {
      DecodeEventText(c.bytes);
      ADD_FAILURE() << "read";
    } catch (const TaviloError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// What reading `bytes` gives: the lines, the encoding's number, or the
// error; fed whole, or in pieces of the sizes `random` picks after a
// beginning of 4 bytes has decided the encoding.
std::vector<std::string> ReadInPieces(const std::string& bytes, std::mt19937* random) {
  std::vector<std::string> read;
  try {
    // The 4 is the size of the beginning that decides the encoding. It is kept this small so that
    // short texts also run past it and meet cuts in their later part. Each line is copied out of
    // the view it arrives in.
    EventTextReader reader([&read](std::string_view line) { read.emplace_back(line); }, 4);
    for (size_t at = 0; at < bytes.size();) {
      // A picked size is 1 to 5 and may reach past the end. substr then gives only what is left,
      // and `at` passes the size, which ends the loop. Empty input feeds nothing and goes straight
      // to Finish.
      const size_t size = random == nullptr ? bytes.size() : 1 + (*random)() % 5;
      reader.Feed(std::string_view(bytes).substr(at, size));
      at += size;
    }
    // Only this call tells the reader that no more bytes come, so a last line without a break, or
    // a character cut off by the end, cannot be settled before it. The encoding is asked for
    // afterwards.
    reader.Finish();
    read.push_back("encoding " + std::to_string(static_cast<int>(reader.Encoding())));
  } catch (const TaviloError& error) {
    // Lines already handed over are dropped with the error, so the comparison does not depend on
    // how many came out before the bad bytes were reached.
    return {std::string("error ") + error.what()};  // refused whole, whatever came before
  }
  return read;
}

// A file read in pieces, as info reads it, gives what it gives read whole:
// breaks, marks, characters and surrogate pairs cut anywhere.
TEST(EventTextTest, PiecesReadAsTheWhole) {
  // The seed is fixed and the standard defines what mt19937 yields, so a failing text and its cuts
  // come back on the next run.
  std::mt19937 random(7);
  // Some of these must fail, such as the lone "\xC3" after a mark or the UTF-16 of odd length.
  // Their pieces must then give the very same error as the whole.
  std::vector<std::string> texts = {"MOVE:1:1\r\nPAUSE:0\r\n",
                                    "A\r\nB\nC\rD\r",
                                    "\r\n\r\n",
                                    "caf\xE9\r\n\x80",
                                    "\xEF\xBB\xBF"
                                    "caf\xC3\xA9\r\n\xF0\x9F\x98\x80\n",
                                    "\xEF\xBB\xBF\xC3",
                                    std::string("A\r\nB\0C", 6),
                                    std::string("\xFF\xFE"
                                                "A\0\r\0\n\0\x3D\xD8\x00\xDE",
                                                12),
                                    std::string("\xFE\xFF\0A\xD8\x3D", 6),
                                    std::string("\xFF\xFE"
                                                "A\0B",
                                                5),
                                    std::string("M\0:\0\xE9\0\r\0\n\0B\0", 12),
                                    std::string("\0A\0\r\0\n\0B", 8)};
  for (int k = 0; k < 200; ++k) {  // random bytes from a small alphabet
    std::string text;
    // The index runs from 0 to 7 over eight bytes, one of them a NUL, and never reaches the
    // literal's own terminator. Adding single characters keeps the NUL in the text.
    for (int i = 0; i < 40; ++i) text += "\r\nA\xE9\xC3\xA9\0\xD8"[random() % 8];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const std::vector<std::string> whole = ReadInPieces(text, nullptr);
    // The generator runs on from round to round, so each round cuts the text in other places.
    for (int round = 0; round < 30; ++round) {
      EXPECT_EQ(ReadInPieces(text, &random), whole) << ::testing::PrintToString(text);
    }
  }
}

// A limited reader takes lines up to its limit and refuses a longer one
// at its number, however the pieces cut it, before its end has come.
TEST(EventTextTest, ALimitedReaderRefusesALongLineAtItsNumber) {
  std::mt19937 random(11);
  const struct {
    std::string text;
    const char* error;  // null: read whole
  } cases[] = {
      {"12345678\r\n12345678\n12345678", nullptr},
      {"1\r\n\r\n123456789\r\nA\r\n", "line 3 is longer than 8 bytes"},
      {"1234\r\n" + std::string(1000, 'x'), "line 2 is longer than 8 bytes"},
      {"\xEF\xBB\xBF" + std::string(9, 'x') + "\n", "line 1 is longer than 8 bytes"},
  };
  for (const auto& c : cases) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(::testing::PrintToString(c.text));
      size_t lines = 0;
      EventTextReader reader([&lines](std::string_view) { ++lines; }, 4);
      // Set before the first Feed, so that the first line already falls under the limit.
      reader.LimitLines(8);
      try {
        for (size_t at = 0; at < c.text.size();) {
          // Round 0 feeds the text whole and the others in pieces of 1 to 7 bytes, which cut even
          // an eight-byte line at least once.
          const size_t size = round == 0 ? c.text.size() : 1 + random() % 7;
          reader.Feed(std::string_view(c.text).substr(at, size));
          at += size;
        }
        reader.Finish();
        // Reached only when nothing was thrown, so a case that names an error fails here.
        EXPECT_EQ(c.error, nullptr);
      } catch (const TaviloError& error) {
        // Must be an ASSERT: it leaves the test when no error was expected, before StartsWith
        // would be given a null pointer to build its string from.
        ASSERT_NE(c.error, nullptr) << error.what();
        EXPECT_THAT(error.what(), ::testing::StartsWith(c.error));
      }
    }
  }
}

// A whole file's lines are written back into its own bytes: a line converted
// from the code page, a line longer than the ones before, a last line
// without a break, and UTF-16 give what the reader gives line by line.
TEST(EventTextTest, ABigFileReadsAsTheReaderReadsIt) {
  // Whole breaks of 19 bytes are added until the text is at least twice the reader's default
  // beginning, so the "middle" and "last" cases have their special bytes well beyond the part that
  // decides the encoding.
  std::string filler;
  while (filler.size() < 2 * EventTextReader::kDefaultHeadSize) filler += "MOVE:1:2\r\nPAUSE:0\r\n";
  // 308 bytes, against 8 for the longest line of the filler.
  const std::string long_line = "KEYDOWN:" + std::string(300, 'a');
  const struct {
    const char* name;
    // Converted text can outgrow its source, which matters when lines are written back over it:
    // the one byte \x80 becomes the three bytes of the euro sign, and each "BB" pair of the UTF-16
    // case becomes one character of three bytes in UTF-8. There the filler's size is rounded down
    // to an even number so that no half character is left at the end.
    std::string bytes;
  } cases[] = {
      {"plain", filler + "LCLICK:3:4"},
      {"code page early", "caf\xE9\r\n" + filler + long_line + "\r\n"},
      {"code page in the middle", filler + "caf\xE9\x80\r" + filler + "\xE9"},
      {"code page last", filler + "\xE9"},
      {"UTF-8 mark", "\xEF\xBB\xBF" + filler + "caf\xC3\xA9\n" + long_line},
      {"CR only", "A\r\rB\r" + filler + "\r\r"},
      {"UTF-16", std::string("\xFF\xFE"
                             "A\0\r\0\n\0\xE9\0",
                             10) +
                     std::string(filler.size() / 2 * 2, 'B')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected = ReadInPieces(c.bytes, nullptr);
    const DecodedEventText decoded = DecodeEventText(c.bytes);
    std::vector<std::string> lines = LinesOf(decoded);
    // The same closing entry that ReadInPieces adds, so one comparison covers lines and encoding.
    lines.push_back("encoding " + std::to_string(static_cast<int>(decoded.encoding)));
    EXPECT_EQ(lines, expected);
  }
}

TEST(EventTextTest, InvalidUtf8AfterTheMarkIsAnError) {
  // In turn: a lead byte with nothing after it, a byte that UTF-8 never uses, an overlong form,
  // and a surrogate written as UTF-8. None holds a NUL, so making strings from plain literals
  // loses no bytes.
  for (const std::string bad : {"\xEF\xBB\xBF\xC3", "\xEF\xBB\xBFMOVE\xFF", "\xEF\xBB\xBF\xC0\xAF",
                                "\xEF\xBB\xBF\xED\xA0\x80"}) {
    EXPECT_THROW(DecodeEventText(bad), TaviloError);
  }
}

TEST(EventTextTest, EachEncodingRoundTrips) {
  // Plain ASCII, characters of two and three UTF-8 bytes, an empty line, and an emoji that needs a
  // surrogate pair in UTF-16.
  const std::vector<std::string> lines = {"MOVE:1:2", "caf\xC3\xA9 \xE2\x82\xAC", "",
                                          "\xF0\x9F\x98\x80"};
  const struct {
    TextEncoding encoding;
    std::string mark;
  } cases[] = {{TextEncoding::Utf8, "\xEF\xBB\xBF"},
               {TextEncoding::Utf16LE, "\xFF\xFE"},
               {TextEncoding::Utf16BE, "\xFE\xFF"}};
  for (const auto& c : cases) {
    const std::string bytes = EncodeEventText(ListOf(lines), c.encoding);
    EXPECT_EQ(bytes.substr(0, c.mark.size()), c.mark);
    const DecodedEventText decoded = DecodeEventText(bytes);
    EXPECT_EQ(LinesOf(decoded), lines);
    EXPECT_EQ(decoded.encoding, c.encoding);
  }
  // Windows-1252 holds é and € but no emoji, which becomes "?" (one for each
  // UTF-16 unit on Windows).
  const std::string ansi =
      EncodeEventText(ListOf({"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"}), TextEncoding::Ansi);
  EXPECT_THAT(ansi, ::testing::AnyOf("caf\xE9 \x80 ?\r\n", "caf\xE9 \x80 ??\r\n"));
}

TEST_F(FileCommandsTest, SaveThenLoadGivesTheSameListAndLog) {
  List().Assign(kExampleList);
  commands.SaveList();
  EXPECT_EQ(fs::file_size("events.txt"), 99u);
  // Emptied first, so the lines compared below can only have come from the file.
  List().Clear();
  commands.LoadList();
  EXPECT_THAT(host.messages, IsEmpty());
  EXPECT_THAT(List().Lines(), ElementsAreArray(kExampleList));
  EXPECT_THAT(host.recording_log, ElementsAreArray(kExampleList))
      << "file order, not display order";
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(FileCommandsTest, EmptyListSavesAnEmptyFileThatLoadsSilently) {
  commands.SaveList();
  EXPECT_EQ(ReadBytes("events.txt"), "");
  // Old content in both the log and the list shows that loading an empty file replaces them,
  // rather than leaving them because there was nothing to load.
  host.recording_log = {"old"};
  List().Add("old");
  commands.LoadList();
  EXPECT_THAT(List().Lines(), IsEmpty());
  EXPECT_THAT(host.recording_log, IsEmpty());
  EXPECT_THAT(host.messages, IsEmpty());
}

TEST_F(FileCommandsTest, RememberedEncodingSurvivesClear) {
  for (const std::string mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    SCOPED_TRACE(mark);
    // Decoding the mark alone yields its encoding, which is then used to write a file of that kind
    // for the load to remember.
    WriteBytes("events.txt", EncodeEventText(ListOf({"MOVE:1:1"}), DecodeEventText(mark).encoding));
    commands.LoadList();
    // Clearing drops the lines but must keep the encoding, since the save below has nothing else
    // to take it from.
    commands.ClearList();
    List().Add("MOVE:2:2");
    commands.SaveList();
    const std::string bytes = ReadBytes("events.txt");
    EXPECT_EQ(bytes.substr(0, mark.size()), mark);
    EXPECT_THAT(LinesOf(DecodeEventText(bytes)), ElementsAre("MOVE:2:2"));
  }
}

TEST_F(FileCommandsTest, LoadFailuresKeepListAndLog) {
  const struct {
    const char* name;
    std::function<void()> prepare;
  } cases[] = {
      {"no file", [] {}},
      {"invalid UTF-8 after the mark",
       [] {
         WriteBytes("events.txt",
                    "\xEF\xBB\xBF"
                    "A\xFF");
       }},
      {"a folder", [] { fs::create_directory("events.txt"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have left a file or a folder under this name; remove_all takes either
    // and does not mind when there is none.
    fs::remove_all("events.txt");
    c.prepare();
    List().Assign({"MOVE:1:1"});
    // Differs from the UTF-8 of the second case, so a load that took over the encoding before it
    // failed would show.
    List().SetEncoding(TextEncoding::Utf16BE);
    host.recording_log = {"kept"};
    host.messages.clear();
    commands.LoadList();
    EXPECT_THAT(host.messages, ElementsAre("File Not Found."));
    EXPECT_THAT(List().Lines(), ElementsAre("MOVE:1:1"));
    EXPECT_EQ(List().Encoding(), TextEncoding::Utf16BE);
    EXPECT_THAT(host.recording_log, ElementsAre("kept"));
  }
}

TEST_F(FileCommandsTest, SaveOntoAFolderFailsAndLeavesItAlone) {
  fs::create_directory("events.txt");
  // The file inside shows whether the folder was emptied or replaced by the failed save.
  WriteBytes("events.txt/inside", "x");
  List().Assign(kExampleList);
  commands.SaveList();
  EXPECT_THAT(host.messages, ElementsAre("Can't save file."));
  EXPECT_EQ(ReadBytes("events.txt/inside"), "x");
  EXPECT_THAT(List().Lines(), ElementsAreArray(kExampleList));
  // The iterator does not go into folders, so the one entry is events.txt itself and the failed
  // save left no other file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tavilo

namespace tavilo {
namespace {

// One recording at a time into a file, whatever its spelling; the claim
// goes with its holder.
TEST(FileClaimTest, ASecondClaimOnTheSameFileIsRefused) {
  TempFolder folder;
  {
    // A named object keeps its claim until the closing brace. The claims below are temporaries
    // that end with their own statements, and the first two show that a refused one does not
    // release this claim when it goes.
    const FileClaim first("claimed.txt");
    ASSERT_TRUE(first.Held());
    EXPECT_FALSE(FileClaim("./claimed.txt").Held());
    // The full path and the bare name meet at one file only while the working directory is the
    // temporary folder.
    EXPECT_FALSE(FileClaim((folder.Path() / "claimed.txt").string()).Held());
    EXPECT_TRUE(FileClaim("other.txt").Held());
  }
  // The name is free again although nothing released it by hand: leaving the block destroyed
  // `first`.
  EXPECT_TRUE(FileClaim("claimed.txt").Held());
}

}  // namespace
}  // namespace tavilo
