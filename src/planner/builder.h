#pragma once
// The builder of the main timetable for any number of subgroups, `s3`, and the two-subgroup builder,
// `s3_old`. A run reads the workload once into dense arrays (the preparation), places the lessons on
// them and writes the result back; it runs on the user-interface thread, reporting through its host.
#include <QString>

#include "planner/host.h"
#include "planner/workdata.h"

namespace planner {

// How a run ended.
enum class RunEnd {
    DataError,   // a check of the preparation refused the data; its line is the protocol's last
    Unexpected,  // a run-time error: the message named it
    Prepared,    // the preparation is done; the placement continues from here
};

class Builder {
public:
    Builder(int DoSost, int VerOsR, const Scope& scope, Host& host);

    // The whole run: start, preparation and what follows, with the run's exits and messages.
    RunEnd Run();

    // Start of a run: the usage-log line, the time limit, the two opening protocol lines and the cycle
    // geometry. Throws an overflow when the last lesson of automatic placement lies before the first.
    void Start();
    // The preparation: repairs, dense numbers, counts, arrays, calendar data, period and items, in one
    // transaction of its own that stays whatever the run's outcome. False when a check refused the data
    // (its protocol line written); throws on a database error, leaving the database as it was.
    bool Prepare();

    const WorkData& data() const { return d_; }
    const Geometry& geometry() const { return geo_; }
    // "в 1 неделе" or "в " + weeks + "-х неделях", the end of several protocol lines.
    const QString& weeksPhrase() const { return weeks_; }

    // The time-limit state: the question comes after 2 minutes, then at growing intervals.
    int AskRound = 1;
    qint64 Deadline = 0;  // on the host's clock
    bool PartialSave = false;

private:
    void line(const QString& text) { host_.AddProtocolLine(text, 0); }
    bool refuse(const QString& text);  // writes the line; false, the data-error exit follows
    bool numberEntities();
    bool countRows();
    void readPeriod();
    bool readItems();
    // What follows the preparation: the availability, the search, the post-pass, the classrooms and the
    // writing. Until they are built a run ends here, leaving what the preparation wrote.
    RunEnd afterPreparation();

    int DoSost_;
    int VerOsR_;
    Scope scope_;
    Host& host_;
    Geometry geo_;
    WorkData d_;
    QString weeks_;
};

// The builder for any number of subgroups.
RunEnd s3(int DoSost, int VerOsR, const Scope& scope, Host& host);

// The builder for the whole group and subgroups 1 and 2. Not built yet: a run does nothing.
void s3_old(int DoSost, int VerOsR, const Scope& scope, Host& host);

// The message of the data-error exit and the text of an unexpected error, as the builders show them.
QString DataErrorText();
QString UnexpectedErrorText(int number, const QString& description);

}  // namespace planner
