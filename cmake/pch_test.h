#pragma once
#include "pch_qt.h"
#include <gtest/gtest.h>
