#pragma once

#include <functional>
#include <string>

namespace CLI {
class Validator;
}

namespace tavilo {

inline constexpr double kLongestDurationSeconds = 9e9;

// Checks of numbers for CLI11, each the reason it is not one, or nothing:
// a count of passes (1 or more), a speed (0.1 to 100), a duration in
// seconds (more than 0, and no more than the clock can count).
std::string CountProblem(const std::string& text);
std::string SpeedProblem(const std::string& text);
std::string DurationProblem(const std::string& text);
// A wait that may be 0 (look once).
std::string WaitProblem(const std::string& text);
// A duration of --for: "90s", "15m", "2h" or plain seconds.
std::string ForDurationProblem(const std::string& text);
// A distance in pixels (0 to 2000), as --look-radius takes.
std::string RadiusProblem(const std::string& text);
// A look's side in pixels, as --look-size takes.
std::string LookSizeProblem(const std::string& text);
// The check of an option CLI11 converts to an int: `problem` judges the
// text as typed, in any decimal form ("2", "2.0", "2e0"), as every other
// number; the text then goes on as plain digits, since CLI11 reads "010"
// as octal and "2e0" not at all. For ->transform.
CLI::Validator WholeNumber(std::function<std::string(const std::string&)> problem,
                           const std::string& name);
// A percentage of --jitter (above 0, up to 100), a seed (a 64-bit count).
std::string JitterProblem(const std::string& text);
std::string SeedProblem(const std::string& text);
// The decimal number `text` holds, whole; false for anything else (hex,
// blanks, nan and inf too).
bool ReadNumber(const std::string& text, double& value);
// Seconds of a duration ForDurationProblem accepts; false for anything else.
bool ReadDuration(const std::string& text, double& seconds);

// A check of a file name for CLI11: an empty one is refused.
std::string NonEmptyName(const std::string& name);

// A check of a stop key's name for CLI11: the reason it is not a key of the
// key table, or nothing.
std::string StopKeyProblem(const std::string& name);

// "1.5 s".
std::string Seconds(double seconds);
// A number as briefly as it reads: "5", "0.25".
std::string Figure(double number);

}  // namespace tavilo
