// The loading of import rows: the file type, text and CSV sources with their encoding and captions, the refusal of
// missing columns, the choice of reader and the finishing of the rows. Workbooks and documents are
// import_sources.cpp, databases import_databases.cpp.
#include "exchange/import_readers.h"

#include <QFile>
#include <QStringDecoder>
#include <array>
#include <cmath>
#include <deque>

#include "data/diskfull.h"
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

// Shares of the letters in Russian text, per ten thousand letters, а to я (ё with е).
constexpr double kLetterShare[32] = {801, 159, 454, 170, 298, 849, 94, 165, 735, 121, 349, 440, 321, 670, 1097, 281,
                                     473, 547, 626, 262, 26,  97,  48, 144, 73,  36,  4,   190, 174, 32,  64,   201};
// What a character that is no Russian letter counts, below the rarest letter.
constexpr double kNoLetterShare = 1;

// The captions of the set that the text holds, without regard to case.
int captionsIn(const QString& text, const QStringList& captions) {
    int n = 0;
    for (const QString& c : captions) n += c.size() >= 3 && text.contains(c, Qt::CaseInsensitive);
    return n;
}

// Reads a file line by line in its detected encoding without holding more than a chunk; lines end with
// LF or CR LF, and a last line without its end is still a line.
// The longest record that quoted line breaks may join, in characters.
constexpr qsizetype kMaxRecordChars = qsizetype(16) * 1024 * 1024;

// Whether a CSV record is inside a quoted field after the text fed so far, by the rules of
// Translation_line_in_words.
struct QuoteState {
    bool inQuotes = false;
    bool quoted = false;  // the current field began with a quote
    bool blank = true;    // the current field holds only blanks so far
    void feed(QStringView s) {
        for (qsizetype k = 0; k < s.size(); ++k) {
            const QChar c = s[k];
            if (inQuotes) {
                if (c != u'"') continue;
                if (k + 1 < s.size() && s[k + 1] == u'"')
                    ++k;
                else
                    inQuotes = false;
            } else if (c == u',' || c == u';') {
                quoted = false;
                blank = true;
            } else if (c == u'"' && !quoted && blank) {
                quoted = inQuotes = true;
            } else if (!c.isSpace()) {
                blank = false;
            }
        }
    }
};

class LineSource {
public:
    LoadStatus open(const QString& path, const QStringList& captions) {
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly)) return LoadStatus::OpenFailed;
        QByteArray sample = file_.read(kSampleBytes);
        const TextEncoding enc = DetectEncoding(sample, captions);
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

    // The next line; false at the end of the file, and from a NUL character on (nulFound()).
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
    // True when the file holds a NUL character: no text file does, and none may reach the database.
    bool nulFound() const { return nul_; }
    // True when a line grew past kMaxRecordChars without its end: reading stopped there, as for a NUL.
    bool lineTooLong() const { return long_; }
    // Why reading stopped early, Ok when it did not.
    LoadStatus stopped() const {
        return nul_ ? LoadStatus::NulBytes : long_ ? LoadStatus::LineTooLong : LoadStatus::Ok;
    }

private:
    void feed(const QByteArray& bytes) {
        const QString text = decoder_.decode(bytes);
        if (text.contains(QChar(0))) {
            // Reading ends here: what was read before stays, but the reader refuses the whole file.
            nul_ = eof_ = true;
            lines_.clear();
            pending_.clear();
            return;
        }
        pending_ += text;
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
        // A line that never ends (a file of another kind, or one whose line breaks were lost) would otherwise be
        // gathered whole into memory before anything could be said about it.
        if (pending_.size() > kMaxRecordChars) {
            long_ = eof_ = true;
            lines_.clear();
            pending_.clear();
        }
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
    bool nul_ = false;
    bool long_ = false;
};

QStringList captionsOf(const ImportSet& set) {
    QStringList out;
    for (const ImportColumn& c : set.columns) out << c.caption;
    return out;
}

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
        case LoadStatus::NulBytes:
            return QStringLiteral(
                "Файл повреждён: в нём есть нулевые байты, каких не бывает в текстовом файле. Импорт не выполнен. "
                "Сохраните файл заново как текст в UTF-8 или Windows-1251 и повторите импорт.");
        case LoadStatus::TooLarge:
            return QStringLiteral("Файл содержит больше 200 000 строк данных. Разделите его и повторите импорт.");
        case LoadStatus::LineTooLong:
            return QStringLiteral(
                "В файле есть строка длиннее 16 МБ текста (без перевода строки): такой строки не бывает в таблице "
                "для импорта. Импорт не выполнен. Проверьте, что выбран нужный файл и что строки в нём разделены.");
        default: return QString();
    }
}

double RussianScore(const QString& text) {
    static const auto logs = [] {
        std::array<double, 33> l{};
        for (int i = 0; i < 32; ++i) l[i] = std::log(kLetterShare[i] / 10000.0);
        l[32] = std::log(kNoLetterShare / 10000.0);
        return l;
    }();
    double score = 0;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (u < 0x80) continue;
        if (u >= 0x0410 && u <= 0x042F) u += 0x20;   // capitals count as their small letters
        if (u == 0x0401 || u == 0x0451) u = 0x0435;  // ё as е
        score += u >= 0x0430 && u <= 0x044F ? logs[u - 0x0430] : logs[32];
    }
    return score;
}

TextEncoding DetectEncoding(const QByteArray& sample, const QStringList& captions) {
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
    const QString a = cp1251.decode(sample);
    const QString b = koi8.decode(sample);
    // The header's known captions decide first; letter frequencies, whatever the letter case, otherwise.
    const int captionsA = captionsIn(a, captions), captionsB = captionsIn(b, captions);
    if (captionsA != captionsB) return captionsB > captionsA ? TextEncoding::Koi8R : TextEncoding::Windows1251;
    return RussianScore(b) > RussianScore(a) ? TextEncoding::Koi8R : TextEncoding::Windows1251;
}

int Translation_line_in_words(const QString& s, std::array<QString, 21>& words, bool* unclosed) {
    for (QString& w : words) w.clear();
    int pos = 0;
    QString field;
    bool inQuotes = false;  // inside a quoted field, where separators and line breaks are text
    bool quoted = false;    // the current field began with a quote
    const auto store = [&] {
        if (pos <= 20) words[pos] = field;
    };
    for (qsizetype k = 0; k < s.size(); ++k) {
        const QChar c = s.at(k);
        if (inQuotes) {
            if (c != u'"') {
                field += c;
            } else if (k + 1 < s.size() && s.at(k + 1) == u'"') {
                field += c;  // a doubled quote is one quote of the text
                ++k;
            } else {
                inQuotes = false;
            }
        } else if (c == u',' || c == u';') {
            store();
            ++pos;
            field.clear();
            quoted = false;
        } else if (c == u'"' && !quoted && field.trimmed().isEmpty()) {
            // A quote that opens a field (blanks before it do not count) makes the field quoted.
            field.clear();
            quoted = inQuotes = true;
        } else {
            field += c;  // a quote inside an unquoted field is an ordinary character
        }
    }
    store();
    if (unclosed) *unclosed = inQuotes;
    return pos;
}

LoadStatus ReadTextImport(const QString& path, const ImportSet& set, ImportList& rows) {
    rows.clear();
    LineSource src;
    const LoadStatus st = src.open(path, captionsOf(set));
    if (st != LoadStatus::Ok) return st;
    QString line;
    bool header = false;
    while (src.next(line)) {
        if (!line.isEmpty()) {
            header = true;
            break;
        }
    }
    if (src.stopped() != LoadStatus::Ok) return src.stopped();
    const int n = int(set.columns.size());
    const int target = header ? set.indexOf(line) : -1;
    QList<int> map(n, 0);
    if (target >= 0) map[target] = 1;
    if (RefuseMissingColumns(set, map, target >= 0) != LoadStatus::Ok) return LoadStatus::Refused;
    while (src.next(line)) {
        if (rows.size() >= kMaxImportRows) {
            rows.clear();
            return LoadStatus::TooLarge;
        }
        ImportRow r = emptyRow(n, QStringLiteral(" "));
        if (!line.isEmpty()) r.cells[target] = line;
        rows.append(std::move(r));
    }
    if (src.stopped() != LoadStatus::Ok) {
        rows.clear();
        return src.stopped();
    }
    return LoadStatus::Ok;
}

LoadStatus ReadCsvImport(const QString& path, const ImportSet& set, ImportList& rows) {
    rows.clear();
    LineSource src;
    const LoadStatus st = src.open(path, captionsOf(set));
    if (st != LoadStatus::Ok) return st;
    std::array<QString, 21> words;
    // Splits the record that begins with `line`; a quoted field that holds a line break goes on in the
    // next lines of the file, which join the record (a comment mark there is text). Only the lines joined
    // are scanned for the quote's end, so a stray quote costs one pass over the rest of the file, which
    // then becomes one record, as in a spreadsheet program. A record still open at kMaxRecordChars refuses the
    // file there, as one line that long does: no table to import holds such a field.
    bool tooLong = false;
    const auto split = [&](QString& line) {
        QuoteState q;
        q.feed(line);
        QString more;
        while (q.inQuotes && line.size() < kMaxRecordChars && src.next(more)) {
            line += u'\n';
            line += more;
            q.feed(u"\n");
            q.feed(more);
        }
        tooLong = q.inQuotes && line.size() >= kMaxRecordChars;
        return Translation_line_in_words(line, words);
    };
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
    const int wordCount = split(line);
    if (tooLong) return LoadStatus::LineTooLong;
    for (int p = 0; p <= wordCount && p <= 20; ++p) {
        const QString field = words[p].trimmed();
        for (int i = 0; i < n; ++i)
            if (set.columns[i].caption == field) map[i] = p + 1;
    }
    if (src.stopped() != LoadStatus::Ok) return src.stopped();
    if (RefuseMissingColumns(set, map, header && map.count(0) < n) != LoadStatus::Ok) return LoadStatus::Refused;
    while (src.next(line)) {
        if (line.startsWith(u'#')) continue;
        if (line.isEmpty() && !src.atEnd()) continue;
        if (rows.size() >= kMaxImportRows) {
            rows.clear();
            return LoadStatus::TooLarge;
        }
        split(line);
        if (tooLong) {
            rows.clear();
            return LoadStatus::LineTooLong;
        }
        ImportRow r = emptyRow(n, QString());
        for (int i = 0; i < n; ++i) {
            if (map[i] == 0) continue;
            r.cells[i] = words[map[i] - 1];
        }
        rows.append(std::move(r));
    }
    if (src.stopped() != LoadStatus::Ok) {
        rows.clear();
        return src.stopped();
    }
    return LoadStatus::Ok;
}

QStringList MissingRequiredColumns(const ImportSet& set, const QList<int>& map, int selfFilled) {
    QStringList missing;
    for (int i = 0; i < set.columns.size(); ++i)
        if (set.columns[i].check >= 1 && i != selfFilled && map.value(i) == 0) missing << set.columns[i].caption;
    return missing;
}

LoadStatus RefuseMissingColumns(const ImportSet& set, const QList<int>& map, bool headerFound, int selfFilled) {
    const QStringList missing = MissingRequiredColumns(set, map, selfFilled);
    if (missing.isEmpty()) return LoadStatus::Ok;
    const QString names = u'"' + missing.join(QStringLiteral("\", \"")) + u'"';
    QString text;
    if (!headerFound)
        text = QStringLiteral(
            "В файле не найдена строка заголовков: ни один заголовок не совпадает с названием "
            "столбца импорта. ");
    text += (missing.size() == 1 ? QStringLiteral("В файле нет обязательного столбца: ")
                                 : QStringLiteral("В файле нет обязательных столбцов: ")) +
            names + QStringLiteral(". Импорт не выполнен.");
    ui::MsgBox(text, ui::vbExclamation);
    return LoadStatus::Refused;
}

LoadStatus ReaderFailure(const vb::RuntimeError& e, bool closing) {
    if (dynamic_cast<const FileRefusal*>(&e)) {
        ui::MsgBox(e.description(), ui::vbExclamation);
        return LoadStatus::Refused;
    }
    return closing ? ClosingForm(e.number(), e.description()) : GoingOnForm(e.number(), e.description());
}

LoadStatus LoadImportFile(const QString& path, int fileType, const ImportSet& set, ImportList& rows) {
    rows.clear();
    // A file of another type than the one chosen is named for what it is before any reader tries it.
    if (const QString mismatch = TypeMismatchMessage(path, fileType); !mismatch.isEmpty()) {
        ui::MsgBox(mismatch, ui::vbExclamation);
        return LoadStatus::Refused;
    }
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
    // A text longer than its column would not be stored at all: it goes in cut, and the passes say how many did.
    CutToTargets(set, rows);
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

void CutToTargets(const ImportSet& set, ImportList& rows) {
    for (int i = 0; i < set.columns.size(); ++i) {
        const ImportColumn& c = set.columns[i];
        if (c.field.isEmpty() || c.fieldType != 10 || c.fieldSize <= 0) continue;
        for (ImportRow& row : rows) {
            if (i >= row.cells.size() || row.cells[i].size() <= c.fieldSize) continue;
            row.uncut.insert(i, row.cells[i]);
            row.cells[i].truncate(c.fieldSize);
        }
    }
}

LoadStatus ClosingForm(int number, const QString& description) {
    ui::MsgBox(CaughtErrorText(
                   {number, description}, QStringLiteral("Импорт не выполнен."),
                   QStringLiteral("Произошла непредвиденная ошибка: ") + QString::number(number) + u' ' + description),
               ui::vbCritical);
    return LoadStatus::Closed;
}

LoadStatus GoingOnForm(int number, const QString& description) {
    ui::MsgBox(CaughtErrorText({number, description}, QStringLiteral("Импорт не выполнен."),
                               QStringLiteral("Непредвиденная ошибка, продолжение импорта невозможно. Ошибка: ") +
                                   QString::number(number) + u' ' + description),
               ui::vbExclamation);
    return LoadStatus::WentOn;
}

int ImportLessonHours() {
    return int(vb::Val0(GetFieldValue(QStringLiteral("select * from rasp;"), QStringLiteral("mnj"))));
}

void FinishImportRows(const ImportSet& set, ImportList& rows, int lessonHours, int tipUch) {
    const int n = int(set.columns.size());
    if (set.kind == BookWorkload && set.check1 && tipUch != 1) {
        // Decision 6: a missing or zero lesson length counts as the usual pair of academic hours.
        const int len = lessonHours <= 0 ? 2 : lessonHours;
        for (int m = 1; m < n - 1; ++m) {
            if (set.columns[m].field != u"CH") continue;
            for (ImportRow& r : rows) r.cells[m] = vb::NumText(vb::Val(r.cells[m]) / len);
        }
    }
    if (set.kind == BookStudents) {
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
