// Lays out the user manual (one HTML file with its pictures beside it) into a PDF: a title page, a contents
// chapter with the page of every chapter and section, the chapters each from a new page, page numbers at the
// foot and the PDF's bookmarks. The build runs it under the offscreen platform:
//   gen_manual <manual.html> <output.pdf>
// Chapters are the <h1> headings and sections the <h2> headings; both are numbered here.
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kDpi = 300;
constexpr double kMarginMm = 20.0;
constexpr int kTextWidthPx = 640;  // the text's width at 96 pixels per inch (A4 less the margins)
const QString kContentsMarker = QStringLiteral("<!-- contents -->");

struct Heading {
    int level = 1;  // 1 chapter, 2 section
    QString number;
    QString title;
    int page = 0;     // 1-based page of the PDF
    double yPt = 0;   // the heading's top, in points from the page's foot (PDF user space)
};

void fail(const QString& text) {
    std::fprintf(stderr, "gen_manual: %s\n", qPrintable(text));
    std::exit(1);
}

QString plain(const QString& html) {
    QString t = html;
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&laquo;"), QStringLiteral("«"))
        .replace(QStringLiteral("&raquo;"), QStringLiteral("»"))
        .replace(QStringLiteral("&mdash;"), QStringLiteral("—"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .simplified();
}

// Numbers the chapters and sections in the text and lists them.
QString numberHeadings(const QString& html, QList<Heading>& headings) {
    static const QRegularExpression re(QStringLiteral("<h([12])>(.*?)</h\\1>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    int chapter = 0, section = 0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        Heading h;
        h.level = m.captured(1).toInt();
        if (h.level == 1) {
            ++chapter;
            section = 0;
            h.number = QString::number(chapter);
        } else {
            ++section;
            h.number = QString::number(chapter) + u'.' + QString::number(section);
        }
        h.title = plain(m.captured(2));
        headings << h;
        out += html.mid(last, m.capturedStart() - last);
        out += QStringLiteral("<h%1>%2.&nbsp;%3</h%1>").arg(h.level).arg(h.number, m.captured(2));
        last = m.capturedEnd();
    }
    out += html.mid(last);
    return out;
}

// The contents chapter; with pages unknown every number is "000", so the two layouts take the same room.
QString contents(const QList<Heading>& headings, bool withPages) {
    QString t = QStringLiteral("<h1 class=\"contents\">Содержание</h1>\n<table width=\"100%\" cellspacing=\"0\" "
                               "cellpadding=\"2\">\n");
    for (const Heading& h : headings) {
        const QString page = withPages ? QString::number(h.page) : QStringLiteral("000");
        const QString cls = h.level == 1 ? QStringLiteral("toc1") : QStringLiteral("toc2");
        t += QStringLiteral("<tr><td class=\"%1\">%2&nbsp;&nbsp;%3</td><td class=\"%1\" align=\"right\" "
                            "width=\"10%\">%4</td></tr>\n")
                 .arg(cls, h.number, h.title.toHtmlEscaped(), page);
    }
    return t + QStringLiteral("</table>\n");
}

const char* const kStyle = R"(
body { font-family: "DejaVu Sans"; font-size: 10pt; }
h1 { font-size: 17pt; color: #1f3f6f; page-break-before: always; margin-top: 0px; margin-bottom: 10px; }
h2 { font-size: 12.5pt; color: #1f3f6f; margin-top: 14px; margin-bottom: 6px; }
h3 { font-size: 10.5pt; margin-top: 10px; margin-bottom: 4px; }
p { margin-top: 3px; margin-bottom: 5px; }
li { margin-bottom: 2px; }
td.toc1 { font-weight: bold; padding-top: 6px; }
td.toc2 { padding-left: 18px; }
p.figure { margin-top: 6px; margin-bottom: 2px; }
p.caption { font-size: 8.5pt; color: #555555; margin-bottom: 10px; }
p.note { background-color: #eef3fa; }
p.title { font-size: 26pt; color: #1f3f6f; font-weight: bold; margin-top: 160px; }
p.subtitle { font-size: 14pt; color: #333333; }
.key { font-family: "DejaVu Sans Mono"; }
)";

// Adds every picture the text names, from the folder of the text, as the document's resource.
void loadPictures(QTextDocument& doc, const QString& html, const QString& folder) {
    static const QRegularExpression img(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const QString src = it.next().captured(1);
        QImage picture(folder + u'/' + src);
        if (picture.isNull()) fail(QStringLiteral("нет рисунка ") + src);
        doc.addResource(QTextDocument::ImageResource, QUrl(src), picture);
    }
}

// A picture without a width of its own is shown at three quarters of its size (a window's pixels at the
// screen's size, roughly), never wider than the text.
QString sizePictures(const QString& html, const QString& folder) {
    static const QRegularExpression img(QStringLiteral("<img([^>]*)src=\"([^\"]+)\"([^>]*)>"));
    QString out;
    qsizetype last = 0;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += html.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        if (m.captured(0).contains(QStringLiteral("width="))) {
            out += m.captured(0);
            continue;
        }
        const QImage picture(folder + u'/' + m.captured(2));
        const int width = std::min(kTextWidthPx, picture.width() * 3 / 4);
        out += QStringLiteral("<img%1src=\"%2\" width=\"%3\"%4>")
                   .arg(m.captured(1), m.captured(2), QString::number(width), m.captured(3));
    }
    return out + html.mid(last);
}

struct Layout {
    std::unique_ptr<QTextDocument> doc;
    QSizeF page;  // the text area of one page, device pixels
};

// The page a block's first line is on (a line that does not fit is moved to the next page, its block's
// margin stays behind).
int pageOf(const Layout& l, const QTextBlock& b) {
    double top = l.doc->documentLayout()->blockBoundingRect(b).top();
    if (b.layout() && b.layout()->lineCount() > 0) top += b.layout()->lineAt(0).y();
    return static_cast<int>(top / l.page.height());
}

// The number of the first section heading left alone at the foot of a page (its text or picture pushed onto
// the next one), or nothing.
QString orphanHeading(const Layout& l) {
    for (QTextBlock b = l.doc->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() < 2 || !b.next().isValid()) continue;
        if (pageOf(l, b) == pageOf(l, b.next())) continue;
        // "8.3.<no-break space>Title"
        QString number = b.text().section(QChar(0xA0), 0, 0);
        if (number.endsWith(u'.')) number.chop(1);
        return number;
    }
    return {};
}

Layout layOut(const QString& html, const QString& folder, QPdfWriter& writer) {
    Layout l;
    l.doc = std::make_unique<QTextDocument>();
    QTextDocument& doc = *l.doc;
    doc.documentLayout()->setPaintDevice(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QString::fromUtf8(kStyle));
    doc.setDocumentMargin(0);
    loadPictures(doc, html, folder);
    doc.setHtml(html);
    const QRect paint = writer.pageLayout().paintRectPixels(kDpi);
    // A strip at the foot of each page is kept for its number.
    l.page = QSizeF(paint.width(), paint.height() - kDpi * 0.35);
    doc.setPageSize(l.page);
    return l;
}

// Where each heading fell: its page and its place on it.
void findPages(const Layout& l, QList<Heading>& headings, QPdfWriter& writer) {
    const QRect full = writer.pageLayout().fullRectPixels(kDpi);
    const QRect paint = writer.pageLayout().paintRectPixels(kDpi);
    qsizetype next = 0;
    for (QTextBlock b = l.doc->begin(); b.isValid() && next < headings.size(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level != 1 && level != 2) continue;
        if (b.text().startsWith(QStringLiteral("Содержание"))) continue;
        const QRectF r = l.doc->documentLayout()->blockBoundingRect(b);
        const int pageIndex = static_cast<int>(r.top() / l.page.height());
        Heading& h = headings[next++];
        if (h.level != level) fail(QStringLiteral("заголовки не совпали: ") + h.title);
        h.page = pageIndex + 1;
        const double yPixels = paint.top() + (r.top() - pageIndex * l.page.height());
        h.yPt = (full.height() - yPixels) * 72.0 / kDpi;
    }
    if (next != headings.size()) fail(QStringLiteral("не все заголовки найдены в разметке"));
}

int paint(const Layout& l, QPdfWriter& writer) {
    const QRect paintRect = writer.pageLayout().paintRectPixels(kDpi);
    const int pages = l.doc->pageCount();
    QPainter painter(&writer);
    QFont foot(QStringLiteral("DejaVu Sans"));
    foot.setPointSizeF(8);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        painter.save();
        const QRectF view(0, i * l.page.height(), l.page.width(), l.page.height());
        painter.translate(0, -view.top());
        // A picture that starts the next page may reach a pixel above it when scaled.
        painter.setClipRect(view.adjusted(0, 0, 0, -2));
        l.doc->drawContents(&painter, view);
        painter.restore();
        if (i > 0) {  // the title page carries no number
            painter.setFont(foot);
            painter.setPen(QColor(0x55, 0x55, 0x55));
            const QRectF strip(0, paintRect.height() - kDpi * 0.25, l.page.width(), kDpi * 0.25);
            painter.drawText(strip, Qt::AlignCenter, QString::number(i + 1));
        }
    }
    painter.end();
    return pages;
}

// ---- Bookmarks: an incremental update appended to the file Qt wrote (a new catalog naming an outline). ----

QByteArray pdfText(const QString& text) {
    QByteArray hex = "<FEFF";
    for (QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// The dictionary of object `num` in the file: the text between its outermost "<<" and ">>".
QByteArray objectDictionary(const QByteArray& pdf, int num) {
    const QByteArray head = QByteArray::number(num) + " 0 obj";
    qsizetype at = -1;
    for (qsizetype from = 0; (at = pdf.indexOf(head, from)) >= 0; from = at + 1)
        if (at == 0 || pdf[at - 1] == '\n' || pdf[at - 1] == '\r') break;
    if (at < 0) return {};
    const qsizetype open = pdf.indexOf("<<", at);
    int depth = 0;
    for (qsizetype i = open; i + 1 < pdf.size(); ++i) {
        if (pdf[i] == '<' && pdf[i + 1] == '<') {
            ++depth;
            ++i;
        } else if (pdf[i] == '>' && pdf[i + 1] == '>') {
            if (--depth == 0) return pdf.mid(open + 2, i - open - 2);
            ++i;
        }
    }
    return {};
}

int refAfter(const QByteArray& dict, const QByteArray& key) {
    static const QRegularExpression ref(QStringLiteral("^\\s*(\\d+)\\s+0\\s+R"));
    const qsizetype at = dict.indexOf(key);
    if (at < 0) return 0;
    const auto m = ref.match(QString::fromLatin1(dict.mid(at + key.size(), 40)));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The page objects in order, from the page tree under `node`.
void collectPages(const QByteArray& pdf, int node, QList<int>& pages) {
    const QByteArray dict = objectDictionary(pdf, node);
    if (dict.contains("/Type /Page") && !dict.contains("/Type /Pages")) {
        pages << node;
        return;
    }
    const qsizetype kids = dict.indexOf("/Kids");
    if (kids < 0) return;
    const qsizetype open = dict.indexOf('[', kids), close = dict.indexOf(']', kids);
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (auto it = ref.globalMatch(QString::fromLatin1(dict.mid(open, close - open))); it.hasNext();)
        collectPages(pdf, it.next().captured(1).toInt(), pages);
}

bool addBookmarks(const QString& path, const QList<Heading>& headings) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray pdf = f.readAll();
    f.close();
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startAt < 0) return false;
    const QByteArray trailer = pdf.mid(trailerAt, startAt - trailerAt);
    const long long prevXref = pdf.mid(startAt + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    const int root = refAfter(trailer, "/Root");
    const int info = refAfter(trailer, "/Info");
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    const auto sm = sizeRe.match(QString::fromLatin1(trailer));
    if (!root || !sm.hasMatch()) return false;
    int size = sm.captured(1).toInt();
    QByteArray catalog = objectDictionary(pdf, root);
    QList<int> pages;
    collectPages(pdf, refAfter(catalog, "/Pages"), pages);
    if (pages.isEmpty()) return false;

    // Numbers for the outline and its items; sections hang under their chapter.
    const int outline = size++;
    QList<int> ids;
    for (qsizetype i = 0; i < headings.size(); ++i) ids << size++;
    QList<int> parent(headings.size(), outline);
    QList<qsizetype> chapters;
    for (qsizetype i = 0, chapter = -1; i < headings.size(); ++i) {
        if (headings[i].level == 1) {
            chapter = i;
            chapters << i;
        } else if (chapter >= 0) {
            parent[i] = ids[chapter];
        }
    }
    auto siblings = [&](qsizetype i) {
        QList<qsizetype> s;
        for (qsizetype j = 0; j < headings.size(); ++j)
            if (parent[j] == parent[i]) s << j;
        return s;
    };
    auto children = [&](qsizetype i) {
        QList<qsizetype> c;
        for (qsizetype j = 0; j < headings.size(); ++j)
            if (parent[j] == ids[i]) c << j;
        return c;
    };

    QByteArray update = "\n";
    QList<QPair<int, qsizetype>> offsets;
    auto object = [&](int num, const QByteArray& body) {
        offsets << qMakePair(num, static_cast<qsizetype>(pdf.size() + update.size()));
        update += QByteArray::number(num) + " 0 obj\n<<" + body + ">>\nendobj\n";
    };
    object(outline, "/Type /Outlines /First " + QByteArray::number(ids[chapters.first()]) + " 0 R /Last " +
                        QByteArray::number(ids[chapters.last()]) + " 0 R /Count " +
                        QByteArray::number(chapters.size()));
    for (qsizetype i = 0; i < headings.size(); ++i) {
        const Heading& h = headings[i];
        const int page = pages.value(h.page - 1, pages.last());
        QByteArray body = "/Title " + pdfText(h.number + u' ' + h.title) + " /Parent " +
                          QByteArray::number(parent[i]) + " 0 R /Dest [" + QByteArray::number(page) +
                          " 0 R /XYZ 0 " + QByteArray::number(qRound(h.yPt + 4)) + " 0]";
        const QList<qsizetype> sib = siblings(i);
        const qsizetype pos = sib.indexOf(i);
        if (pos > 0) body += " /Prev " + QByteArray::number(ids[sib[pos - 1]]) + " 0 R";
        if (pos + 1 < sib.size()) body += " /Next " + QByteArray::number(ids[sib[pos + 1]]) + " 0 R";
        const QList<qsizetype> kids = children(i);
        if (!kids.isEmpty())
            body += " /First " + QByteArray::number(ids[kids.first()]) + " 0 R /Last " +
                    QByteArray::number(ids[kids.last()]) + " 0 R /Count -" + QByteArray::number(kids.size());
        object(ids[i], body);
    }
    catalog = QString::fromLatin1(catalog)
                  .remove(QRegularExpression(QStringLiteral("/(PageMode|Outlines)\\s*(/\\w+|\\d+\\s+0\\s+R)")))
                  .toLatin1();
    object(root, catalog + " /Outlines " + QByteArray::number(outline) + " 0 R /PageMode /UseOutlines ");

    std::sort(offsets.begin(), offsets.end());
    const qsizetype xrefAt = pdf.size() + update.size();
    update += "xref\n";
    for (qsizetype i = 0; i < offsets.size();) {
        qsizetype j = i;
        while (j + 1 < offsets.size() && offsets[j + 1].first == offsets[j].first + 1) ++j;
        update += QByteArray::number(offsets[i].first) + ' ' + QByteArray::number(j - i + 1) + '\n';
        for (qsizetype k = i; k <= j; ++k)
            update += QByteArray::number(offsets[k].second).rightJustified(10, '0') + " 00000 n \n";
        i = j + 1;
    }
    update += "trailer\n<< /Size " + QByteArray::number(size) + " /Root " + QByteArray::number(root) + " 0 R";
    if (info) update += " /Info " + QByteArray::number(info) + " 0 R";
    update += " /Prev " + QByteArray::number(prevXref) + " >>\nstartxref\n" + QByteArray::number(xrefAt) +
              "\n%%EOF\n";

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(pdf);
    out.write(update);
    return out.commit();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_manual <manual.html> <output.pdf>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                             "DejaVuSans-BoldOblique.ttf", "DejaVuSansMono.ttf"})
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/") +
                                          QString::fromLatin1(face));
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        fail(QStringLiteral("нет шрифта DejaVu Sans (пакет fonts-dejavu-core)"));

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) fail(QStringLiteral("не открывается ") + source);
    QString html = QString::fromUtf8(in.readAll());
    if (!html.contains(kContentsMarker)) fail(QStringLiteral("в тексте нет места для содержания"));
    const QString folder = QFileInfo(source).absolutePath();

    // Notes to the writers are no part of the text (the contents marker is kept).
    html.replace(kContentsMarker, QStringLiteral("\x01"));
    html.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
    html.replace(QStringLiteral("\x01"), kContentsMarker);
    QList<Heading> headings;
    html = numberHeadings(sizePictures(html, folder), headings);
    if (headings.isEmpty()) fail(QStringLiteral("в тексте нет глав"));

    const QString temp = target + QStringLiteral(".part");
    int pages = 0;
    {
        QPdfWriter writer(temp);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm - 5), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Руководство пользователя"));
        writer.setCreator(QStringLiteral("Ливорта-расписание"));
        // First the places of the headings with a contents chapter of the same size (a section heading that
        // would stay alone at the foot of a page starts the next one instead), then the pages.
        const auto withContents = [&](bool withPages) {
            QString text = html;
            return text.replace(kContentsMarker, contents(headings, withPages));
        };
        for (int pass = 0;; ++pass) {
            const Layout draft = layOut(withContents(false), folder, writer);
            const QString orphan = pass < 100 ? orphanHeading(draft) : QString();
            if (orphan.isEmpty()) {
                findPages(draft, headings, writer);
                break;
            }
            html.replace(QStringLiteral("<h2>") + orphan + QStringLiteral(".&nbsp;"),
                         QStringLiteral("<h2 style=\"page-break-before: always\">") + orphan + QStringLiteral(".&nbsp;"));
        }
        Layout l = layOut(withContents(true), folder, writer);
        pages = paint(l, writer);
    }
    if (!addBookmarks(temp, headings)) fail(QStringLiteral("не удалось записать закладки"));
    QFile::remove(target);
    if (!QFile::rename(temp, target)) fail(QStringLiteral("не удалось записать ") + target);
    std::printf("gen_manual: %d pages, %d chapters\n", pages,
                static_cast<int>(std::count_if(headings.begin(), headings.end(),
                                               [](const Heading& h) { return h.level == 1; })));
    return 0;
}
