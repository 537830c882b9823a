#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/xvfb_server.h"

namespace tavilo {

// One Xvfb for the whole test program; DISPLAY points at it.
class X11TestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override { server_.reset(); }
  static const std::string& DisplayName();

 private:
  std::unique_ptr<XvfbServer> server_;
};

}  // namespace tavilo
