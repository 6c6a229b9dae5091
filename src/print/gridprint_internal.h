#pragma once
// The grid print's working state, shared by its sheet layout, lesson cells and bans.
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

#include "gridgeometry.h"
#include "printchoice.h"

namespace xl {
class Application;
}
namespace dao {
class Recordset;
}
class PrintProgress;

namespace gridprint {

// One printed object's block.
struct Block {
    int F = 0;     // first (zero-width) column
    int band = 0;  // band of a day sheet; 0 on a period sheet
    qint32 key = 0;
};

class GridPrint {
public:
    GridPrint(const PrintChoice& c, const GridGeometry& g);

    // The object query of the print's kind, by the print's order.
    QString objectQuery() const;
    QString objectTable() const;
    // The sheet's layout once the workbook is there (everything between the sheet name and the save).
    void layout(xl::Application& app, PrintProgress& progress);
    void layoutHead();
    int layoutBlocks();
    void formatGrid();
    void finishPeriodSheet();
    void finishDaySheet(int bands);

    // ---- Lesson cells ----
    void walkObjects(PrintProgress& progress);
    void lessonRow(const dao::Recordset& rs, int F, int k, std::array<bool, 21>& used);
    // The lesson query's columns and joins, without its condition.
    QString lessonSelect() const;
    // The lessons of one object on one date, without the end of the condition.
    QString lessonQuery(qint32 key, const QDate& d) const;
    // Every lesson of the printed version on one date, ordered by object and slot.
    QString dayLessonQuery(const QDate& d) const;
    QString streamText(const QVariant& ur, const QVariant& idnn, qint32 key, const QDate& d) const;
    // Removes the inner column lines of the slots of a block whose lessons left the used flag clear.
    void emptySlots(int F, int k, const std::array<bool, 21>& used);

    // ---- Bans ----
    void drawBans();

    const PrintChoice& c;
    GridGeometry g;
    xl::Application* app = nullptr;
    QString cond;
    int n = 0;                  // objects to print
    std::vector<Block> blocks;  // in print order
    int lastPosition = -1;      // position of the last object printed on a period sheet
    bool stoppedAtLimit = false;
    int printedDays = 0;  // of D1..D2
    int boundRow = 8;
};

}  // namespace gridprint
