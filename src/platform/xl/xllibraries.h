#pragma once
// The libraries that read and write workbook files, loaded with the first workbook a command reads or writes
// rather than at the start (see platform/compat/lazylib.h): the zip packages' (reading .xlsx and .docx) and the
// .xlsx writer's.
#include "platform/compat/lazylib.h"

namespace xl {

lazylib::Library& ZipLibrary();
lazylib::Library& XlsxWriterLibrary();

}  // namespace xl
