#include "exchange/import_readers.h"

#include <QFile>
#include <QStringDecoder>
#include <deque>

#include "data/globals.h"
#include "data/lookups.h"
#include "exchange/import_databases.h"
#include "exchange/import_sources.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"

namespace imp {

namespace {

constexpr qint64 kSampleBytes = 1 << 20;
constexpr qint64 kChunkBytes = 1 << 16;

int lowerCyrillic(const QString& s) {
    int n = 0;
    for (QChar c : s) n += (c.unicode() >= 0x0430 && c.unicode() <= 0x044F) || c.unicode() == 0x0451;
    return n;
}

// Reads a file line by line in its detected encoding without holding more than a chunk; lines end with
// LF or CR LF, and a last line without its end is still a line.
class LineSource {
public:
    LoadStatus open(const QString& path) {
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly)) return LoadStatus::OpenFailed;
        QByteArray sample = file_.read(kSampleBytes);
        const TextEncoding enc = DetectEncoding(sample);
        int skip = 0;
        QStringConverter::Encoding e = QStringConverter::Utf8;
        const char* name = nullptr;
        switch (enc) {
            case TextEncoding::Utf8: skip = sample.startsWith("\xEF\xBB\xBF") ? 3 : 0; break;
            case TextEncoding::Utf16LE: e = QStringConverter::Utf16LE, skip = 2; break;
            case TextEncoding::Utf16BE: e = QStringConverter::Utf16BE, skip = 2; break;
            case TextEncoding::Windows1251: name = "windows-1251"; break;
            case TextEncoding::Koi8R: name = "KOI8-R"; break;
            case TextEncoding::Unknown: return LoadStatus::BadEncoding;
        }
        decoder_ = name ? QStringDecoder(name) : QStringDecoder(e);
        if (!decoder_.isValid()) return LoadStatus::BadEncoding;
        feed(sample.mid(skip));
        return LoadStatus::Ok;
    }

    // The next line; false at the end of the file.
    bool next(QString& line) {
        fill();
        if (lines_.empty()) return false;
        line = std::move(lines_.front());
        lines_.pop_front();
        return true;
    }
    // True when no line follows.
    bool atEnd() {
        fill();
        return lines_.empty();
    }

private:
    void feed(const QByteArray& bytes) {
        pending_ += decoder_.decode(bytes);
        qsizetype from = 0;
        for (;;) {
            const qsizetype nl = pending_.indexOf(u'\n', from);
            if (nl < 0) break;
            qsizetype end = nl;
            if (end > from && pending_.at(end - 1) == u'\r') --end;
            lines_.push_back(pending_.mid(from, end - from));
            from = nl + 1;
        }
        pending_.remove(0, from);
    }
    void fill() {
        while (lines_.empty() && !eof_) {
            const QByteArray chunk = file_.read(kChunkBytes);
            if (chunk.isEmpty()) {
                eof_ = true;
                if (pending_.endsWith(u'\r')) pending_.chop(1);
                if (!pending_.isEmpty()) lines_.push_back(pending_);
                pending_.clear();
            } else {
                feed(chunk);
            }
        }
    }

    QFile file_;
    QStringDecoder decoder_;
    QString pending_;
    std::deque<QString> lines_;
    bool eof_ = false;
};

ImportRow emptyRow(int columns, const QString& fill) {
    ImportRow r;
    r.cells = QStringList(columns, fill);
    return r;
}

}  // namespace

QString ImportFilter() {
    return QStringLiteral(
        "Таблица Microsoft Excel (*.xls *.xlsx);;База данных \"Директор\" (*.dbc);;Текстовые файлы (*.txt);;"
        "CSV-файлы (*.csv);;Документ Microsoft Word (*.docx *.doc);;Базы данных расписания (*.db)");
}

int FileTypeOf(const QString& path) {
    const QString ext = path.section(u'.', -1).toLower();
    if (!path.contains(u'.')) return 0;
    if (ext == u"xls" || ext == u"xlsx") return TypeSpreadsheet;
    if (ext == u"dbc") return TypeDirector;
    if (ext == u"txt") return TypeText;
    if (ext == u"csv") return TypeCsv;
    if (ext == u"docx" || ext == u"doc") return TypeDocument;
    if (ext == u"db") return TypeDatabase;
    return 0;
}

QString LoadMessage(LoadStatus status) {
    switch (status) {
        case LoadStatus::BadEncoding:
            return QStringLiteral(
                "Не удалось определить кодировку файла. Сохраните его в UTF-8 или Windows-1251 и повторите импорт.");
        case LoadStatus::TooLarge:
            return QStringLiteral("Файл содержит больше 200 000 строк данных. Разделите его и повторите импорт.");
        default: return QString();
    }
}

TextEncoding DetectEncoding(const QByteArray& sample) {
    if (sample.startsWith("\xEF\xBB\xBF")) return TextEncoding::Utf8;
    if (sample.startsWith("\xFF\xFE")) return TextEncoding::Utf16LE;
    if (sample.startsWith("\xFE\xFF")) return TextEncoding::Utf16BE;
    if (sample.contains('\0')) return TextEncoding::Unknown;
    {
        // A character cut at the end (a partial sample or a truncated file) stays pending, not in error.
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString probe = utf8.decode(sample);
        if (!utf8.hasError()) return TextEncoding::Utf8;
    }
    QStringDecoder cp1251("windows-1251");
    QStringDecoder koi8("KOI8-R");
    if (!cp1251.isValid() || !koi8.isValid()) return TextEncoding::Unknown;
    const int a = lowerCyrillic(cp1251.decode(sample));
    const int b = lowerCyrillic(koi8.decode(sample));
    return b > a ? TextEncoding::Koi8R : TextEncoding::Windows1251;
}

int Translation_line_in_words(const QString& s, std::array<QString, 21>& words) {
    for (QString& w : words) w.clear();
    qsizetype start = 0;
    int pos = 0;
    bool opened = false, closed = false;
    const auto store = [&](qsizetype end) {
        if (pos <= 20) words[pos] = s.mid(start, end - start);
    };
    for (qsizetype k = 0; k < s.size(); ++k) {
        const QChar c = s.at(k);
        if (c == u'"' && start != 0) {
            if (opened) closed = true;
            opened = true;
        } else if ((c == u',' || c == u';') && (!opened || closed)) {
            store(k);
            ++pos;
            start = k + 1;
            opened = closed = false;
        }
    }
    store(s.size());
    return pos;
}

LoadStatus ReadTextImport(const QString& path, const ImportSet& set, ImportList& rows) {
    rows.clear();
    LineSource src;
    const LoadStatus st = src.open(path);
    if (st != LoadStatus::Ok) return st;
    QString line;
    bool header = false;
    while (src.next(line)) {
        if (!line.isEmpty()) {
            header = true;
            break;
        }
    }
    if (!header) return LoadStatus::Ok;
    const int target = set.indexOf(line);
    if (target < 0) return LoadStatus::Ok;
    const int n = int(set.columns.size());
    while (src.next(line)) {
        if (rows.size() >= kMaxImportRows) {
            rows.clear();
            return LoadStatus::TooLarge;
        }
        ImportRow r = emptyRow(n, QStringLiteral(" "));
        if (!line.isEmpty()) r.cells[target] = line;
        rows.append(std::move(r));
    }
    return LoadStatus::Ok;
}

LoadStatus ReadCsvImport(const QString& path, const ImportSet& set, ImportList& rows) {
    rows.clear();
    LineSource src;
    const LoadStatus st = src.open(path);
    if (st != LoadStatus::Ok) return st;
    std::array<QString, 21> words;
    QString line;
    bool header = false;
    while (src.next(line)) {
        if (!line.isEmpty() && !line.startsWith(u'#')) {
            header = true;
            break;
        }
    }
    const int n = int(set.columns.size());
    QList<int> map(n, 0);
    const int wordCount = Translation_line_in_words(line, words);
    for (int p = 0; p <= wordCount && p <= 20; ++p) {
        QString field = words[p].trimmed();
        // A caption that holds a separator ("Всего, час.") can only be written quoted; the quotes are not
        // part of the caption.
        if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"')) field = field.mid(1, field.size() - 2);
        for (int i = 0; i < n; ++i)
            if (set.columns[i].caption == field) map[i] = p + 1;
    }
    if (!header) return LoadStatus::Ok;
    while (src.next(line)) {
        if (line.startsWith(u'#')) continue;
        if (line.isEmpty() && !src.atEnd()) continue;
        if (rows.size() >= kMaxImportRows) {
            rows.clear();
            return LoadStatus::TooLarge;
        }
        Translation_line_in_words(line, words);
        ImportRow r = emptyRow(n, QString());
        for (int i = 0; i < n; ++i) {
            if (map[i] == 0) continue;
            r.cells[i] = CutToTarget(set.columns[i], words[map[i] - 1]);
        }
        rows.append(std::move(r));
    }
    return LoadStatus::Ok;
}

LoadStatus LoadImportFile(const QString& path, int fileType, const ImportSet& set, ImportList& rows) {
    LoadStatus st = LoadStatus::NotSupported;
    switch (fileType) {
        case TypeSpreadsheet: st = ReadSpreadsheetImport(path, set, rows, SprFiltrID); break;
        case TypeDirector: st = ReadDirectorImport(path, set, rows); break;
        case TypeText: st = ReadTextImport(path, set, rows); break;
        case TypeCsv: st = ReadCsvImport(path, set, rows); break;
        case TypeDocument: st = ReadDocumentImport(path, set, rows); break;
        case TypeDatabase: st = ReadDatabaseImport(path, set, rows); break;
        default: break;
    }
    if (st == LoadStatus::Ok) {
        try {
            FinishImportRows(set, rows, ImportLessonHours(), TipUch);
        } catch (const vb::RuntimeError& e) {
            // The finishing step fails in the form of the reader that called it.
            return fileType == TypeSpreadsheet || fileType == TypeDirector ? ClosingForm(e.number(), e.description())
                                                                           : GoingOnForm(e.number(), e.description());
        }
    }
    return st;
}

QString CutToTarget(const ImportColumn& column, QString value) {
    if (!column.field.isEmpty() && column.fieldType == 10 && value.size() > column.fieldSize)
        value.truncate(column.fieldSize);
    return value;
}

LoadStatus ClosingForm(int number, const QString& description) {
    ui::MsgBox(QStringLiteral("Произошла непредвиденная ошибка: ") + QString::number(number) + u' ' + description,
               ui::vbCritical);
    return LoadStatus::Closed;
}

LoadStatus GoingOnForm(int number, const QString& description) {
    ui::MsgBox(QStringLiteral("Непредвиденная ошибка, продолжение импорта невозможно. Ошибка: ") +
                   QString::number(number) + u' ' + description,
               ui::vbExclamation);
    return LoadStatus::WentOn;
}

int ImportLessonHours() {
    return int(vb::Val0(GetFieldValue(QStringLiteral("select * from rasp;"), QStringLiteral("mnj"))));
}

void FinishImportRows(const ImportSet& set, ImportList& rows, int lessonHours, int tipUch) {
    const int n = int(set.columns.size());
    if (set.kind == 0 && set.check1 && tipUch != 1) {
        // Decision 6: a missing or zero lesson length counts as the usual pair of academic hours.
        const int len = lessonHours <= 0 ? 2 : lessonHours;
        for (int m = 1; m < n - 1; ++m) {
            if (set.columns[m].field != u"CH") continue;
            for (ImportRow& r : rows) r.cells[m] = vb::NumText(vb::Val(r.cells[m]) / len);
        }
    }
    if (set.kind == 15) {
        const int pol = set.indexOfField(QStringLiteral("POL"));
        if (pol < 0) return;
        for (ImportRow& r : rows) {
            const QString v = r.cells[pol].toLower();
            const bool female = v == u"истина" || v == u"true" || v == u"да" || v == u"ж" || v.contains(u"жен");
            r.cells[pol] = female ? QStringLiteral("Ж") : QStringLiteral("М");
        }
    }
}

}  // namespace imp
