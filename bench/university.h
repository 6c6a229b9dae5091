#pragma once
// A university-size database for the benchmarks: the sample institution eight times over in one file. Each copy
// after the first has keys of its own (the sample's keys shifted past the largest of the file) and names of its
// own (" к2" … " к8" after each name), so the copies never share a teacher, group, classroom, subject, workload
// row or lesson; what the institutions share is what a file holds once: the settings row, the timetable projects,
// holidays and days off, the classroom, lesson, group and study types, the ban reasons and the users.
// The sample's 25 groups, 57 teachers, 351 workload rows and 8,781 lessons become 200, 456, 2,808 and 70,248.
#include <QString>

namespace university {

inline constexpr int kCopies = 8;

// Builds the sample at `path` (nothing may exist there) as the first start does, then adds the seven further
// copies of its institution in one transaction and closes the file. The program folder and the settings store
// are the caller's (shell::setAppPath, settings::setStorePath). False, with the reason on the error output,
// when the sample could not be built or the copies not written.
bool MakeUniversityFile(const QString& path);

// Makes `path` (closed) the file the next start opens, so OpenStartupDatabase() takes it.
void UseAtStart(const QString& path);

// Grows the change journal of the closed file at `path` to `rows` rows by repeating its rows (each repeat a new
// row at the end, pointing at the same lesson), as a term of daily use leaves it. A journal already that long is
// left alone. False, with the reason on the error output, on failure.
bool GrowJournal(const QString& path, int rows);

// The process's resident memory in kB: now ("VmRSS:") or its peak since the last reset ("VmHWM:"); -1 when it
// cannot be read.
long MemoryKb(const char* field);

}  // namespace university
