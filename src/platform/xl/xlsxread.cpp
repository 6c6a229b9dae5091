// Reading .xlsx workbooks (templates and saved prints): the zip through libzip, the XML
// parts through QXmlStreamReader.
#include <zip.h>

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <cmath>

#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "workbook.h"
#include "xllibraries.h"
#include "xlsxio.h"

namespace xl {

namespace {

using Xml = QXmlStreamReader;

// One part of the package read as it is unpacked: a sheet of a million rows is never held whole in memory.
class ZipPartDevice : public QIODevice {
public:
    // The part is read up to `limit` bytes unpacked, whatever size its entry declares: a part that declares a few
    // bytes and unpacks to gigabytes stops at the limit (tooLarge()).
    ZipPartDevice(zip_file_t* f, qint64 limit) : file_(f), limit_(limit) { open(QIODevice::ReadOnly); }
    // Closes the entry even when an exception from Reader::fail unwinds through readSheet, which
    // holds the device as a local.
    ~ZipPartDevice() override { finish(); }
    // Tells QIODevice that there is no position to seek to and no size to ask for: the part can be
    // read once, front to back.
    bool isSequential() const override { return true; }
    // False when the part was damaged (a read failed or its check sum did not match).
    bool finish() {
        // May be called repeatedly: the first call closes the handle and keeps the outcome, later
        // ones (the destructor's among them) just return it.
        if (file_) {
            // zip_fclose stands on the left of || so that it runs even when damaged_ is already
            // set; otherwise the handle would leak.
            damaged_ = zip_fclose(file_) != 0 || damaged_;
            file_ = nullptr;
        }
        return !damaged_;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Once the limit is passed the device stays in error, so the XML reader gets no more text.
        if (!file_ || tooLarge_) return -1;
        const zip_int64_t k = zip_fread(file_, data, zip_uint64_t(maxSize));
        if (k < 0) damaged_ = true;
        // The running total must exceed the limit, so a part of exactly limit_ bytes passes. With
        // a limit of 100 and two reads of 60, the second brings the total to 120 and its block is
        // withheld.
        if (k > 0 && (unpacked_ += k) > limit_) {
            tooLarge_ = true;
            return -1;
        }
        return k < 0 ? -1 : qint64(k);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

public:
    bool tooLarge() const { return tooLarge_; }

private:
    zip_file_t* file_;
    qint64 limit_;
    qint64 unpacked_ = 0;
    bool tooLarge_ = false;
    bool damaged_ = false;
};

// Compares the local name, without its prefix, so "id" finds "r:id" as well. A missing attribute
// and an empty one both give an empty string; where the difference matters, hasAttr tells them
// apart.
QString attr(const Xml& x, QLatin1StringView name) {
    for (const auto& a : x.attributes())
        if (a.name() == name) return a.value().toString();
    return {};
}

bool hasAttr(const Xml& x, QLatin1StringView name) {
    for (const auto& a : x.attributes())
        if (a.name() == name) return true;
    return false;
}

// A truth attribute: present and not "0"/"false" (default when missing as given).
bool boolAttr(const Xml& x, QLatin1StringView name, bool missing = false) {
    // The default stands in only when the attribute is absent. Present but empty counts as true,
    // since the test below looks for the two false spellings and nothing else.
    if (!hasAttr(x, name)) return missing;
    const QString v = attr(x, name);
    return !(v == QLatin1String("0") || v == QLatin1String("false"));
}

// Takes the last six hex digits, dropping the alpha in front, and swaps red and blue: "FFC0504D"
// has red C0, green 50 and blue 4D, and gives 0x4D50C0. Text that is not hex, or is empty, gives
// the automatic colour.
int32_t argbToBgr(const QString& argb) {
    bool ok = false;
    const uint32_t v = argb.right(6).toUInt(&ok, 16);
    if (!ok) return kAutoColor;
    return int32_t(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

// Moves the three channels towards black for a negative tint and towards white for a positive one:
// 128 with -0.25 becomes 96, 100 with 0.4 becomes 100 + 155 * 0.4 = 162. A negative colour value
// is no mix of channels and is returned unchanged.
int32_t applyTint(int32_t bgr, double tint) {
    if (bgr < 0 || tint == 0) return bgr;
    auto ch = [tint](int c) {
        const double v = tint < 0 ? c * (1 + tint) : c + (255 - c) * tint;
        // A tint outside -1..1 would push a channel past one byte and spill into its neighbour
        // when the three are joined again.
        return std::clamp(int(std::lround(v)), 0, 255);
    };
    return ch(bgr & 0xFF) | ch((bgr >> 8) & 0xFF) << 8 | ch((bgr >> 16) & 0xFF) << 16;
}

// The parts of "&Lleft&Ccentre&Rright".
void splitHeader(const QString& s, QString& l, QString& c, QString& r) {
    // Text before the first marker belongs to the centre. The pieces are appended to the strings
    // passed in, which are not cleared here.
    QString* cur = &c;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            // Only L, C and R switch the section and are dropped from the text. Other codes, such
            // as "&P", fall through to the append below and keep their ampersand.
            const QChar k = s[i + 1];
            if (k == u'L') {
                cur = &l, ++i;
                continue;
            }
            if (k == u'C') {
                cur = &c, ++i;
                continue;
            }
            if (k == u'R') {
                cur = &r, ++i;
                continue;
            }
        }
        cur->append(s[i]);
    }
}

// A missing attribute arrives as an empty string and, like an unknown name, ends as general
// alignment.
int hAlignOf(const QString& v) {
    if (v == QLatin1String("left")) return xlLeft;
    if (v == QLatin1String("center")) return xlCenter;
    if (v == QLatin1String("right")) return xlRight;
    if (v == QLatin1String("fill")) return xlFill;
    if (v == QLatin1String("justify")) return xlJustify;
    if (v == QLatin1String("centerContinuous")) return xlCenterAcrossSelection;
    if (v == QLatin1String("distributed")) return xlDistributed;
    return xlGeneral;
}

// Bottom is the answer for a missing or unknown name, as it is the file format's default.
int vAlignOf(const QString& v) {
    if (v == QLatin1String("top")) return xlTop;
    if (v == QLatin1String("center")) return xlCenter;
    if (v == QLatin1String("justify")) return xlJustify;
    if (v == QLatin1String("distributed")) return xlDistributed;
    return xlBottom;
}

// The result is the name's position in the list, so the order of the names is part of the
// contract: "solid" is 1, "gray125" is 17. Reordering them would change the meaning of the
// patterns already kept in styles.
uint8_t patternOf(const QString& v) {
    static const char* names[] = {"none",           "solid",           "mediumGray",    "darkGray",  "lightGray",
                                  "darkHorizontal", "darkVertical",    "darkDown",      "darkUp",    "darkGrid",
                                  "darkTrellis",    "lightHorizontal", "lightVertical", "lightDown", "lightUp",
                                  "lightGrid",      "lightTrellis",    "gray125",       "gray0625"};
    // The bound must match the number of names above. An unknown or missing name gives 0, the same
    // as "none".
    for (uint8_t i = 0; i < 19; ++i)
        if (v == QLatin1String(names[i])) return i;
    return 0;
}

// An empty value means single, because an underline element without a "val" attribute stands for a
// single line. "none" and unknown names give 0.
uint8_t underlineOf(const QString& v) {
    if (v.isEmpty() || v == QLatin1String("single")) return 1;
    if (v == QLatin1String("double")) return 2;
    if (v == QLatin1String("singleAccounting")) return 3;
    if (v == QLatin1String("doubleAccounting")) return 4;
    return 0;
}

// Number formats the file format knows by number alone.
QString builtinFormat(int id) {
    // Built once, at the first call. The "?\?" spelling keeps two question marks and the character
    // after them from being read as a trigraph; the string itself holds plain question marks.
    static const QHash<int, QString> f = {
        {0, QStringLiteral("General")},
        {1, QStringLiteral("0")},
        {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")},
        {5, QStringLiteral("($#,##0_);($#,##0)")},
        {6, QStringLiteral("($#,##0_);[Red]($#,##0)")},
        {7, QStringLiteral("($#,##0.00_);($#,##0.00)")},
        {8, QStringLiteral("($#,##0.00_);[Red]($#,##0.00)")},
        {9, QStringLiteral("0%")},
        {10, QStringLiteral("0.00%")},
        {11, QStringLiteral("0.00E+00")},
        {12, QStringLiteral("# ?/?")},
        {13, QStringLiteral("# ?\?/?\?")},
        {14, QStringLiteral("m/d/yy")},
        {15, QStringLiteral("d-mmm-yy")},
        {16, QStringLiteral("d-mmm")},
        {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")},
        {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")},
        {22, QStringLiteral("m/d/yy h:mm")},
        {37, QStringLiteral("(#,##0_);(#,##0)")},
        {38, QStringLiteral("(#,##0_);[Red](#,##0)")},
        {39, QStringLiteral("(#,##0.00_);(#,##0.00)")},
        {40, QStringLiteral("(#,##0.00_);[Red](#,##0.00)")},
        {41, QStringLiteral("_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)")},
        {42, QStringLiteral("_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)")},
        {43, QStringLiteral("_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)")},
        {44, QStringLiteral("_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"?\?_);_(@_)")},
        {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")},
        {47, QStringLiteral("mm:ss.0")},
        {48, QStringLiteral("##0.0E+0")},
        {49, QStringLiteral("@")},
    };
    // Numbers without an entry, such as 23 to 36, fall back to the general format. Formats the
    // file defines itself are looked up before this function is asked, see readStyles.
    return f.value(id, QStringLiteral("General"));
}

// A width as the file keeps it (characters plus the cell padding, to 1/256) to the width
// in characters a spreadsheet shows, for the usual 7-pixel digit.
double shownWidth(double fileWidth) {
    // Worked example: 9.140625 in the file is 2340/256; adding trunc(18.28) = 18 gives 2358/256,
    // times 7 is 64.47, so 64 pixels. Less 5 pixels of padding that leaves 59, and 59 / 7 rounds
    // to 8.43 characters.
    constexpr int digit = 7;
    // A missing width attribute reaches this point as 0 and stays 0.
    if (fileWidth <= 0) return 0;
    const double pixels = std::trunc((256 * fileWidth + std::trunc(128.0 / digit)) / 256 * digit);
    if (pixels <= 5) return std::trunc(pixels / (digit + 5) * 100 + 0.5) / 100;
    return std::trunc((pixels - 5) / digit * 100 + 0.5) / 100;
}

// "B12" -> (12, 2).
bool cellRef(const QString& ref, int& row, int& col) {
    // Column letters are digits in base 26 with A as 1 and no zero: "AB" is 1 * 26 + 2 = 28. The
    // loop stops at the first character that is not a letter, and the rest must be a whole number.
    int c = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter()) c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1), ++i;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // A reference without letters, without a row number or beyond the sheet is refused. The
    // outputs are written after this check, so on failure the caller's values are untouched.
    if (!ok || c < 1 || r < 1 || c > kMaxCols || r > kMaxRows) return false;
    row = r, col = c;
    return true;
}

// Text as stored: characters XML cannot carry (a carriage return among them) are written "_xHHHH_", and an
// underscore that would start such a form as "_x005F_".
QString unescapeText(const QString& s) {
    // Most text has no such form, and is returned without being rebuilt.
    if (!s.contains(QLatin1String("_x"))) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The form takes seven characters, so the closing underscore at i + 6 must still lie
        // inside the text. Skipping six and the loop's own step resume just after it:
        // "_x005F_x000D_" becomes "_" followed by the plain text "x000D_", not a carriage return.
        if (s.at(i) == u'_' && i + 6 < s.size() && s.at(i + 1) == u'x' && s.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            // Four characters that are not a hex number leave the underscore as ordinary text, and
            // scanning goes on with the next character.
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s.at(i);
    }
    return out;
}

// One object reads one file, through one call of run(). The parts are read in an order in which
// each leaves what later ones need: kinds_ names the parts, theme_ serves the colours of styles,
// and strings_ and xfIds_ serve the cells. Errors leave through fail(); by then the workbook may
// be partly filled, and nothing here undoes that.
class Reader {
public:
    // The workbook is held by reference and must outlive the reader; the path and the limits are
    // copied.
    Reader(Workbook& wb, const QString& path, const ReadLimits& limits) : wb_(wb), path_(path), limits_(limits) {}
    ~Reader() {
        // Runs on failure as well, since run() throws from a fully constructed object. The pointer
        // is null when the archive did not open.
        if (zip_) zip_close(zip_);
    }

    // The order of the steps matters: relationships first, since they name the other parts, then
    // the theme before the styles that refer to its colours, and the shared strings and styles
    // before the sheets, which hold just indexes into both.
    void run() {
        int err = 0;
        const QByteArray file = QFile::encodeName(path_);
        zip_ = zip_open(file.constData(), ZIP_RDONLY, &err);
        // A missing file and a file that is no zip package end here with the same message.
        if (!zip_) fail(QStringLiteral("это не книга .xlsx"));
        const QString wbPath = QStringLiteral("xl/workbook.xml");
        const QHash<QString, QString> rels = readRels(QStringLiteral("xl/_rels/workbook.xml.rels"));
        QHash<QString, QString> typed;  // relationship kind -> part
        // Turns the id-to-kind table filled by readRels into kind-to-part, joined over the
        // relationship id. The next three lines use it and fall back to the usual part name when
        // the workbook has no relationship of that kind.
        for (auto it = kinds_.cbegin(); it != kinds_.cend(); ++it) typed.insert(it.value(), rels.value(it.key()));
        readTheme(typed.value(QStringLiteral("theme"), QStringLiteral("xl/theme/theme1.xml")));
        readSharedStrings(typed.value(QStringLiteral("sharedStrings"), QStringLiteral("xl/sharedStrings.xml")));
        readStyles(typed.value(QStringLiteral("styles"), QStringLiteral("xl/styles.xml")));
        // The one part that must exist. It gets the relationships as well, because a sheet is
        // named there by relationship id and not by path.
        readWorkbook(wbPath, rels);
    }

private:
    // Throws, so code after a call may rely on the tested condition, as the zip_ pointer does
    // after zip_open.
    [[noreturn]] void fail(const QString& why) {
        throw vb::RuntimeError(1004, QStringLiteral("Не удаётся прочитать книгу \"%1\": %2").arg(path_, why));
    }

    // An optional part that is missing gives empty data, which the callers for theme, strings and
    // styles take as "keep the defaults". A part that exists but is too large or damaged is an
    // error even when it is optional.
    QByteArray part(const QString& name, bool required) {
        QByteArray data;
        QString why;
        switch (ReadZipPart(zip_, name, limits_.maxPartBytes, data, why)) {
            case PartRead::Ok: return data;
            case PartRead::Missing:
                if (required) fail(QStringLiteral("нет части %1").arg(name));
                return {};
            case PartRead::Failed: fail(why);
        }
        return {};
    }

    // To be called after the reading loop: atEnd() turns true at an error too, so without this
    // check a part cut off in the middle would pass for a shorter one.
    void checkXml(const Xml& x, const QString& name) {
        if (x.hasError()) fail(QStringLiteral("часть %1 повреждена (%2)").arg(name, x.errorString()));
    }

    // Relationship id -> part path inside the package; remembers the kinds of the targets.
    QHash<QString, QString> readRels(const QString& name) {
        QHash<QString, QString> out;
        const QByteArray data = part(name, false);
        Xml x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
                // An external target is an address outside the file, not a part name, and would be
                // wrongly resolved as one.
                if (attr(x, QLatin1String("TargetMode")) == QLatin1String("External")) continue;
                const QString target = insidePackage(attr(x, QLatin1String("Target")));
                const QString id = attr(x, QLatin1String("Id"));
                out.insert(id, target);
                // Keeps the last segment of the type address: one ending in
                // "/relationships/styles" is stored as "styles", the key run() looks up.
                kinds_.insert(id, attr(x, QLatin1String("Type")).section(u'/', -1));
            }
        }
        checkXml(x, name);
        return out;
    }

    // A target that climbs out of the package is refused rather than looked up.
    QString insidePackage(const QString& target) {
        // The relationships belong to xl/workbook.xml, so targets are relative to "xl/":
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
        const QString name = PackagePartName(QStringLiteral("xl/"), target);
        if (name.isEmpty()) fail(QStringLiteral("ссылка \"%1\" ведёт за пределы книги").arg(target));
        return name;
    }

    // Fills the twelve theme colours with defaults, then overwrites those the file gives. An entry
    // the file lacks keeps its default, so theme_ has twelve entries afterwards whatever the part
    // holds.
    void readTheme(const QString& name) {
        // Office's own colours stand in when the file has no theme.
        theme_ = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
                  0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080};
        // The defaults above are written as red-green-blue and go through the same conversion as
        // colours from the file: 0x1F497D ends as 0x7D491F.
        for (auto& c : theme_) c = argbToBgr(QString::number(c, 16).rightJustified(6, u'0'));
        const QByteArray data = part(name, false);
        if (data.isEmpty()) return;
        Xml x(data);
        // The position here is the number a "theme" attribute uses: light comes before dark in
        // both pairs, so 0 is the background and 1 the text colour. This must stay in step with
        // the defaults above and with the test for theme "1" in readStyles.
        static const char* order[] = {"lt1",     "dk1",     "lt2",     "dk2",     "accent1", "accent2",
                                      "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
        int current = -1;
        bool inScheme = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("clrScheme")) inScheme = true;
                if (!inScheme) continue;
                // Remembers the slot whose element was opened last; the colour itself comes in a
                // child element, read on a later turn of the loop.
                for (int i = 0; i < 12; ++i)
                    if (x.name() == QLatin1String(order[i])) current = i;
                if (current >= 0 && x.name() == QLatin1String("srgbClr"))
                    theme_[current] = argbToBgr(attr(x, QLatin1String("val")));
                // A system colour is given by name; "lastClr" holds the actual value it had when
                // the file was saved.
                if (current >= 0 && x.name() == QLatin1String("sysClr") && hasAttr(x, QLatin1String("lastClr")))
                    theme_[current] = argbToBgr(attr(x, QLatin1String("lastClr")));
            } else if (x.isEndElement() && x.name() == QLatin1String("clrScheme")) {
                // The loop must stop here: colours further on in the theme would still find
                // `current` at the last slot and overwrite it.
                break;
            }
        }
    }

    // Resolves a colour element of the styles part, the first form found winning: automatic,
    // direct, palette index, theme index. It needs theme_ to be filled already.
    int32_t color(const Xml& x) {
        if (boolAttr(x, QLatin1String("auto"))) return kAutoColor;
        if (hasAttr(x, QLatin1String("rgb"))) return argbToBgr(attr(x, QLatin1String("rgb")));
        if (hasAttr(x, QLatin1String("indexed"))) {
            // Indexes 0 to 7 repeat 8 to 15, and PaletteColor counts from 1: both 0 and 8 give
            // entry 1, 7 and 15 give entry 8, and 63 gives entry 56.
            const int i = attr(x, QLatin1String("indexed")).toInt();
            if (i < 8) return PaletteColor(i + 1);
            if (i <= 63) return PaletteColor(i - 7);
            return kAutoColor;  // the system's foreground and background
        }
        if (hasAttr(x, QLatin1String("theme"))) {
            const int t = attr(x, QLatin1String("theme")).toInt();
            // A theme number outside the twelve entries falls back to the automatic colour instead
            // of reading past the list.
            if (t < 0 || t >= int(theme_.size())) return kAutoColor;
            return applyTint(theme_[t], attr(x, QLatin1String("tint")).toDouble());
        }
        return kAutoColor;
    }

    // Collects the strings in file order, since cells refer to them by position. The text of an
    // item may be split over several formatted runs; their pieces are joined and the run formats
    // are dropped.
    void readSharedStrings(const QString& name) {
        const QByteArray data = part(name, false);
        if (data.isEmpty()) return;
        Xml x(data);
        QString cur;
        bool inSi = false;
        // Counts open phonetic elements. Their text is a reading aid beside the string and must
        // not be mixed into it.
        int phonetic = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("si")) {
                    inSi = true;
                    cur.clear();
                } else if (x.name() == QLatin1String("rPh")) {
                    ++phonetic;
                } else if (inSi && !phonetic && x.name() == QLatin1String("t")) {
                    // Moves the reader past the closing tag of "t", so the loop does not meet that
                    // tag.
                    cur += x.readElementText();
                }
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("si")) {
                    // An empty item is stored too: leaving it out would shift the index of the
                    // strings after it.
                    strings_.push_back(unescapeText(cur));
                    inSi = false;
                } else if (x.name() == QLatin1String("rPh")) {
                    --phonetic;
                }
            }
        }
        checkXml(x, name);
    }

    // Reads one edge and leaves the reader on its closing tag, as the loop over the edges in
    // readStyles expects.
    void readBorderLine(Xml& x, BorderLine& line) {
        line.kind = BorderKindFromName(attr(x, QLatin1String("style")));
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("color")) line.color = color(x);
            x.skipCurrentElement();
        }
        // An edge without a line style is no line: any colour it named is dropped and it becomes
        // equal to an unset edge.
        if (!line.kind) line = BorderLine{};
    }

    // Gathers fonts, fills, borders and number formats into lists, then joins them into one Style
    // per "xf" entry of cellXfs, which refers to them by position. This works in one pass because
    // the file format puts cellXfs after the lists it refers to.
    void readStyles(const QString& name) {
        struct Font {
            QString name = QStringLiteral("Calibri");
            double size = 11;
            bool b = false, i = false, strike = false;
            uint8_t u = 0;
            int32_t color = kAutoColor;
        };
        struct Fill {
            uint8_t pattern = 0;
            int32_t fg = kAutoColor, bg = kAutoColor;
        };
        struct Border {
            BorderLine left, right, top, bottom, diagonal;
            bool up = false, down = false;
        };
        std::vector<Font> fonts;
        std::vector<Fill> fills;
        std::vector<Border> borders;
        QHash<int, QString> numFmts;
        std::vector<Style> xfs;

        // Returning early leaves xfIds_ empty, and xf() then answers 0 for any index.
        const QByteArray data = part(name, false);
        if (data.isEmpty()) return;  // no styles: every cell has the default one
        Xml x(data);
        // The collection being read, empty between collections. The branches below read their
        // elements through to the closing tag, so nested end tags do not reach the test that
        // clears it.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement()) {
                if (x.name() == section) section.clear();
                continue;
            }
            if (!x.isStartElement()) continue;
            const auto n = x.name();
            if (n == QLatin1String("numFmts") || n == QLatin1String("fonts") || n == QLatin1String("fills") ||
                n == QLatin1String("borders") || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs") ||
                n == QLatin1String("dxfs") || n == QLatin1String("cellStyles") || n == QLatin1String("colors") ||
                n == QLatin1String("extLst") || n == QLatin1String("tableStyles")) {
                section = n.toString();
                // The other collections are skipped whole. Some hold font, fill, border or xf
                // elements of their own, and letting these join the lists would shift the
                // positions the cell formats refer to.
                if (section != QLatin1String("numFmts") && section != QLatin1String("fonts") &&
                    section != QLatin1String("fills") && section != QLatin1String("borders") &&
                    section != QLatin1String("cellXfs")) {
                    x.skipCurrentElement();
                    section.clear();
                }
                continue;
            }
            if (section == QLatin1String("numFmts") && n == QLatin1String("numFmt")) {
                numFmts.insert(attr(x, QLatin1String("numFmtId")).toInt(), attr(x, QLatin1String("formatCode")));
                x.skipCurrentElement();
            } else if (section == QLatin1String("fonts") && n == QLatin1String("font")) {
                Font f;
                while (x.readNextStartElement()) {
                    const auto k = x.name();
                    const QString val = attr(x, QLatin1String("val"));
                    // An element without "val", such as a bare "b", means the property is on,
                    // hence the default of true; val="0" turns it off.
                    if (k == QLatin1String("b"))
                        f.b = boolAttr(x, QLatin1String("val"), true);
                    else if (k == QLatin1String("i"))
                        f.i = boolAttr(x, QLatin1String("val"), true);
                    else if (k == QLatin1String("strike"))
                        f.strike = boolAttr(x, QLatin1String("val"), true);
                    else if (k == QLatin1String("u"))
                        f.u = underlineOf(val);
                    else if (k == QLatin1String("sz"))
                        f.size = val.toDouble();
                    else if (k == QLatin1String("name") || k == QLatin1String("rFont"))
                        f.name = val;
                    else if (k == QLatin1String("color")) {
                        // The theme's text colour without a tint is the plain automatic colour,
                        // which is how writers mark a font that has no colour of its own.
                        const bool text = attr(x, QLatin1String("theme")) == QLatin1String("1") &&
                                          attr(x, QLatin1String("tint")).toDouble() == 0;
                        // A text colour with a tint still goes through color(), since it is then a
                        // real shade and not the automatic colour.
                        f.color = text ? kAutoColor : color(x);
                    }
                    x.skipCurrentElement();
                }
                fonts.push_back(f);
            } else if (section == QLatin1String("fills") && n == QLatin1String("fill")) {
                Fill f;
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("patternFill")) {
                        // Only pattern fills are taken. Another kind, such as a gradient, is
                        // skipped and leaves pattern 0, no fill.
                        f.pattern = patternOf(attr(x, QLatin1String("patternType")));
                        // This inner loop ends on the closing tag of patternFill, so no
                        // skipCurrentElement is needed after it; a second skip would swallow the
                        // fill's own end.
                        while (x.readNextStartElement()) {
                            if (x.name() == QLatin1String("fgColor")) f.fg = color(x);
                            if (x.name() == QLatin1String("bgColor")) f.bg = color(x);
                            x.skipCurrentElement();
                        }
                    } else {
                        x.skipCurrentElement();
                    }
                }
                fills.push_back(f);
            } else if (section == QLatin1String("borders") && n == QLatin1String("border")) {
                Border b;
                // The diagonal directions are attributes of the border itself and must be read
                // before the loop below moves the reader on to the children.
                b.up = boolAttr(x, QLatin1String("diagonalUp"));
                b.down = boolAttr(x, QLatin1String("diagonalDown"));
                while (x.readNextStartElement()) {
                    const auto k = x.name();
                    if (k == QLatin1String("left") || k == QLatin1String("start"))
                        readBorderLine(x, b.left);
                    else if (k == QLatin1String("right") || k == QLatin1String("end"))
                        readBorderLine(x, b.right);
                    else if (k == QLatin1String("top"))
                        readBorderLine(x, b.top);
                    else if (k == QLatin1String("bottom"))
                        readBorderLine(x, b.bottom);
                    else if (k == QLatin1String("diagonal"))
                        readBorderLine(x, b.diagonal);
                    else
                        x.skipCurrentElement();
                }
                borders.push_back(b);
            } else if (section == QLatin1String("cellXfs") && n == QLatin1String("xf")) {
                Style s;
                // A missing id reads as 0 and so picks the first entry of its list. An id outside
                // the list is ignored and that side of the Style keeps its own defaults.
                const int fontId = attr(x, QLatin1String("fontId")).toInt();
                const int fillId = attr(x, QLatin1String("fillId")).toInt();
                const int borderId = attr(x, QLatin1String("borderId")).toInt();
                const int numFmtId = attr(x, QLatin1String("numFmtId")).toInt();
                if (fontId >= 0 && fontId < int(fonts.size())) {
                    const Font& f = fonts[fontId];
                    s.fontName = f.name, s.fontSize = f.size, s.bold = f.b, s.italic = f.i, s.strike = f.strike;
                    s.underline = f.u, s.fontColor = f.color;
                }
                if (fillId >= 0 && fillId < int(fills.size())) {
                    const Fill& f = fills[fillId];
                    s.pattern = f.pattern;
                    // Colours of a fill without a pattern are not visible and are left at the
                    // defaults.
                    if (f.pattern) s.fgColor = f.fg, s.bgColor = f.bg;
                }
                if (borderId >= 0 && borderId < int(borders.size())) {
                    const Border& b = borders[borderId];
                    s.left = b.left, s.right = b.right, s.top = b.top, s.bottom = b.bottom;
                    // A diagonal needs both a line style and at least one direction; with either
                    // missing there is nothing to draw.
                    if ((b.up || b.down) && b.diagonal.kind) {
                        s.diagonal = b.diagonal;
                        s.diagonalUp = b.up;
                        s.diagonalDown = b.down;
                    }
                }
                // A format the file defines under a number wins over the built-in one of the same
                // number.
                s.numberFormat = numFmts.contains(numFmtId) ? numFmts.value(numFmtId) : builtinFormat(numFmtId);
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("alignment")) {
                        s.hAlign = int16_t(hAlignOf(attr(x, QLatin1String("horizontal"))));
                        s.vAlign = int16_t(vAlignOf(attr(x, QLatin1String("vertical"))));
                        s.wrap = boolAttr(x, QLatin1String("wrapText"));
                        s.shrink = boolAttr(x, QLatin1String("shrinkToFit"));
                        const int rot = attr(x, QLatin1String("textRotation")).toInt();
                        // The file counts 0 to 90 upwards and 91 to 180 downwards; here downward
                        // angles become negative: 135 gives 90 - 135 = -45 and 180 gives -90. The
                        // value 255 marks stacked letters, not an angle, and is passed through.
                        s.rotation = int16_t(rot == 255 ? 255 : rot > 90 ? 90 - rot : rot);
                        // Clamped before the cast, as a larger number would wrap around in eight
                        // bits.
                        s.indent = uint8_t(std::clamp(attr(x, QLatin1String("indent")).toInt(), 0, 250));
                    }
                    x.skipCurrentElement();
                }
                xfs.push_back(s);
            }
        }
        checkXml(x, name);
        // The first cell format is the workbook's plain look.
        wb_.styles().reset(xfs.empty() ? Style{} : xfs.front());
        // Translates the file's format indexes into the workbook's own style ids. It must follow
        // the reset above, since ids interned earlier would belong to the old table.
        xfIds_.clear();
        for (const Style& s : xfs) xfIds_.push_back(wb_.styles().intern(s));
    }

    // An index outside the table, or a cell with no style at all, falls back to id 0, which
    // readCell treats as having no format of its own.
    uint32_t xf(int index) const { return index >= 0 && index < int(xfIds_.size()) ? xfIds_[index] : 0; }

    // First collects the sheet names and print titles from the whole part, then reads the sheets
    // in file order. Titles come last because they refer to sheets by position.
    void readWorkbook(const QString& name, const QHash<QString, QString>& rels) {
        const QByteArray data = part(name, true);
        Xml x(data);
        struct SheetRef {
            QString name, part;
        };
        std::vector<SheetRef> refs;
        int activeTab = 0;
        std::vector<std::pair<int, QString>> titles;  // local sheet index, text
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("workbookView")) {
                activeTab = attr(x, QLatin1String("activeTab")).toInt();
            } else if (x.name() == QLatin1String("sheet")) {
                // "id" is the prefixed relationship id. An id with no relationship gives an empty
                // part name, reported below with the sheet's name.
                refs.push_back({attr(x, QLatin1String("name")), rels.value(attr(x, QLatin1String("id")))});
            } else if (x.name() == QLatin1String("definedName")) {
                const QString n = attr(x, QLatin1String("name"));
                const bool local = hasAttr(x, QLatin1String("localSheetId"));
                const int sheet = attr(x, QLatin1String("localSheetId")).toInt();
                // Must come after the attributes are read: it moves the reader to the closing tag,
                // where they are gone.
                const QString text = x.readElementText();
                // Only print titles that belong to one sheet are kept; other defined names are
                // passed over.
                if (local && n.compare(QLatin1String("_xlnm.Print_Titles"), Qt::CaseInsensitive) == 0)
                    titles.emplace_back(sheet, text);
            }
        }
        checkXml(x, name);
        // Checked before the existing sheets are removed, so a book without sheets does not empty
        // the workbook.
        if (refs.empty()) fail(QStringLiteral("в книге нет листов"));
        wb_.removeAllSheets();
        for (const SheetRef& r : refs) {
            Worksheet* ws = wb_.appendSheet(r.name);
            if (r.part.isEmpty()) fail(QStringLiteral("нет листа \"%1\"").arg(r.name));
            readSheet(*ws, r.part);
        }
        for (const auto& [sheet, text] : titles) {
            // The index comes from the file and may point at no sheet; such a title is dropped.
            // The file counts sheets from 0, Worksheets() from 1.
            if (sheet < 0 || sheet >= int(refs.size())) continue;
            PageSetup& p = wb_.Worksheets(sheet + 1)->PageSetup();
            for (QString piece : text.split(u',')) {
                // Drops the sheet name and the dollar signs: "Sheet1!$A:$B,Sheet1!$1:$3" gives
                // "A:B" and "1:3". A piece that starts with a digit names rows, the other columns,
                // and the dollars are put back as "$1:$3" and "$A:$B".
                piece = piece.section(u'!', -1).remove(u'$');
                if (piece.isEmpty()) continue;
                if (piece[0].isDigit())
                    p.PrintTitleRows =
                        QStringLiteral("$%1:$%2").arg(piece.section(u':', 0, 0), piece.section(u':', 1, 1));
                else
                    p.PrintTitleColumns =
                        QStringLiteral("$%1:$%2").arg(piece.section(u':', 0, 0), piece.section(u':', 1, 1));
            }
        }
        // The saved tab number may lie beyond the sheets; refs is not empty here, so the upper
        // bound is at least 0.
        wb_.setActiveIndex(std::clamp(activeTab, 0, int(refs.size()) - 1));
    }

    // The sheet is read as it is unpacked. The row limit counts rows that hold a value: empty rows, however
    // formatted, are no data. An import reads the values only and keeps no format of an empty cell or row.
    void readSheet(Worksheet& ws, const QString& name) {
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, n.constData(), ZIP_FL_NOCASE, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            fail(QStringLiteral("нет части %1").arg(name));
        // The declared size is checked first so that an oversized part is refused without
        // unpacking. The device applies the same limit to the bytes that really come out.
        if (st.size > quint64(limits_.maxPartBytes))
            fail(QStringLiteral("часть %1 больше %2 МБ").arg(name).arg(limits_.maxPartBytes / (1024 * 1024)));
        zip_file_t* f = zip_fopen(zip_, n.constData(), ZIP_FL_NOCASE);
        if (!f) fail(QStringLiteral("часть %1 не читается").arg(name));
        // Takes over the handle and closes it on any way out. It is declared before the XML
        // reader, which keeps a pointer to it and is destroyed first.
        ZipPartDevice device(f, limits_.maxPartBytes);
        Xml x(&device);
        PageSetup& p = ws.PageSetup();
        // Only noted here and applied after the loop, because the pageSetup element comes later
        // and its scale would overwrite the zoom.
        bool fitToPage = false;
        // The number of the last row met, from which a row without a number of its own is counted.
        int nextRow = 0;
        int row = 0, col = 0;
        // Rows with a value so far, and the last one counted. Comparing with the latter counts a
        // row once however many values it has: values in A1, B1 and A2 make two rows.
        int dataRows = 0, lastDataRow = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            const auto n = x.name();
            if (n == QLatin1String("pageSetUpPr")) {
                fitToPage = boolAttr(x, QLatin1String("fitToPage"));
            } else if (n == QLatin1String("sheetFormatPr")) {
                if (hasAttr(x, QLatin1String("defaultRowHeight")))
                    ws.defaultRowHeight = attr(x, QLatin1String("defaultRowHeight")).toDouble();
                if (hasAttr(x, QLatin1String("defaultColWidth")))
                    ws.defaultColWidth = shownWidth(attr(x, QLatin1String("defaultColWidth")).toDouble());
                ws.standardHeightSet = boolAttr(x, QLatin1String("customHeight"));
            } else if (n == QLatin1String("col")) {
                // Keeps the range inside the sheet and in order: a missing or smaller "max"
                // becomes equal to "min", so at least one column is set.
                const int a = std::clamp(attr(x, QLatin1String("min")).toInt(), 1, kMaxCols);
                const int b = std::clamp(attr(x, QLatin1String("max")).toInt(), a, kMaxCols);
                const bool hidden = boolAttr(x, QLatin1String("hidden"));
                const bool hasWidth = hasAttr(x, QLatin1String("width"));
                const double width = shownWidth(attr(x, QLatin1String("width")).toDouble());
                const uint32_t st = xf(attr(x, QLatin1String("style")).toInt());
                for (int c = a; c <= b; ++c) {
                    ColInfo& ci = ws.colInfoRef(c);
                    ci.hidden = hidden;
                    // A column hidden by giving it no width keeps the width it had, so that it has
                    // a usable one when shown again.
                    if (hasWidth && !(hidden && width == 0)) ci.width = width;
                    ci.style = st;
                }
            } else if (n == QLatin1String("row")) {
                // Row numbers may be left out; such a row follows the previous one. After row 5 it
                // is row 6.
                row = hasAttr(x, QLatin1String("r")) ? attr(x, QLatin1String("r")).toInt() : nextRow + 1;
                if (row < 1 || row > kMaxRows) fail(QStringLiteral("неверный номер строки"));
                nextRow = row;
                col = 0;
                const bool hidden = boolAttr(x, QLatin1String("hidden"));
                const bool custom = boolAttr(x, QLatin1String("customHeight"));
                const bool styled = boolAttr(x, QLatin1String("customFormat"));
                // Only rows that differ from a plain row get an entry. When reading values only,
                // not even those do, so formatted empty rows cost nothing.
                if (!limits_.valuesOnly && (hidden || custom || styled)) {
                    RowInfo& ri = ws.rowInfoRef(row);
                    ri.hidden = hidden;
                    // A height not marked as custom was worked out by the program that saved the
                    // file and is not kept.
                    if (hasAttr(x, QLatin1String("ht")) && custom) ri.height = attr(x, QLatin1String("ht")).toDouble();
                    if (styled) {
                        ri.hasStyle = true;
                        ri.style = xf(attr(x, QLatin1String("s")).toInt());
                    }
                }
            } else if (n == QLatin1String("c")) {
                // Starts from the cell after the previous one, in case there is no reference.
                // cellRef replaces both numbers when there is one, so the reference wins over the
                // enclosing row's number.
                int r = row, c = col + 1;
                if (hasAttr(x, QLatin1String("r")) && !cellRef(attr(x, QLatin1String("r")), r, c))
                    fail(QStringLiteral("неверный адрес ячейки"));
                // Covers a cell met before any numbered row: it is put into row 1.
                if (r < 1) r = row = std::max(row, 1);
                // Lets a following cell without a reference continue from here: after "D5" it
                // lands in column 5.
                col = c;
                // readCell stands first in the condition because it must run for every cell: it
                // stores the cell and moves the reader past it.
                if (readCell(x, ws, r, c) && r != lastDataRow) {
                    lastDataRow = r;
                    // Fails at the first row too many, before the rest of the sheet is unpacked.
                    // With a limit of 3, the fourth row with a value raises the error.
                    if (++dataRows > limits_.maxRow)
                        fail(QStringLiteral("в листе больше %1 строк").arg(limits_.maxRow));
                }
            } else if (n == QLatin1String("mergeCell")) {
                const Rect m = ParseAddress(attr(x, QLatin1String("ref")));
                ws.addMerge(m);
            } else if (n == QLatin1String("printOptions")) {
                p.CenterHorizontally = boolAttr(x, QLatin1String("horizontalCentered"));
                p.CenterVertically = boolAttr(x, QLatin1String("verticalCentered"));
                p.PrintGridlines = boolAttr(x, QLatin1String("gridLines"));
            } else if (n == QLatin1String("pageMargins")) {
                // The file gives margins in inches, PageSetup holds points: 0.75 becomes 54.
                p.LeftMargin = attr(x, QLatin1String("left")).toDouble() * 72;
                p.RightMargin = attr(x, QLatin1String("right")).toDouble() * 72;
                p.TopMargin = attr(x, QLatin1String("top")).toDouble() * 72;
                p.BottomMargin = attr(x, QLatin1String("bottom")).toDouble() * 72;
                p.HeaderMargin = attr(x, QLatin1String("header")).toDouble() * 72;
                p.FooterMargin = attr(x, QLatin1String("footer")).toDouble() * 72;
            } else if (n == QLatin1String("pageSetup")) {
                p.Orientation =
                    attr(x, QLatin1String("orientation")) == QLatin1String("landscape") ? xlLandscape : xlPortrait;
                if (hasAttr(x, QLatin1String("paperSize"))) p.PaperSize = attr(x, QLatin1String("paperSize")).toInt();
                if (hasAttr(x, QLatin1String("scale"))) p.Zoom = attr(x, QLatin1String("scale")).toInt();
                // When the attribute is absent, one page is meant. Whether the sheet is fitted at
                // all is decided by fitToPage, applied after the loop.
                p.FitToPagesWide =
                    hasAttr(x, QLatin1String("fitToWidth")) ? attr(x, QLatin1String("fitToWidth")).toInt() : 1;
                p.FitToPagesTall =
                    hasAttr(x, QLatin1String("fitToHeight")) ? attr(x, QLatin1String("fitToHeight")).toInt() : 1;
            } else if (n == QLatin1String("oddHeader")) {
                splitHeader(x.readElementText(), p.LeftHeader, p.CenterHeader, p.RightHeader);
            } else if (n == QLatin1String("oddFooter")) {
                splitHeader(x.readElementText(), p.LeftFooter, p.CenterFooter, p.RightFooter);
            }
        }
        // Must come before checkXml: passing the limit cuts the text short, and the XML reader
        // would report that as damage and hide the real reason.
        if (device.tooLarge())
            fail(QStringLiteral("часть %1 больше %2 МБ").arg(name).arg(limits_.maxPartBytes / (1024 * 1024)));
        checkXml(x, name);
        // Well-formed XML is not proof enough: closing the entry also brings out a failed read or
        // a wrong check sum.
        if (!device.finish()) fail(QStringLiteral("часть %1 повреждена").arg(name));
        if (fitToPage) p.Zoom = 0;
    }

    // True when the cell holds a value.
    bool readCell(Xml& x, Worksheet& ws, int r, int c) {
        // The attributes are taken before the children, since reading those moves the reader off
        // the cell's opening tag.
        const QString t = attr(x, QLatin1String("t"));
        const uint32_t st = xf(attr(x, QLatin1String("s")).toInt());
        QString v;
        QString inl;
        bool hasV = false;
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("v")) {
                v = x.readElementText();
                hasV = true;
            } else if (x.name() == QLatin1String("is")) {
                // Inline text is either one plain "t" or several runs with a "t" each. The pieces
                // are joined, run formats and phonetic text are skipped.
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("t")) {
                        inl += x.readElementText();
                    } else if (x.name() == QLatin1String("r")) {
                        while (x.readNextStartElement()) {
                            if (x.name() == QLatin1String("t"))
                                inl += x.readElementText();
                            else
                                x.skipCurrentElement();
                        }
                    } else {
                        x.skipCurrentElement();
                    }
                }
                hasV = true;
            } else {
                // Formulas are passed over here: the cell keeps the result saved beside the
                // formula.
                x.skipCurrentElement();
            }
        }
        CellValue value;
        if (t == QLatin1String("inlineStr")) {
            if (!inl.isEmpty()) value = unescapeText(inl);
        } else if (hasV) {
            if (t == QLatin1String("s")) {
                bool ok = false;
                const int i = v.trimmed().toInt(&ok);
                // A bad index stops the reading, since the cell would otherwise end up silently
                // empty.
                if (!ok || i < 0 || i >= int(strings_.size())) fail(QStringLiteral("неверная ссылка на строку"));
                // Empty text, here and in the other text types, counts as no value, so it does not
                // make its row a row of data.
                if (!strings_[i].isEmpty()) value = strings_[i];
            } else if (t == QLatin1String("str") || t == QLatin1String("e")) {
                // Text results of formulas and error values such as "#N/A" are both kept as text.
                if (!v.isEmpty()) value = unescapeText(v);
            } else if (t == QLatin1String("b")) {
                value = v.trimmed() == QLatin1String("1") || v.trimmed() == QLatin1String("true");
            } else if (t == QLatin1String("d")) {
                // An ISO date becomes a serial number like the dates stored as numbers; text that
                // does not parse as one is kept as it stands.
                const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
                if (dt.isValid())
                    value = vb::ToSerial(dt);
                else
                    value = v;
            } else if (!v.isEmpty()) {
                // Numbers, the type meant when "t" is absent. Text that is no number leaves the
                // cell without a value.
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok) value = d;
            }
        }
        const bool empty = std::holds_alternative<std::monostate>(value);
        // An empty cell is stored only for the sake of its format, so a plain one is dropped, and
        // with valuesOnly a formatted one too.
        if (empty && (st == 0 || limits_.valuesOnly)) return false;
        ws.setCell(r, c, value, st);  // a value keeps its format: a date is shown as a date
        return !empty;
    }

    Workbook& wb_;
    QString path_;
    ReadLimits limits_;
    // Null until run() has opened the archive; closed by the destructor.
    zip_t* zip_ = nullptr;
    // Relationship id to the last segment of its type, such as "styles". Filled by readRels as a
    // second result beside the paths it returns.
    QHash<QString, QString> kinds_;
    // Shared strings by their position in the file, already unescaped.
    std::vector<QString> strings_;
    // The workbook's style id for each cell format of the file, by position; read through xf(),
    // which checks the range.
    std::vector<uint32_t> xfIds_;
    // Twelve colours in blue-green-red order, indexed by the file's theme number.
    std::vector<int32_t> theme_;
};

}  // namespace

PartRead ReadZipPart(zip_t* package, const QString& name, qint64 maxBytes, QByteArray& data, QString& why) {
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry whose unpacked size is not known counts as missing as well, because the limit and
    // the buffer below depend on that size.
    if (zip_stat(package, n.constData(), ZIP_FL_NOCASE, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return PartRead::Missing;
    // Checked before the buffer is allocated, so a huge declared size does not cost that much
    // memory.
    if (st.size > quint64(maxBytes)) {
        why = QStringLiteral("часть %1 больше %2 МБ").arg(name).arg(maxBytes / (1024 * 1024));
        return PartRead::Failed;
    }
    zip_file_t* f = zip_fopen(package, n.constData(), ZIP_FL_NOCASE);
    if (!f) {
        why = QStringLiteral("часть %1 не читается").arg(name);
        return PartRead::Failed;
    }
    // Left uninitialized because it is either filled to the last byte below or cleared.
    data = QByteArray(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t got = 0;
    // One read may return fewer bytes than asked for, so it goes on until the declared size is
    // reached. An error or an early end leaves `got` short, which is reported as damage below.
    while (got < zip_int64_t(st.size)) {
        const zip_int64_t k = zip_fread(f, data.data() + got, st.size - got);
        if (k <= 0) break;
        got += k;
    }
    // A part that unpacks to more than its entry declares lies about its size: it is damaged, not cut short.
    char beyond = 0;
    // Asks for one byte more than declared: for an entry that declares 10 bytes and unpacks to 12,
    // the eleventh arrives and the part is refused.
    const bool longer = got == zip_int64_t(st.size) && zip_fread(f, &beyond, 1) > 0;
    // zip_fclose stands first so that the handle is closed whatever `longer` says; its result
    // reports errors met while reading.
    const bool bad = zip_fclose(f) != 0 || longer;
    if (bad || got != zip_int64_t(st.size)) {
        // No half-read content is handed back together with Failed.
        data.clear();
        why = QStringLiteral("часть %1 повреждена").arg(name);
        return PartRead::Failed;
    }
    return PartRead::Ok;
}

QString PackagePartName(const QString& baseFolder, const QString& target) {
    QString t = target;
    // Backslashes are turned first, so that the leading slash and the ".." steps are recognised in
    // either spelling.
    t.replace(u'\\', u'/');
    // A leading slash means the package root, so the base folder is left out; part names
    // themselves carry no leading slash.
    t = t.startsWith(u'/') ? t.mid(1) : baseFolder + t;
    QStringList parts;
    for (const QString& piece : t.split(u'/')) {
        if (piece.isEmpty() || piece == u".") continue;
        if (piece == u"..") {
            // With "xl/" as the base, "../media/a.png" removes "xl" and gives "media/a.png", while
            // "../../a.png" finds nothing left to remove and gives "". Folders are removed one by
            // one, so a later piece cannot make up for having climbed too far.
            if (parts.isEmpty()) return {};
            parts.removeLast();
            continue;
        }
        parts << piece;
    }
    return parts.join(u'/');
}

void ReadXlsx(Workbook& wb, const QString& path, const ReadLimits& limits) {
    // Must come before the reader, whose first step already calls into the zip library.
    ZipLibrary().require();
    // The reader lives just for this statement, so the archive is closed again when the call ends,
    // by an exception as well.
    Reader(wb, path, limits).run();
}

}  // namespace xl
