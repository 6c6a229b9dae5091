#pragma once
// The library that reads .xls workbooks, loaded with the first such workbook imported rather than at the start
// (see platform/compat/lazylib.h).
#include "platform/compat/lazylib.h"

lazylib::Library& XlsLibrary();
