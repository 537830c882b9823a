// A module planted where only a relative search would find it: loaded, it
// leaves a mark in the file PLANTED_MARK names.
#include <cstdlib>
#include <fstream>

namespace {

__attribute__((constructor)) void LeaveAMark() {
  if (const char* mark = std::getenv("PLANTED_MARK")) std::ofstream(mark) << "loaded\n";
}

}  // namespace
