#pragma once
// The print frame lives in the shell, where the journal windows reach it too.
#include "shell/printframe.h"
