#pragma once
// The constant tables behind the sample lists, kept compact: the workload as one text per teacher,
// the lessons as day, lesson number, workload row and classroom, the students as plain rows.
namespace sample::detail {

// One teacher's workload rows: "g/d/h[ aN][ sN]; ..." (group, subject, hours; fixed classroom; subgroup).
struct NagrLine {
    int idp;
    const char* entries;
};
extern const NagrLine kNagr1[];
extern const int kNagr1Count;
extern const NagrLine kNagr2[];
extern const int kNagr2Count;

// One lesson of the sample main timetable. day: 0..11, Monday..Saturday of week 1 then of week 2.
struct LessonRow {
    unsigned char day;
    unsigned char ur;
    short idn;
    short ida;
};
extern const LessonRow kLessons[];
extern const int kLessonCount;
extern const int kLessonSetSizes[10];

struct StudentRow {
    const char* fam;
    const char* im;
    const char* otch;
    int idg;
    int idgg;
    int pol;
    int year, month, day;
    const char* doc;
};
extern const StudentRow kStudents[];
extern const int kStudentCount;

}  // namespace sample::detail
