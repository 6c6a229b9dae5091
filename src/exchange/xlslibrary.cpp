// The functions of the .xls reading library that the import calls, each a stand-in that loads the library at the
// first call; the library's header holds each to its parameters.
#include <freexl.h>

#include "xlslibrary.h"

lazylib::Library& XlsLibrary() {
    static lazylib::Library library(RASP_FREEXL_FILE, "библиотека чтения книг Excel .xls");
    return library;
}

namespace {
lazylib::Library& xlsLibrary = XlsLibrary();
}  // namespace

LAZYLIB_FUNCTION_OR(xlsLibrary, int, freexl_open, (const char *path, const void **xls_handle), (path, xls_handle), FREEXL_INVALID_HANDLE)
LAZYLIB_FUNCTION_OR(xlsLibrary, int, freexl_close, (const void *xls_handle), (xls_handle), FREEXL_INVALID_HANDLE)
LAZYLIB_FUNCTION_OR(xlsLibrary, int, freexl_get_info, (const void *xls_handle, unsigned short what, unsigned int *info), (xls_handle, what, info), FREEXL_INVALID_HANDLE)
LAZYLIB_FUNCTION_OR(xlsLibrary, int, freexl_select_active_worksheet, (const void *xls_handle, unsigned short sheet_index), (xls_handle, sheet_index), FREEXL_INVALID_HANDLE)
LAZYLIB_FUNCTION_OR(xlsLibrary, int, freexl_worksheet_dimensions, (const void *xls_handle, unsigned int *rows, unsigned short *columns), (xls_handle, rows, columns), FREEXL_INVALID_HANDLE)
LAZYLIB_FUNCTION_OR(xlsLibrary, int, freexl_get_cell_value, (const void *xls_handle, unsigned int row, unsigned short column, FreeXL_CellValue * value), (xls_handle, row, column, value), FREEXL_INVALID_HANDLE)
