#pragma once
// The footer notice that every published page carries: the marker followed by the year range "2024-<this
// year>". The page templates are written with the same marker and start year (the template generator includes
// this header), so that every written page brings the range up to date.
namespace web {

// The marker: the word, a blank, the copyright sign and a blank (UTF-8).
inline constexpr const char* kFooterMarker = "Ливорта-расписание © ";
inline constexpr int kFooterStartYear = 2024;

}  // namespace web
