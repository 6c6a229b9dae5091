// The readers of .xlsx and .xls workbooks and .docx documents (a .doc converted by LibreOffice first), read as
// files, and the test that a file's content is of the type chosen. Text and CSV are import_readers.cpp.
#include "exchange/import_sources.h"

#include <freexl.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <functional>
#include <vector>

#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/ui/ui.h"
#include "platform/xl/style.h"
#include "platform/xl/workbook.h"
#include "platform/xl/xllibraries.h"
#include "platform/xl/xlsxio.h"
#include "xlslibrary.h"

namespace imp {

namespace {

// Error numbers of the two readers' failures, as the spreadsheet and the word processor number theirs.
constexpr int kSheetError = 1004;
constexpr int kDocumentError = 5792;
// Rows above the captions that a sheet may hold besides its data rows.
constexpr int kTitleRows = 100;

// The blanks at both ends removed; other white space stays.
QString trimBlanks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == u' ') ++a;
    while (b > a && s.at(b - 1) == u' ') --b;
    return s.mid(a, b - a);
}

// A date or time value as the program writes it: the date alone at midnight, the time alone on day zero.
QString serialText(double serial) {
    const QDateTime dt = vb::DateTimeFromSerial(serial);
    if (serial >= 0 && serial < 1) return vb::TimeText(dt.time());
    if (dt.time() == QTime(0, 0)) return vb::DateText(dt.date());
    return vb::DateText(dt.date()) + u' ' + vb::TimeText(dt.time());
}

// A sheet as the reader sees it: the last row and column in use and the text of any cell.
struct SheetSource {
    int lastRow = 0;
    int lastCol = 0;
    std::function<QString(int, int)> text;
};

// A fault of the workbook found here: `why` is the whole sentence the user reads.
[[noreturn]] void sheetFail(const QString& why) { throw FileRefusal(kSheetError, why); }
const QString kNotImported = QStringLiteral(" Импорт не выполнен.");

// ---- .xlsx ----

QString xlsxCellText(const xl::Worksheet& ws, int row, int col) {
    const xl::CellValue v = ws.valueAt(row, col);
    if (const double* d = std::get_if<double>(&v)) {
        if (xl::IsDateFormat(ws.styleOf(row, col).numberFormat)) return serialText(*d);
        return vb::NumText(*d);
    }
    if (const QString* s = std::get_if<QString>(&v)) return *s;
    if (const bool* b = std::get_if<bool>(&v)) return *b ? QStringLiteral("True") : QStringLiteral("False");
    return {};
}

// ---- .xls ----

class XlsFile {
public:
    explicit XlsFile(const QString& path) {
        XlsLibrary().require();
        const int rc = freexl_open(QFile::encodeName(path).constData(), &h_);
        if (rc != FREEXL_OK) {
            h_ = nullptr;
            sheetFail(QStringLiteral("Не удаётся прочитать книгу \"%1\": это не книга .xls или она повреждена.")
                          .arg(QFileInfo(path).fileName()) +
                      kNotImported);
        }
        // A book refused once open is closed first: a constructor that throws runs no destructor, and the reader
        // would keep the whole book in memory.
        const auto refuse = [this](const QString& why) {
            freexl_close(h_);
            h_ = nullptr;
            sheetFail(why + kNotImported);
        };
        unsigned int sheets = 0;
        if (freexl_get_info(h_, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
            refuse(QStringLiteral("В книге нет листов."));
        if (freexl_select_active_worksheet(h_, 0) != FREEXL_OK) refuse(QStringLiteral("Лист книги не читается."));
        if (freexl_worksheet_dimensions(h_, &rows_, &cols_) != FREEXL_OK)
            refuse(QStringLiteral("Размеры листа книги не читаются."));
    }
    ~XlsFile() {
        if (h_) freexl_close(h_);
    }
    XlsFile(const XlsFile&) = delete;
    XlsFile& operator=(const XlsFile&) = delete;

    int rows() const { return int(rows_); }
    int cols() const { return int(cols_); }

    QString text(int row, int col) const {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(h_, unsigned(row - 1), (unsigned short)(col - 1), &v) != FREEXL_OK)
            sheetFail(QStringLiteral("Ячейка %1:%2 книги не читается.").arg(row).arg(col) + kNotImported);
        switch (v.type) {
            case FREEXL_CELL_INT: return QString::number(v.value.int_value);
            case FREEXL_CELL_DOUBLE: return vb::NumText(v.value.double_value);
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(v.value.text_value);
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                const QString s = QString::fromUtf8(v.value.text_value);
                const QDateTime dt =
                    QDateTime::fromString(s, v.type == FREEXL_CELL_DATE ? QStringLiteral("yyyy-MM-dd")
                                                                        : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (!dt.isValid()) return s;
                return serialText(vb::ToSerial(dt));
            }
            case FREEXL_CELL_TIME: {
                const QTime t = QTime::fromString(QString::fromUtf8(v.value.text_value), QStringLiteral("HH:mm:ss"));
                return t.isValid() ? vb::TimeText(t) : QString::fromUtf8(v.value.text_value);
            }
            default: return {};
        }
    }

private:
    const void* h_ = nullptr;
    unsigned int rows_ = 0;
    unsigned short cols_ = 0;
};

bool startsWith(const QString& path, const QByteArray& magic) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(magic.size()) == magic;
}

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kOleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// Reads the sheet through the column map into rows; the header search is the reader's own.
LoadStatus readSheet(const SheetSource& sheet, const ImportSet& set, ImportList& rows, qint32 filterGroup) {
    const int n = int(set.columns.size());
    QList<int> map(n, 0);
    int header = 0;
    for (int r = 1; r <= sheet.lastRow && header == 0; ++r) {
        for (int c = 1; c <= sheet.lastCol; ++c) {
            const QString t = trimBlanks(sheet.text(r, c));
            if (t.isEmpty()) continue;
            for (int i = 0; i < n; ++i) {
                if (set.columns[i].caption.compare(t, Qt::CaseInsensitive) == 0) {
                    map[i] = c;
                    header = r;
                }
            }
        }
    }
    if (sheet.lastRow - header > kMaxImportRows) sheetFail(LoadMessage(LoadStatus::TooLarge));
    QString groupName;
    const int groupColumn = set.kind == BookLessonTimes ? set.indexOfField(QStringLiteral("IDG")) : -1;
    if (RefuseMissingColumns(set, map, header > 0, groupColumn) != LoadStatus::Ok) return LoadStatus::Refused;
    if (groupColumn >= 0)
        groupName =
            GetFieldValue(QStringLiteral("select * from spgrup where idg=?"), QStringLiteral("naim"), {filterGroup})
                .toString();
    const int first = header + 1;
    rows.reserve(std::max(0, sheet.lastRow - first + 1));
    for (int r = first; r <= sheet.lastRow; ++r) {
        ImportRow row;
        row.cells = QStringList(n, QString());
        for (int i = 0; i < n; ++i) {
            if (i == groupColumn)
                row.cells[i] = groupName;
            else if (map[i] != 0)
                row.cells[i] = sheet.text(r, map[i]);
        }
        rows.append(std::move(row));
    }
    return LoadStatus::Ok;
}

// ---- .docx ----

// The parts of a zip package, each read whole within the size limit; names that climb out of the package
// are refused.
class Package {
public:
    explicit Package(const QString& path) {
        xl::ZipLibrary().require();
        int err = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!zip_)
            docFail(QStringLiteral("Файл \"%1\" не является документом .docx или повреждён.")
                        .arg(QFileInfo(path).fileName()));
    }
    ~Package() {
        if (zip_) zip_close(zip_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // A fault of the document found here: `why` is a sentence that says what is wrong.
    [[noreturn]] static void docFail(const QString& why) {
        throw FileRefusal(kDocumentError, why.endsWith(QStringLiteral("импорт.")) ? why : why + kNotImported);
    }

    // A relationship target relative to the folder of the part that names it, as a part name.
    static QString resolve(const QString& baseFolder, const QString& target) {
        const QString name = xl::PackagePartName(baseFolder, target);
        if (name.isEmpty()) docFail(QStringLiteral("Ссылка \"%1\" ведёт за пределы документа.").arg(target));
        return name;
    }

    bool has(const QString& name) const {
        zip_stat_t st;
        zip_stat_init(&st);
        return zip_stat(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE, &st) == 0;
    }

    QByteArray part(const QString& name) const {
        QByteArray data;
        QString why;
        const xl::PartRead r = xl::ReadZipPart(zip_, name, kMaxPackagePart, data, why);
        if (r == xl::PartRead::Missing) docFail(QStringLiteral("В документе нет части %1.").arg(name));
        if (r == xl::PartRead::Failed) docFail(why);
        return data;
    }

private:
    zip_t* zip_ = nullptr;
};

// The main document part named by the package's relationships.
QString mainDocumentPart(const Package& pkg) {
    if (pkg.has(QStringLiteral("_rels/.rels"))) {
        QXmlStreamReader x(pkg.part(QStringLiteral("_rels/.rels")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship") &&
                x.attributes().value(QLatin1String("Type")).endsWith(QLatin1String("/officeDocument")))
                return Package::resolve(QString(), x.attributes().value(QLatin1String("Target")).toString());
        }
    }
    return QStringLiteral("word/document.xml");
}

struct WordTable {
    std::vector<QStringList> rows;  // each row's cells in order
    int columns = 0;                // the grid's columns
};

// The first table of the body, or nullopt when the body has none. A cell's text is its paragraphs joined by CR.
std::optional<WordTable> firstTable(const QByteArray& xml) {
    QXmlStreamReader x(xml);
    WordTable t;
    int tableDepth = 0;  // 1 inside the first table, more inside tables nested in its cells
    bool found = false, inCell = false;
    QStringList paragraphs;
    QString para;
    int gridCols = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("tbl")) {
                if (found && tableDepth == 0) break;  // a second table of the body
                found = true;
                ++tableDepth;
            } else if (tableDepth == 0) {
                continue;
            } else if (n == QLatin1String("gridCol") && tableDepth == 1) {
                ++gridCols;
            } else if (n == QLatin1String("tr") && tableDepth == 1) {
                t.rows.emplace_back();
                if (t.rows.size() > size_t(kMaxImportRows) + kTitleRows)
                    Package::docFail(LoadMessage(LoadStatus::TooLarge));
            } else if (n == QLatin1String("tc") && tableDepth == 1) {
                inCell = true;
                paragraphs.clear();
            } else if (n == QLatin1String("p") && inCell) {
                para.clear();
            } else if (n == QLatin1String("t") && inCell) {
                para += x.readElementText();
            } else if (n == QLatin1String("tab") && inCell) {
                para += u'\t';
            } else if ((n == QLatin1String("br") || n == QLatin1String("cr")) && inCell) {
                para += u'\v';
            }
        } else if (x.isEndElement() && tableDepth > 0) {
            const auto n = x.name();
            if (n == QLatin1String("tbl")) {
                if (--tableDepth == 0) break;
            } else if (n == QLatin1String("p") && inCell) {
                paragraphs << para;
            } else if (n == QLatin1String("tc") && tableDepth == 1 && inCell) {
                inCell = false;
                if (!t.rows.empty()) t.rows.back() << paragraphs.join(u'\r');
            }
        }
    }
    if (x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        Package::docFail(QStringLiteral("Текст документа повреждён (%1).").arg(x.errorString()));
    if (!found) return std::nullopt;
    int widest = 0;
    for (const QStringList& r : t.rows) widest = std::max(widest, int(r.size()));
    t.columns = std::max(gridCols, widest);
    return t;
}

LoadStatus readDocx(const QString& path, const ImportSet& set, ImportList& rows) {
    std::optional<WordTable> table;
    {
        Package pkg(path);
        table = firstTable(pkg.part(mainDocumentPart(pkg)));
    }
    if (!table) {
        ui::MsgBox(QStringLiteral("Таблица в документе Microsoft Word не была найдена. Преобразуйте текст в таблицу и "
                                  "повторите операцию."),
                   ui::vbExclamation);
        return LoadStatus::NoTable;
    }
    const int nr = int(table->rows.size());
    const auto cell = [&](int r, int c) -> QString {
        const QStringList& row = table->rows[size_t(r - 1)];
        return c <= row.size() ? trimBlanks(row[c - 1]) : QString();
    };
    const int n = int(set.columns.size());
    QList<int> map(n, 0);
    int header = 0;
    for (int r = 1; r <= nr && header == 0; ++r) {
        const int cells = int(table->rows[size_t(r - 1)].size());
        for (int c = 1; c <= std::min(cells, table->columns); ++c) {
            const QString t = cell(r, c);
            for (int i = 0; i < n; ++i) {
                if (set.columns[i].caption == t) {
                    map[i] = c;
                    header = r;
                }
            }
        }
    }
    if (nr - header > kMaxImportRows) Package::docFail(LoadMessage(LoadStatus::TooLarge));
    if (RefuseMissingColumns(set, map, header > 0) != LoadStatus::Ok) return LoadStatus::Refused;
    for (int r = header + 1; r <= nr; ++r) {
        ImportRow row;
        row.cells = QStringList(n, QString());
        // A cell the row lacks (merged across columns) reads as empty; the row and the rows after it stay.
        for (int i = 0; i < n; ++i)
            if (map[i] != 0) row.cells[i] = cell(r, map[i]);
        rows.append(std::move(row));
    }
    return LoadStatus::Ok;
}

}  // namespace

LoadStatus ReadSpreadsheetImport(const QString& path, const ImportSet& set, ImportList& rows, qint32 filterGroup) {
    rows.clear();
    try {
        if (startsWith(path, kOleMagic)) {
            XlsFile xls(path);
            SheetSource sheet{xls.rows(), xls.cols(), [&](int r, int c) { return xls.text(r, c); }};
            if (sheet.lastRow > kMaxImportRows + kTitleRows) sheetFail(LoadMessage(LoadStatus::TooLarge));
            return readSheet(sheet, set, rows, filterGroup);
        }
        xl::Application app;
        xl::Workbook book(&app);
        try {
            xl::ReadXlsx(book, path, {kMaxPackagePart, kMaxImportRows + kTitleRows, true});
        } catch (const vb::RuntimeError& e) {
            // The workbook reader says what it could not read.
            QString why = e.description();
            why.replace(path, QFileInfo(path).fileName());
            sheetFail(EndSentence(why) + kNotImported);
        }
        const xl::Worksheet* ws = book.ActiveSheet();
        if (!ws) sheetFail(QStringLiteral("В книге нет листов.") + kNotImported);
        SheetSource sheet{ws->lastUsedRow(), ws->lastUsedColumn(),
                          [ws](int r, int c) { return xlsxCellText(*ws, r, c); }};
        return readSheet(sheet, set, rows, filterGroup);
    } catch (const vb::RuntimeError& e) {
        rows.clear();
        return ReaderFailure(e, true);
    }
}

namespace {

// Whether a zip package holds the part `name`.
bool packageHolds(const QString& path, const char* name) {
    // Without the zip library the package tells nothing here: its reader says that the library is missing.
    if (!xl::ZipLibrary().load()) return false;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return false;
    const bool found = zip_name_locate(z, name, 0) >= 0;
    zip_close(z);
    return found;
}

// The names of the file types as the import's file dialog lists them, as the file is called ("это …"), and
// as what it is not ("не является …").
struct TypeNames {
    const char* filter;
    const char* is;
    const char* isNot;
};
const TypeNames kTypeNames[] = {
    {"", "", ""},
    {"Таблица Microsoft Excel", "таблица Microsoft Excel", "таблицей Microsoft Excel"},
    {"База данных \"Директор\"", "база данных \"Директор\"", "базой данных \"Директор\""},
    {"Текстовые файлы", "текстовый файл", "текстовым файлом"},
    {"CSV-файлы", "CSV-файл", "CSV-файлом"},
    {"Документ Microsoft Word", "документ Microsoft Word", "документом Microsoft Word"},
    {"Базы данных расписания", "база данных расписания", "базой данных расписания"},
};

}  // namespace

int ContentTypeOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray head = f.read(1 << 16);
    const QString ext = QFileInfo(path).suffix().toLower();
    if (head.startsWith(kZipMagic)) {
        f.close();
        if (packageHolds(path, "xl/workbook.xml")) return TypeSpreadsheet;
        if (packageHolds(path, "word/document.xml")) return TypeDocument;
        return kUnknownPackage;
    }
    if (head.startsWith(kOleMagic)) {
        if (ext == u"xls") return TypeSpreadsheet;
        if (ext == u"doc") return TypeDocument;
        // The stream names of the compound file tell a workbook from a document.
        const QByteArray body = head + f.read(qint64(8) << 20);
        const auto utf16 = [](const char* name) {
            QByteArray out;
            for (const char* c = name; *c; ++c) out += *c, out += '\0';
            return out;
        };
        if (body.contains(utf16("WordDocument"))) return TypeDocument;
        if (body.contains(utf16("Workbook")) || body.contains(utf16("Book"))) return TypeSpreadsheet;
        return kUnknownPackage;
    }
    if (head.startsWith(QByteArray("SQLite format 3\0", 16))) return TypeDatabase;
    if (ext == u"dbc") return TypeDirector;
    for (const char* magic : {"%PDF-", "\x89PNG", "\xFF\xD8\xFF", "GIF8", "Rar!", "\x1F\x8B", "7z\xBC\xAF"})
        if (head.startsWith(magic)) return kNotText;
    // Text in UTF-16 holds NUL bytes; its byte-order mark tells it from a binary file.
    const bool utf16 = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    if (!utf16 && head.contains('\0')) return 0;
    // Control bytes other than tabs, line and page breaks are in no text of any code page the import reads.
    if (!utf16) {
        qsizetype control = 0;
        for (const char ch : head) {
            const auto b = static_cast<unsigned char>(ch);
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\v' && b != 0x1A) ++control;
        }
        if (control * 100 > head.size()) return kNotText;
    }
    if (ext == u"csv") return TypeCsv;
    if (ext == u"txt") return TypeText;
    // A text of another name: CSV when its first line has a separator.
    const QByteArray first = head.left(head.indexOf('\n') < 0 ? head.size() : head.indexOf('\n'));
    return first.contains(',') || first.contains(';') ? TypeCsv : TypeText;
}

QString TypeMismatchMessage(const QString& path, int chosenType) {
    if (chosenType < TypeSpreadsheet || chosenType > TypeDatabase || chosenType == TypeDirector) return {};
    if (!QFileInfo(path).isFile()) return {};
    const int content = ContentTypeOf(path);
    if (content == chosenType) return {};
    const bool textChosen = chosenType == TypeText || chosenType == TypeCsv;
    // A text file reads as text or as CSV, whichever is chosen; a text reader finds an unknown binary file's
    // fault itself.
    if (textChosen && (content == TypeText || content == TypeCsv || content == 0)) return {};
    // A package that is damaged, or whose parts tell nothing, may still be a workbook or a document: their
    // readers say what is wrong with it.
    if (content == kUnknownPackage) {
        if (chosenType == TypeSpreadsheet || chosenType == TypeDocument) return {};
        if (textChosen) return {};
    }
    const QString name = QFileInfo(path).fileName();
    const QString isNot = QString::fromUtf8(kTypeNames[chosenType].isNot);
    if (content <= 0)
        return QStringLiteral(
                   "Файл \"%1\" не является %2. Выберите в окне \"Импорт\" тип файла, которому он "
                   "соответствует, и повторите импорт.")
            .arg(name, isNot);
    return QStringLiteral(
               "Файл \"%1\" не является %2: это %3. Выберите в окне \"Импорт\" тип файла \"%4\" и "
               "повторите импорт.")
        .arg(name, isNot, QString::fromUtf8(kTypeNames[content].is), QString::fromUtf8(kTypeNames[content].filter));
}

QString ConvertDocToDocx(const QString& path, const QString& outDir) {
    QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty()) program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (program.isEmpty()) return {};
    QProcess p;
    // A profile of its own, so that a LibreOffice the user has open neither takes the job nor is disturbed.
    const QString profile = QUrl::fromLocalFile(QDir(outDir).filePath(QStringLiteral("profile"))).toString();
    p.start(program, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("docx"), QStringLiteral("--outdir"), outDir,
                      QFileInfo(path).absoluteFilePath()});
    if (!p.waitForStarted(30000)) return {};
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    const QString out = QDir(outDir).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".docx"));
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo(out).isFile()) return {};
    return out;
}

LoadStatus ReadDocumentImport(const QString& path, const ImportSet& set, ImportList& rows) {
    rows.clear();
    try {
        if (startsWith(path, kOleMagic) ||
            (!startsWith(path, kZipMagic) && path.endsWith(u".doc", Qt::CaseInsensitive))) {
            QTemporaryDir dir;
            const QString docx = dir.isValid() ? ConvertDocToDocx(path, dir.path()) : QString();
            if (docx.isEmpty()) {
                ui::MsgBox(QStringLiteral("Документы в формате .doc не читаются. Сохраните документ в формате .docx и "
                                          "повторите операцию."),
                           ui::vbExclamation);
                return LoadStatus::WentOn;
            }
            return readDocx(docx, set, rows);
        }
        return readDocx(path, set, rows);
    } catch (const vb::RuntimeError& e) {
        return ReaderFailure(e, false);
    }
}

}  // namespace imp
