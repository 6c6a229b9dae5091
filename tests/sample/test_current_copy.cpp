// The current timetable made from the sample's main timetable, by the first start, by the current-timetable window
// over the whole term and deleted again over a month: the lesson rows it writes, the journal lines it keeps and the
// workload's running counts are known row for row (all but the moment each row was written), so that a change in
// how they are written shows here.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>

#include "current/tekrasp.h"
#include "data/globals.h"
#include "data/journal.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "sampledb.h"

namespace {

// Every row of the table in the order of `order`, every column but DT, as text; with the row count in front.
QString tableText(const QString& table, const QString& order) {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM [%1] ORDER BY %2;").arg(table, order),
                                dao::dbOpenSnapshot);
    const QStringList names = rs->fieldNames();
    QString text;
    int rows = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++rows) {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(QStringLiteral("DT"), Qt::CaseInsensitive) == 0) continue;
            const QVariant v = rs->value(i);
            text += v.isNull() ? QStringLiteral("∅") : v.toString();
            text += u'|';
        }
        text += u'\n';
    }
    return QString::number(rows) + u'\n' + text;
}

struct Digest {
    int lessons = 0, journal = 0;
    QString hash;
};

Digest digest() {
    const QString lessons = tableText(QStringLiteral("UROKI"), QStringLiteral("ID"));
    const QString journal = tableText(QStringLiteral("LAST"), QStringLiteral("ID"));
    const QString counts = tableText(QStringLiteral("SPNAGR"), QStringLiteral("IDN"));
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData((lessons + u'#' + journal + u'#' + counts).toUtf8());
    return {lessons.section(u'\n', 0, 0).toInt(), journal.section(u'\n', 0, 0).toInt(),
            QString::fromLatin1(h.result().toHex())};
}

QDate projectDate(const char* column) {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT %1 FROM SPRASP WHERE IDR=1;").arg(QLatin1String(column)),
                                dao::dbOpenSnapshot);
    return rs->value(0).toDate();
}

class SampleTerm : public SampleDb {
protected:
    void SetUp() override { ASSERT_TRUE(built_); }
};

}  // namespace

TEST_F(SampleTerm, TheCurrentTimetableIsWrittenAndJournalledRowForRowAsKnown) {
    struct Step {
        const char* what;
        std::function<bool()> run;
        int lessons, journal;
        const char* hash;
    };
    const QDate first = projectDate("DAT1"), last = projectDate("DAT2");
    const Step steps[] = {
        {"the first start's copy", [] { return true; }, 8781, 7791, "b3f01b03c43317707f2e24141f7d24cfe84083d6"},
        {"the window's copy of the whole term",
         [&] {
             // Create? Yes; delete the period's rows? OK; copy the bans? Yes; the final message.
             ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbYes), ui::button(ui::vbOK)};
             TekRaspRequest r;
             r.project = 1;
             r.startWeek = 1;
             r.from = first;
             r.to = last;
             return CreateTekRaspForPeriod(r);
         },
         8781, 15582, "a0ae4dd15ccaec87e4fbf5c70000a8c1d5940316"},
        {"the deletion of a month's automatic lessons and bans",
         [&] {
             // Delete? Yes; there are lessons, delete all the same? Yes; automatic? Yes; by hand? No; bans? Yes;
             // confirm? Yes; the final message.
             ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbNo),
                          ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
             return DelTekRasp(first, first.addMonths(1));
         },
         6682, 17681, "237646edd6520ae5400e253e781a905258ed801f"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.run());
        const Digest d = digest();
        EXPECT_EQ(d.lessons, step.lessons);
        EXPECT_EQ(d.journal, step.journal);
        EXPECT_EQ(d.hash, QString::fromLatin1(step.hash));
    }
}
