#pragma once

// Tests of broken internal invariants: the code raises `base::InternalError`, which the tests
// catch instead of dying.

#include "base/internal_error.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Expects `statement` to raise an internal error whose message contains `substring`.
#define EXPECT_INTERNAL_ERROR(statement, substring)                                                \
  EXPECT_THAT(                                                                                     \
      [&] { (void)(statement); },                                                                  \
      ::testing::ThrowsMessage<::quorvel::base::InternalError>(::testing::HasSubstr(substring)))
