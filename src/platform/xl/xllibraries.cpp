// The functions of the zip and .xlsx writer libraries that the program calls, each a stand-in that loads its
// library at the first call. Each one's parameters are those of the library's header, which the compiler holds
// it to.
#include <xlsxwriter.h>
#include <zip.h>

#include "xllibraries.h"

namespace xl {

lazylib::Library& ZipLibrary() {
    // A function-local static is built when control first passes here, and the language guarantees
    // a single construction even if several threads arrive together. That also makes the accessor
    // usable from another file's static initialiser, where a namespace-scope object might not
    // exist yet. The first argument is a macro that must expand to the library's file at compile
    // time; the second is a readable Russian name, "zip archive library", so it is wording for
    // people and not a key to look up.
    static lazylib::Library library(RASP_LIBZIP_FILE, "библиотека архивов zip");
    return library;
}

lazylib::Library& XlsxWriterLibrary() {
    // Built once on the first pass, like its zip counterpart, and then reused; the arguments are
    // not evaluated again, so the file and the name are fixed for the life of the process. The
    // Russian text means "library for writing Excel workbooks". Because it is a local static, it
    // is destroyed in reverse order of construction relative to the zip object, whichever of the
    // two was asked for first.
    static lazylib::Library library(RASP_XLSXWRITER_FILE, "библиотека записи книг Excel");
    return library;
}

}  // namespace xl

namespace {
lazylib::Library& zipLibrary = xl::ZipLibrary();
lazylib::Library& writerLibrary = xl::XlsxWriterLibrary();
}  // namespace

// ---- zip packages ----
LAZYLIB_FUNCTION(zipLibrary, zip_t*, zip_open, (const char* path, int flags, int* error), (path, flags, error))
LAZYLIB_FUNCTION_OR(zipLibrary, int, zip_close, (zip_t* archive), (archive), -1)
LAZYLIB_FUNCTION(zipLibrary, void, zip_stat_init, (zip_stat_t* st), (st))
LAZYLIB_FUNCTION_OR(zipLibrary, int, zip_stat, (zip_t* archive, const char* name, zip_flags_t flags, zip_stat_t* st),
                 (archive, name, flags, st), -1)
LAZYLIB_FUNCTION_OR(zipLibrary, zip_int64_t, zip_name_locate, (zip_t* archive, const char* name, zip_flags_t flags),
                 (archive, name, flags), -1)
LAZYLIB_FUNCTION(zipLibrary, zip_file_t*, zip_fopen, (zip_t* archive, const char* name, zip_flags_t flags),
                 (archive, name, flags))
LAZYLIB_FUNCTION_OR(zipLibrary, zip_int64_t, zip_fread, (zip_file_t* file, void* buffer, zip_uint64_t size), (file, buffer, size), -1)
LAZYLIB_FUNCTION_OR(zipLibrary, int, zip_fclose, (zip_file_t* file), (file), -1)

// ---- the .xlsx writer ----
LAZYLIB_FUNCTION(writerLibrary, void, format_set_align, (lxw_format *format, uint8_t alignment), (format, alignment))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_bg_color, (lxw_format *format, lxw_color_t color), (format, color))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_bold, (lxw_format *format), (format))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_diag_border, (lxw_format *format, uint8_t style), (format, style))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_diag_color, (lxw_format *format, lxw_color_t color), (format, color))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_diag_type, (lxw_format *format, uint8_t type), (format, type))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_fg_color, (lxw_format *format, lxw_color_t color), (format, color))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_font_charset, (lxw_format *format, uint8_t value), (format, value))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_font_color, (lxw_format *format, lxw_color_t color), (format, color))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_font_name, (lxw_format *format, const char *font_name), (format, font_name))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_font_size, (lxw_format *format, double size), (format, size))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_font_strikeout, (lxw_format *format), (format))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_indent, (lxw_format *format, uint8_t level), (format, level))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_italic, (lxw_format *format), (format))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_num_format, (lxw_format *format, const char *num_format), (format, num_format))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_pattern, (lxw_format *format, uint8_t index), (format, index))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_rotation, (lxw_format *format, int16_t angle), (format, angle))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_shrink, (lxw_format *format), (format))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_text_wrap, (lxw_format *format), (format))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_underline, (lxw_format *format, uint8_t style), (format, style))
LAZYLIB_FUNCTION(writerLibrary, char*, lxw_strerror, (lxw_error error_num), (error_num))
LAZYLIB_FUNCTION(writerLibrary, lxw_format*, workbook_add_format, (lxw_workbook *workbook), (workbook))
LAZYLIB_FUNCTION(writerLibrary, lxw_worksheet*, workbook_add_worksheet, (lxw_workbook *workbook, const char *sheetname), (workbook, sheetname))
LAZYLIB_FUNCTION(writerLibrary, void, lxw_workbook_free, (lxw_workbook *workbook), (workbook))
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, workbook_close, (lxw_workbook *workbook), (workbook), LXW_ERROR_CREATING_XLSX_FILE)
LAZYLIB_FUNCTION(writerLibrary, lxw_workbook*, workbook_new_opt, (const char *filename, lxw_workbook_options *options), (filename, options))
LAZYLIB_FUNCTION(writerLibrary, void, worksheet_activate, (lxw_worksheet *worksheet), (worksheet))
LAZYLIB_FUNCTION(writerLibrary, void, worksheet_center_horizontally, (lxw_worksheet *worksheet), (worksheet))
LAZYLIB_FUNCTION(writerLibrary, void, worksheet_center_vertically, (lxw_worksheet *worksheet), (worksheet))
LAZYLIB_FUNCTION(writerLibrary, void, worksheet_fit_to_pages, (lxw_worksheet *worksheet, uint16_t width, uint16_t height), (worksheet, width, height))
LAZYLIB_FUNCTION(writerLibrary, void, worksheet_gridlines, (lxw_worksheet *worksheet, uint8_t option), (worksheet, option))
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_merge_range, (lxw_worksheet *worksheet, lxw_row_t first_row, lxw_col_t first_col, lxw_row_t last_row, lxw_col_t last_col, const char *string, lxw_format *format), (worksheet, first_row, first_col, last_row, last_col, string, format), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_repeat_columns, (lxw_worksheet *worksheet, lxw_col_t first_col, lxw_col_t last_col), (worksheet, first_col, last_col), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_repeat_rows, (lxw_worksheet *worksheet, lxw_row_t first_row, lxw_row_t last_row), (worksheet, first_row, last_row), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_set_column, (lxw_worksheet *worksheet, lxw_col_t first_col, lxw_col_t last_col, double width, lxw_format *format), (worksheet, first_col, last_col, width, format), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_set_column_opt, (lxw_worksheet *worksheet, lxw_col_t first_col, lxw_col_t last_col, double width, lxw_format *format, lxw_row_col_options *options), (worksheet, first_col, last_col, width, format, options), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION(writerLibrary, void, worksheet_set_default_row, (lxw_worksheet *worksheet, double height, uint8_t hide_unused_rows), (worksheet, height, hide_unused_rows))
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_set_footer_opt, (lxw_worksheet *worksheet, const char *string, lxw_header_footer_options *options), (worksheet, string, options), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_set_h_pagebreaks, (lxw_worksheet *worksheet, lxw_row_t breaks[]), (worksheet, breaks), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_set_header_opt, (lxw_worksheet *worksheet, const char *string, lxw_header_footer_options *options), (worksheet, string, options), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION(writerLibrary, void, worksheet_set_landscape, (lxw_worksheet *worksheet), (worksheet))
LAZYLIB_FUNCTION(writerLibrary, void, worksheet_set_margins, (lxw_worksheet *worksheet, double left, double right, double top, double bottom), (worksheet, left, right, top, bottom))
LAZYLIB_FUNCTION(writerLibrary, void, worksheet_set_paper, (lxw_worksheet *worksheet, uint8_t paper_type), (worksheet, paper_type))
LAZYLIB_FUNCTION(writerLibrary, void, worksheet_set_print_scale, (lxw_worksheet *worksheet, uint16_t scale), (worksheet, scale))
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_set_row_opt, (lxw_worksheet *worksheet, lxw_row_t row, double height, lxw_format *format, lxw_row_col_options *options), (worksheet, row, height, format, options), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_set_v_pagebreaks, (lxw_worksheet *worksheet, lxw_col_t breaks[]), (worksheet, breaks), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_write_blank, (lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, lxw_format *format), (worksheet, row, col, format), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_write_boolean, (lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, int value, lxw_format *format), (worksheet, row, col, value, format), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_write_number, (lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, double number, lxw_format *format), (worksheet, row, col, number, format), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION_OR(writerLibrary, lxw_error, worksheet_write_string, (lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col, const char *string, lxw_format *format), (worksheet, row, col, string, format), LXW_ERROR_FEATURE_NOT_SUPPORTED)
LAZYLIB_FUNCTION(writerLibrary, void, format_set_left, (lxw_format *format, uint8_t style), (format, style))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_left_color, (lxw_format *format, lxw_color_t color), (format, color))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_right, (lxw_format *format, uint8_t style), (format, style))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_right_color, (lxw_format *format, lxw_color_t color), (format, color))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_top, (lxw_format *format, uint8_t style), (format, style))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_top_color, (lxw_format *format, lxw_color_t color), (format, color))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_bottom, (lxw_format *format, uint8_t style), (format, style))
LAZYLIB_FUNCTION(writerLibrary, void, format_set_bottom_color, (lxw_format *format, lxw_color_t color), (format, color))
