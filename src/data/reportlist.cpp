// The report list shared by the report and journal windows: its columns and widths, the hidden sort key and sorting,
// its fill from a query with a totals row, its place kept and restored, and the chooser's filter of rows. Writing a
// list into a workbook is lvexcel.cpp.
#include "reportlist.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <memory>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"

namespace {

bool isList(const QVariant& v) { return v.typeId() == QMetaType::QVariantList; }

// The element of a column array, or nullopt when the index is out of range.
std::optional<QVariant> element(const QVariantList& a, int i) {
    if (i < 0 || i >= a.size()) return std::nullopt;
    return a[i];
}

// A number read strictly: numbers and truth values as they are, texts only when the whole text is a
// number (either decimal point); nullopt otherwise.
std::optional<double> strictNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool: return v.toBool() ? -1.0 : 0.0;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Float:
        case QMetaType::Double: return v.toDouble();
        case QMetaType::QDateTime: return vb::ToSerial(v.toDateTime());
        case QMetaType::QDate: return vb::ToSerial(v.toDate());
        case QMetaType::QString: {
            const QString t = v.toString().trimmed();
            bool ok = false;
            double x = QLocale(QLocale::Russian, QLocale::Russia).toDouble(t, &ok);
            if (!ok) x = QLocale::c().toDouble(t, &ok);
            if (ok) return x;
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

// The sort key's mask "000000000000000.000" with the decimal comma.
QString maskedNumber(double x) {
    const bool negative = x < 0;
    QString s = QString::number(std::fabs(x), 'f', 3);
    while (s.indexOf(u'.') < 15) s.prepend(u'0');
    s.replace(u'.', u',');
    return negative ? QStringLiteral("-") + s : s;
}

}  // namespace

std::optional<QDate> ListDate(const QString& cell) { return vb::DateFromText(cell); }

namespace {

const QString kTextTotalsKey = QString(100, QChar(0x044F));

// Key order: as texts in the database's order, the totals key above every other key.
bool keyLess(const QString& a, const QString& b) {
    if (a == kTextTotalsKey) return false;
    if (b == kTextTotalsKey) return true;
    return dao::compareText(a, b) < 0;
}

// Cells follow their column header's alignment, as a report list's columns do.
class ColumnAlignDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::TextAlignmentRole).isValid()) return;
        auto* tree = qobject_cast<QTreeWidget*>(parent());
        if (!tree || !tree->headerItem()) return;
        const QVariant a = tree->headerItem()->data(index.column(), Qt::TextAlignmentRole);
        if (a.isValid())
            option->displayAlignment = Qt::Alignment(a.toInt() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    }
};

Qt::Alignment headerAlignment(const QVariant& a) {
    const auto n = strictNumber(a);
    if (!n) throw vb::RuntimeError(13, QStringLiteral("Несоответствие типов"));
    switch (int(*n)) {
        case 0: return Qt::AlignLeft;
        case 1: return Qt::AlignRight;
        case 2: return Qt::AlignHCenter;
        default: throw vb::RuntimeError(380, QStringLiteral("Недопустимое значение свойства"));
    }
}

[[noreturn]] void subscriptOutOfRange() {
    throw vb::RuntimeError(vb::errSubscript, QStringLiteral("Индекс вне допустимого диапазона"));
}

// ---- filling ----

// A field of the current record by the caller's name; throws when the record set has none.
QVariant fieldValue(dao::Recordset& rs, const QString& name) {
    const int i = rs.fieldIndex(name);
    if (i < 0) throw vb::RuntimeError(3265, QStringLiteral("Элемент не найден в коллекции."));
    return rs.value(i);
}

QString elementText(const QVariantList& a, int i) {
    const auto e = element(a, i);
    if (!e || isList(*e)) subscriptOutOfRange();
    return e->toString();
}

bool flagIsOne(const QVariantList& a, int i) {
    const auto e = element(a, i);
    if (!e || isList(*e)) return false;
    const auto n = strictNumber(*e);
    return n && *n == 1;
}

double asNumber(const QVariant& v) { return v.isNull() ? 0.0 : ValueNumber(v); }

void paintTotalsCell(QTreeWidgetItem* item, int column) {
    QFont f = item->font(column);
    f.setBold(true);
    item->setFont(column, f);
    item->setForeground(column, QColor(0, 0, 192));
}

void probePresence(dao::Recordset& rs, QList<int>& presence, const QVariantList& fields, int pos) {
    const auto e = element(fields, pos);
    if (!e || !isList(*e)) return;
    const QVariantList sub = e->toList();
    for (int i = 0; i < presence.size(); ++i)
        if (i < sub.size()) presence[i] = rs.hasField(sub[i].toString()) ? 1 : 0;
}

void numberRows(QTreeWidget* lv) {
    for (int p = 0; p < lv->topLevelItemCount(); ++p) SetItemTag(lv->topLevelItem(p), p + 1);
}

struct FillOptions {
    int tipCol = 2;            // the column that begins the tooltips
    QString subQuery;          // the per-row template with "@idp" (cross-tab fill only)
    bool nameColumns = false;  // "[SPTIPZ.NAIM]" / "[SPTIPG.NAIM]" show "Не указано" when blank
    bool streamOnce = false;   // a stream's lesson adds to the totals once
    // The streams (with the teacher who gave them, where the rows name one) already counted in this fill.
    mutable QSet<QString> streamsCounted;
};

// Whether the current record adds to the totals: under the stream rule only the first record of each
// stream (and teacher) adds. The stream's own workload row cannot stand for it, because that row is
// missing whenever its group had no such lesson, and the stream's hours would then vanish from the totals.
bool recordCounts(dao::Recordset& rs, const FillOptions& o) {
    if (!o.streamOnce) return true;
    try {
        const double stream = ValueNumber(fieldValue(rs, QStringLiteral("idnn")));
        if (stream <= 0) return true;
        QString key = QString::number(stream);
        if (const int teacher = rs.fieldIndex(QStringLiteral("[UROKI.IDP]")); teacher >= 0)
            key += u'|' + ValueText(rs.value(teacher));
        if (o.streamsCounted.contains(key)) return false;
        o.streamsCounted.insert(key);
    } catch (...) {
        LogPassedError();
    }
    return true;
}

// The per-row sub-query's figure: its "CNTI2", or " " when it has none.
QString subQueryCell(dao::Recordset& rs, const QString& tpl) {
    try {
        // The row's key is bound where the template names it, never pasted into the SQL text.
        const QVariant idp = fieldValue(rs, QStringLiteral("idp"));
        const QString sql = QString(tpl).replace(QStringLiteral("@idp"), QStringLiteral("?"));
        QVariantList params;
        for (qsizetype at = tpl.indexOf(QStringLiteral("@idp")); at >= 0;
             at = tpl.indexOf(QStringLiteral("@idp"), at + 4))
            params << idp;
        auto sub = DB->OpenRecordset(sql, dao::dbOpenDefault, params);
        if (sub->Eof()) return QStringLiteral(" ");
        const QVariant v = fieldValue(*sub, QStringLiteral("CNTI2"));
        return IsBlank(v) ? QStringLiteral(" ") : ValueText(v);
    } catch (...) {
        LogPassedError();
        return QStringLiteral(" ");
    }
}

// Adds x to element k of the sub-array at position j of the totals.
void addToSubTotal(QVariantList& totals, int j, int k, double x) {
    if (j < 0 || j >= totals.size() || !isList(totals[j])) return;
    QVariantList sub = totals[j].toList();
    if (k < 0 || k >= sub.size()) return;
    sub[k] = asNumber(sub[k]) + x;
    totals[j] = sub;
}

// The expanded column's cell of hours: " " and the value x ChasUr, with its tooltip.
void writeHoursCell(QTreeWidget* lv, QTreeWidgetItem* item, int cell, const QVariant& v, int tipCol) {
    if (v.isNull()) {
        item->setText(cell, QStringLiteral(" "));
        return;
    }
    const auto x = strictNumber(v);
    if (!x) return;  // a value that is not a number cannot be multiplied: the cell stays as it is
    item->setText(cell, QStringLiteral(" ") + vb::NumText(*x * ChasUr));
    if (*x > 0) item->setToolTip(cell, item->text(tipCol) + QStringLiteral(", ") + lv->headerItem()->text(cell));
}

// Appends one row per record; returns nothing, the list holds the rows.
void fillRows(QTreeWidget* lv, dao::Recordset& rs, const QList<int>& presence, const QVariantList& captions,
              const QVariantList& fields, const QVariantList& sums, QVariantList& totals, const FillOptions& o) {
    const int U = int(captions.size()) - 1;
    const int columns = lv->columnCount();
    qint32 running = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        auto* item = new QTreeWidgetItem(lv);
        item->setText(0, QString());
        const bool counts = recordCounts(rs, o);
        int offset = 0;
        for (int j = 1; j <= U; ++j) {
            if (!isList(captions[j])) {
                QString name;
                SkipOnError([&] { name = elementText(fields, j); });
                const int cell = j + offset;
                if (!name.isEmpty() && cell < columns) {
                    SkipOnError([&] {
                        if (!o.subQuery.isEmpty() && name == QLatin1String("CNTI2")) {
                            item->setText(cell, subQueryCell(rs, o.subQuery));
                        } else if (o.nameColumns &&
                                   (name == QLatin1String("[SPTIPZ.NAIM]") || name == QLatin1String("[SPTIPG.NAIM]"))) {
                            const QVariant v = fieldValue(rs, name);
                            item->setText(cell, IsBlank(v) ? QStringLiteral("Не указано") : ValueText(v));
                        } else {
                            const QVariant v = fieldValue(rs, name);
                            if (IsBlank(v)) {
                                item->setText(cell, QStringLiteral(" "));
                            } else {
                                item->setText(cell, ValueText(v));
                                if (j == 4 || j == 6 || j == 7) item->setToolTip(cell, item->text(o.tipCol));
                            }
                        }
                    });
                }
                if (flagIsOne(sums, j) && counts && j < totals.size())
                    SkipOnError([&] { totals[j] = asNumber(totals[j]) + ValueNumber(fieldValue(rs, name)); });
                if (name == QStringLiteral("№ п.п")) {
                    ++running;
                    item->setText(j, QString::number(running));
                }
            } else {
                const QVariantList sub = captions[j].toList();
                const int M = int(sub.size()) - 1;
                const QVariantList subFields = isList(fields.value(j)) ? fields[j].toList() : QVariantList();
                const QVariantList subSums = isList(sums.value(j)) ? sums[j].toList() : QVariantList();
                for (int k = 0; k <= M; ++k) {
                    const int cell = j + k;
                    if (cell >= columns) continue;
                    if (presence.value(k) == 1) {
                        SkipOnError([&] {
                            const QVariant v = fieldValue(rs, elementText(subFields, k));
                            writeHoursCell(lv, item, cell, v, o.tipCol);
                            if (flagIsOne(subSums, k) && counts) {
                                const auto x = strictNumber(v);
                                if (x) addToSubTotal(totals, j, k, *x * ChasUr);
                            }
                        });
                    } else {
                        item->setText(cell, QStringLiteral(" "));
                    }
                }
                offset = M;
            }
        }
    }
}

std::unique_ptr<dao::Recordset> openOrNull(const QString& sql) {
    if (!DB) return nullptr;
    try {
        return DB->OpenRecordset(sql);
    } catch (...) {
        LogPassedError();
        return nullptr;
    }
}

// Adds the totals row to a list and writes its cells: `plain(item, j, cell)` the cell of caption j,
// `block(item, j, k, cell)` cell k of the expanded block at caption j; each cell in the list is painted as a total.
template <class Plain, class Block>
void addTotalsRow(QTreeWidget* lv, const QVariantList& captions, Plain plain, Block block) {
    auto* item = new QTreeWidgetItem(lv);
    const int columns = lv->columnCount();
    int offset = 0;
    for (int j = 1; j < captions.size(); ++j) {
        if (!isList(captions[j])) {
            const int cell = j + offset;
            if (cell >= columns) continue;
            plain(item, j, cell);
            paintTotalsCell(item, cell);
        } else {
            const int M = int(captions[j].toList().size()) - 1;
            for (int k = 0; k <= M; ++k) {
                const int cell = j + k;
                if (cell >= columns) continue;
                block(item, j, k, cell);
                paintTotalsCell(item, cell);
            }
            offset = M;
        }
    }
}

// Empties the list and opens its query, the expanded block's columns probed; null when there is no list or no row.
std::unique_ptr<dao::Recordset> startFill(QTreeWidget* lv, const QString& sql, QList<int>& presence,
                                          const QVariantList& fields, int expandedPos) {
    if (!lv) return nullptr;
    lv->clear();
    auto rs = openOrNull(sql);
    if (!rs || rs->Eof()) return nullptr;
    SkipOnError([&] { probePresence(*rs, presence, fields, expandedPos); });
    return rs;
}

}  // namespace

// ---- value helpers ----

QString ValueText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    switch (v.typeId()) {
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QString: return v.toString();
        case QMetaType::QDate: return vb::DateText(v.toDate());
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            const bool hasTime = dt.time() != QTime(0, 0);
            const bool hasDate = dt.date() != QDate(1899, 12, 30);
            if (!hasTime) return vb::DateText(dt.date());
            if (!hasDate) return vb::TimeText(dt.time());
            return vb::DateText(dt.date()) + u' ' + vb::TimeText(dt.time());
        }
        default: {
            bool ok = false;
            const double x = v.toDouble(&ok);
            return ok ? vb::NumText(x) : v.toString();
        }
    }
}

double ValueNumber(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0;
    if (v.typeId() == QMetaType::QString) {
        // Lists show figures with the decimal comma; both points read, so 12,5 adds 12.5.
        QString t = v.toString();
        t.replace(u',', u'.');
        return vb::Val(t);
    }
    const auto x = strictNumber(v);
    return x ? *x : vb::Val(v.toString());
}

bool IsBlank(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return true;
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

QVariant ItemTag(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole + 1) : QVariant(); }
void SetItemTag(QTreeWidgetItem* item, const QVariant& tag) {
    if (item) item->setData(0, Qt::UserRole + 1, tag);
}

// ---- set-up ----

void InitLV(QTreeWidget* lv, const QVariantList& captions, const QVariantList& alignments) {
    if (!lv) throw vb::RuntimeError(vb::errObjectRequired, QStringLiteral("Требуется объект"));
    lv->hide();
    lv->clear();
    lv->setSortingEnabled(false);
    lv->setRootIsDecorated(false);
    lv->setAllColumnsShowFocus(true);
    lv->header()->setStretchLastSection(false);
    // The windows sort on a header click themselves (SortLV); the header only has to report the click.
    lv->header()->setSectionsClickable(true);
    if (!dynamic_cast<ColumnAlignDelegate*>(lv->itemDelegate())) lv->setItemDelegate(new ColumnAlignDelegate(lv));

    QStringList texts;
    QList<Qt::Alignment> aligns;
    for (int e = 0; e < captions.size(); ++e) {
        if (isList(captions[e])) {
            const QVariantList sub = captions[e].toList();
            const auto a = element(alignments, e);
            if (!a || !isList(*a)) subscriptOutOfRange();
            const QVariantList subAlign = a->toList();
            for (int s = 0; s < sub.size(); ++s) {
                if (s >= subAlign.size()) subscriptOutOfRange();
                texts << sub[s].toString();
                aligns << headerAlignment(subAlign[s]);
            }
        } else {
            const auto a = element(alignments, e);
            if (!a || isList(*a)) subscriptOutOfRange();
            texts << captions[e].toString();
            aligns << headerAlignment(*a);
        }
    }
    auto* header = new QTreeWidgetItem;
    for (int i = 0; i < texts.size(); ++i) {
        header->setText(i, texts[i]);
        header->setData(i, Qt::TextAlignmentRole, int(aligns[i] | Qt::AlignVCenter));
    }
    lv->setHeaderItem(header);
    lv->setColumnCount(int(texts.size()));
}

QList<std::optional<float>> LVColumnWidths(float listWidth, int headerCount, const QVariantList& factors,
                                           const QVariantList& minimums, int expandedPos) {
    QList<std::optional<float>> out(std::max(headerCount, 0));
    auto number = [](const QVariantList& a, int i) -> std::optional<float> {
        const auto e = element(a, i);
        if (!e || isList(*e)) return std::nullopt;
        const auto n = strictNumber(*e);
        return n ? std::optional<float>(float(*n)) : std::nullopt;
    };
    int M = 0;
    QVariantList subFactors, subMins;
    if (expandedPos != 0) {
        const auto f = element(factors, expandedPos);
        if (f && isList(*f)) {
            subFactors = f->toList();
            M = int(subFactors.size()) - 1;
        }
        const auto m = element(minimums, expandedPos);
        if (m && isList(*m)) subMins = m->toList();
    }
    int j = 0;
    float w = 0;
    for (int i = 0; i < headerCount; ++i) {
        const auto e = element(factors, i - j);
        if (!e) continue;
        if (isList(*e)) {
            for (j = 0; j <= M; ++j) {
                // A sub-column's factor of 0 gives no width of its own: it keeps the one before.
                const auto f = number(subFactors, j);
                if (f && *f != 0) w = listWidth / *f;
                const auto m = number(subMins, j);
                if (m && w < *m) w = *m;
                if (i + j < headerCount) out[i + j] = w;
            }
            j = M;
            i += M;
            if (M >= 0 && i < headerCount) out[i] = w;
        } else {
            const auto f = number(factors, i - j);
            if (!f) continue;
            w = *f > 0 ? listWidth / *f : 0.0f;
            const auto m = number(minimums, i - j);
            if (m && w < *m) w = *m;
            out[i] = w;
        }
    }
    return out;
}

void SizeLV(QTreeWidget* lv, const QVariantList& factors, const QVariantList& minimums, const QVariantList&,
            int expandedPos) {
    if (!lv) return;
    lv->hide();
    // Widths are kept in twips, as the windows' stored layouts are: 15 twips to a pixel.
    const auto widths = LVColumnWidths(float(lv->width()) * 15.0f, lv->columnCount(), factors, minimums, expandedPos);
    for (int i = 0; i < widths.size(); ++i)
        if (widths[i]) lv->setColumnWidth(i, ColumnWidthForCaption(lv, i, int(std::lround(*widths[i] / 15.0f))));
    lv->show();
}

int HeaderCaptionWidth(const QTreeWidget* lv, int column) {
    if (!lv || !lv->headerItem() || column < 0 || column >= lv->columnCount()) return 0;
    const QString text = lv->headerItem()->text(column);
    if (text.isEmpty()) return 0;
    const QHeaderView* header = lv->header();
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.section = column;
    opt.text = text;
    opt.fontMetrics = header->fontMetrics();
    opt.orientation = Qt::Horizontal;
    opt.textAlignment = Qt::Alignment(lv->headerItem()->textAlignment(column));
    // Room for the sort mark as well: the caption stays whole on the column the list is sorted by.
    opt.sortIndicator = QStyleOptionHeader::SortDown;
    const QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header);
    // A caption of two lines is as wide as its longer line.
    return std::max(size.width(), header->fontMetrics().size(0, text).width());
}

int ColumnWidthForCaption(const QTreeWidget* lv, int column, int width) {
    if (!lv || width <= 0 || column >= lv->columnCount()) return width;
    // The widths were measured with other fonts: a shown column is never narrower than its caption, or two
    // cut captions ("юджет", "тябрь") would read alike.
    return std::max({width, lv->header()->sectionSizeHint(column), HeaderCaptionWidth(lv, column)});
}

int WidenColumnsToTexts(QTreeWidget* lv) {
    if (!lv) return 0;
    int total = 0;
    for (int c = 0; c < lv->columnCount(); ++c) {
        if (lv->isColumnHidden(c)) continue;
        const int before = lv->columnWidth(c);
        lv->resizeColumnToContents(c);
        if (lv->columnWidth(c) < before) lv->setColumnWidth(c, before);
        total += lv->columnWidth(c);
    }
    return total;
}

void GrowToList(QWidget* window, QTreeWidget* lv, const QList<QWidget*>& alongside) {
    if (!window || !lv) return;
    int need = WidenColumnsToTexts(lv) + 2 * lv->frameWidth() + lv->verticalScrollBar()->sizeHint().width();
    if (const QScreen* screen = window->screen())
        need = std::min(need, screen->availableGeometry().width() - 40 - lv->x());
    if (need > lv->width()) {
        lv->resize(need, lv->height());
        for (QWidget* w : alongside) w->resize(lv->size());
    }
    int right = 0;
    for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isHidden() || c == lv) right = std::max(right, c->geometry().right() + 1);
    if (right <= window->width()) return;
    const QRect frame = window->frameGeometry();
    const int grow = right - window->width();
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(right);
    else
        window->resize(right, window->height());
    // A window on the screen that grew past the screen's edge moves back onto it.
    const QScreen* screen = window->screen();
    if (!window->isWindow() || !window->isVisible() || !screen) return;
    const QRect area = screen->availableGeometry();
    const int width = frame.width() + grow;
    const int x = std::max(area.left(), std::min(frame.x(), area.right() + 1 - width));
    if (x != frame.x()) window->move(x, frame.y());
}

// ---- sorting ----

std::optional<QString> SortKey(const QString& cell, int kind, bool totals) {
    switch (kind) {
        case SortText: return totals ? kTextTotalsKey : cell;
        case SortNumber: {
            if (totals) return maskedNumber(999999999999.0);
            const QString t = cell.trimmed();
            if (t.isEmpty()) return maskedNumber(100000000000.0);
            const auto x = strictNumber(t);
            if (!x) return std::nullopt;
            return maskedNumber(*x + 100000000000.0);
        }
        case SortDate: {
            if (totals) return QStringLiteral("99999999");
            if (cell.trimmed().startsWith(QStringLiteral("Нед"))) return cell;
            const auto d = ListDate(cell);
            if (!d) return std::nullopt;
            return d->toString(QStringLiteral("yyyyMMdd"));
        }
        case SortWeekday: {
            if (totals) return QStringLiteral("99");
            static const QString days[] = {QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"),
                                           QStringLiteral("Чт"), QStringLiteral("Пт"), QStringLiteral("Сб"),
                                           QStringLiteral("Вс")};
            for (int i = 0; i < 7; ++i)
                if (cell == days[i]) return QStringLiteral("0") + QString::number(i);
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

bool SortKeyLess(const QString& a, const QString& b) { return keyLess(a, b); }

void SortLV(QTreeWidget* lv, int column, bool descending, int kind, int labelSub) {
    if (!lv || column < 2) return;
    const int sub = column - 1;
    // The list orders itself only here: Qt's own sorting would sort on the clicked column. Turning it off also
    // makes the header deaf to clicks, so the header is made clickable again: every click sorts.
    if (lv->isSortingEnabled()) lv->setSortingEnabled(false);
    lv->header()->setSectionsClickable(true);
    lv->header()->setSortIndicator(0, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    for (int r = 0; r < lv->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = lv->topLevelItem(r);
        const bool totals = labelSub > 0 && item->text(labelSub).toUpper() == kTotalsLabel;
        if (sub >= lv->columnCount()) continue;
        const auto key = SortKey(item->text(sub), kind, totals);
        if (key) item->setText(0, *key);
    }

    QTreeWidgetItem* current = lv->currentItem();
    const QList<QTreeWidgetItem*> selected = lv->selectedItems();
    QList<QTreeWidgetItem*> items = lv->invisibleRootItem()->takeChildren();
    if (descending)
        std::stable_sort(items.begin(), items.end(),
                         [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return keyLess(b->text(0), a->text(0)); });
    else
        std::stable_sort(items.begin(), items.end(),
                         [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return keyLess(a->text(0), b->text(0)); });
    lv->addTopLevelItems(items);
    if (current) lv->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* s : selected) s->setSelected(true);
}

namespace {
// A row by its texts (the sort key in column 0 too: the same rows sorted the same way get the same keys).
QString rowTexts(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int c = 0; c < item->columnCount(); ++c) texts << item->text(c);
    return texts.join(QChar(0x1f));
}
}  // namespace

QVariantMap ListPlace(const QTreeWidget* lv) {
    QVariantMap place;
    if (!lv) return place;
    if (const QTreeWidgetItem* current = lv->currentItem()) {
        place[QStringLiteral("current")] = rowTexts(current);
        place[QStringLiteral("row")] = lv->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(current));
    }
    QStringList selected;
    for (const QTreeWidgetItem* item : lv->selectedItems()) selected << rowTexts(item);
    place[QStringLiteral("selected")] = selected;
    place[QStringLiteral("scroll")] = lv->verticalScrollBar()->value();
    place[QStringLiteral("scrollAcross")] = lv->horizontalScrollBar()->value();
    return place;
}

void RestoreListPlace(QTreeWidget* lv, const QVariantMap& place) {
    if (!lv || place.isEmpty() || lv->topLevelItemCount() == 0) return;
    QHash<QString, QTreeWidgetItem*> byTexts;
    for (int r = lv->topLevelItemCount() - 1; r >= 0; --r)
        byTexts.insert(rowTexts(lv->topLevelItem(r)), lv->topLevelItem(r));
    const QStringList selected = place.value(QStringLiteral("selected")).toStringList();
    QTreeWidgetItem* current = nullptr;
    if (place.contains(QStringLiteral("current"))) {
        current = byTexts.value(place.value(QStringLiteral("current")).toString());
        if (!current)
            current = lv->topLevelItem(
                std::clamp(place.value(QStringLiteral("row")).toInt(), 0, lv->topLevelItemCount() - 1));
    }
    lv->clearSelection();
    if (current) lv->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (const QString& texts : selected)
        if (QTreeWidgetItem* item = byTexts.value(texts)) item->setSelected(true);
    // The scroll ranges follow the rows only once the list has laid them out.
    lv->doItemsLayout();
    lv->verticalScrollBar()->setValue(place.value(QStringLiteral("scroll")).toInt());
    lv->horizontalScrollBar()->setValue(place.value(QStringLiteral("scrollAcross")).toInt());
}

QVariant TermArray(const QVariant& source, int form) {
    if (!isList(source)) return source;
    const QVariantList src = source.toList();
    QVariantList out;
    out.reserve(src.size());
    for (const QVariant& e : src) {
        if (isList(e)) return source;
        out << Term(ValueText(e), form, 0);
    }
    return out;
}

bool LVMultiSel(const QTreeWidget* lv) {
    if (!lv) return false;
    bool seen = false;
    for (int r = 0; r < lv->topLevelItemCount(); ++r) {
        if (!lv->topLevelItem(r)->isSelected()) continue;
        if (seen) return true;
        seen = true;
    }
    return false;
}

// ---- filling ----

void FillOtchet(QTreeWidget* lv, const QString& sql, const QString& sqlTotals, QList<int>& presence, int expandedPos,
                const QVariantList& captions, const QVariantList& fields, const QVariantList& sums,
                QVariantList& totals, int noTotals, const QString&, const QVariant&) {
    auto rs = startFill(lv, sql, presence, fields, expandedPos);
    if (!rs) return;
    fillRows(lv, *rs, presence, captions, fields, sums, totals, FillOptions{});
    rs.reset();

    if (noTotals == 0) {
        auto tr = openOrNull(sqlTotals);
        if (tr && !tr->Eof()) {
            addTotalsRow(
                lv, captions,
                [&](QTreeWidgetItem* item, int j, int cell) {
                    if (flagIsOne(sums, j))
                        SkipOnError([&] {
                            item->setText(cell, vb::NumText(asNumber(fieldValue(*tr, elementText(fields, j)))));
                        });
                    else
                        item->setText(cell, j == 2 ? kTotalsLabel : QStringLiteral(" "));
                },
                [&](QTreeWidgetItem* item, int j, int k, int cell) {
                    if (presence.value(k) != 1) return;
                    const QVariantList subFields = isList(fields.value(j)) ? fields[j].toList() : QVariantList();
                    SkipOnError([&] { writeHoursCell(lv, item, cell, fieldValue(*tr, elementText(subFields, k)), 2); });
                });
        }
    }
    numberRows(lv);
}

void FillOtchet2(QTreeWidget* lv, const QString& sql, QList<int>& presence, int expandedPos,
                 const QVariantList& captions, const QVariantList& fields, const QVariantList& sums,
                 QVariantList& totals, qint32 tipCol, int noTotals, const QString&, const QVariant& labelCol,
                 const QString& subQuery, bool streamOnce) {
    auto rs = startFill(lv, sql, presence, fields, expandedPos);
    if (!rs) return;
    FillOptions o;
    o.tipCol = tipCol;
    o.subQuery = subQuery;
    o.nameColumns = true;
    o.streamOnce = streamOnce;
    fillRows(lv, *rs, presence, captions, fields, sums, totals, o);
    rs.reset();

    if (noTotals == 0) {
        int label = int(ValueNumber(labelCol));
        if (label == 0) label = 2;
        addTotalsRow(
            lv, captions,
            [&](QTreeWidgetItem* item, int j, int cell) {
                const double total = j < totals.size() && !isList(totals[j]) ? asNumber(totals[j]) : 0.0;
                if (total > 0)
                    item->setText(cell, vb::NumText(total));
                else
                    item->setText(cell, j == label ? kTotalsLabel : QStringLiteral(" "));
            },
            [&](QTreeWidgetItem* item, int j, int k, int cell) {
                const QVariantList subTotals = isList(totals.value(j)) ? totals[j].toList() : QVariantList();
                if (k < subTotals.size()) item->setText(cell, vb::NumText(asNumber(subTotals[k])));
            });
    }
    numberRows(lv);
}

// ---- the chooser's filter ----

bool FiltrRec(dao::Recordset& rs, int kind, int count, const QList<qint32>& ids, const QVariant& value) {
    try {
        double x = 0;
        switch (kind) {
            case 0: return true;
            case 1:
            case 2: x = vb::Val0(fieldValue(rs, kind == 1 ? QStringLiteral("IDO") : QStringLiteral("IDG"))); break;
            case 3: {
                if (value.isNull() || !value.isValid()) break;
                const auto n = strictNumber(value);
                if (!n) return true;  // a value that cannot be compared passes
                x = *n;
                break;
            }
            default: return false;
        }
        for (int i = 1; i <= count; ++i) {
            if (i >= ids.size()) return true;  // a key the chooser did not give: the test fails, the row passes
            if (ids[i] == x) return true;
        }
        return false;
    } catch (...) {
        LogPassedError();
        return true;
    }
}
