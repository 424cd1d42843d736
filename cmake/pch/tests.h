// The test programs' common headers, compiled once for all of them (see program.h).
#pragma once
#include "program.h"

#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
