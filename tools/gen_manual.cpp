// Lays out the user manual (one HTML file with its pictures beside it) into a PDF: a title page, a contents
// chapter with the page of every chapter and section, the chapters each from a new page, page numbers at the
// foot and the PDF's bookmarks. The build runs it under the offscreen platform:
//   gen_manual <manual.html> <output.pdf>
// Chapters are the <h1> headings and sections the <h2> headings; both are numbered here.
#include <QAbstractTextDocumentLayout>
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
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kDpi = 300;
constexpr double kMarginMm = 20.0;
constexpr int kTextWidthPx = 640;  // the text's width at 96 pixels per inch (A4 less the margins)
const QString kContentsMarker = QStringLiteral("<!-- contents -->");
// The contents entries link to "toc:<number of the heading>"; the links are turned into jumps inside the file.
const QString kLinkScheme = QStringLiteral("toc:");

struct Heading {
    int level = 1;  // 1 chapter, 2 section
    QString number;
    QString title;
    int page = 0;    // 1-based page of the PDF
    double yPt = 0;  // the heading's top, in points from the page's foot (PDF user space)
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
        .replace(QStringLiteral("&rarr;"), QStringLiteral("→"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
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
    QString t = QStringLiteral(
        "<h1 class=\"contents\">Содержание</h1>\n<table width=\"100%\" cellspacing=\"0\" "
        "cellpadding=\"2\">\n");
    for (const Heading& h : headings) {
        const QString page = withPages ? QString::number(h.page) : QStringLiteral("000");
        const QString cls = h.level == 1 ? QStringLiteral("toc1") : QStringLiteral("toc2");
        const QString link = kLinkScheme + QString::number(&h - headings.constData());
        t += QStringLiteral(
                 "<tr><td class=\"%1\"><a href=\"%5\">%2&nbsp;&nbsp;%3</a></td><td class=\"%1\" "
                 "align=\"right\" width=\"10%\"><a href=\"%5\">%4</a></td></tr>\n")
                 .arg(cls, h.number, h.title.toHtmlEscaped(), page, link);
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
a { color: #000000; text-decoration: none; }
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

int pageAt(const Layout& l, double y) { return static_cast<int>(y / l.page.height()); }

// The top of each line of a block, in the document's coordinates.
QList<double> lineTops(const Layout& l, const QTextBlock& b) {
    QList<double> tops;
    const double top = l.doc->documentLayout()->blockBoundingRect(b).top();
    if (QTextLayout* layout = b.layout())
        for (int i = 0; i < layout->lineCount(); ++i) tops << top + layout->lineAt(i).y();
    return tops;
}

// The page a block's first line is on (a line that does not fit is moved to the next page, its block's
// margin stays behind).
int pageOf(const Layout& l, const QTextBlock& b) {
    const QList<double> tops = lineTops(l, b);
    return pageAt(l, tops.isEmpty() ? l.doc->documentLayout()->blockBoundingRect(b).top() : tops.first());
}

bool inTable(const QTextBlock& b) { return QTextCursor(b).currentTable() != nullptr; }
bool isHeading(const QTextBlock& b) { return b.blockFormat().headingLevel() > 0; }
bool isFigure(const QTextBlock& b) {
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) return true;
    return false;
}

// Whether a block is split across pages: it then moves whole to the next page.
bool badlySplit(const Layout& l, const QTextBlock& b) {
    const QList<double> tops = lineTops(l, b);
    if (tops.size() < 2) return false;
    const int first = pageAt(l, tops.first());
    if (pageAt(l, tops.last()) == first) return false;
    // The toolkit draws a block's last line above the area it is asked to paint as well, so a block split across
    // two pages would store that line on both (a search finds it twice): a block is never split.
    return true;
}

// The first block that should start the next page: a block split badly, a heading left alone at the foot of a
// page, or a picture whose caption went on; an invalid block when there is none. A heading, and a lead-in line
// ending with a colon, go on together with what follows them.
QTextBlock firstBadBreak(const Layout& l) {
    for (QTextBlock b = l.doc->begin(); b.isValid(); b = b.next()) {
        if (inTable(b)) continue;
        QTextBlock moved;
        if (badlySplit(l, b))
            moved = b;
        else if ((isHeading(b) || isFigure(b)) && b.next().isValid() && !inTable(b.next()) &&
                 pageOf(l, b) != pageOf(l, b.next()))
            moved = b;
        if (!moved.isValid()) continue;
        for (QTextBlock prev = moved.previous(); prev.isValid() && !inTable(prev); prev = prev.previous()) {
            const bool keepsWithNext = isHeading(prev) || isFigure(prev) || prev.text().trimmed().endsWith(u':');
            if (!keepsWithNext || prev.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) break;
            if (pageOf(l, prev) != pageOf(l, moved)) break;
            moved = prev;
        }
        if (moved.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;  // a whole page
        return moved;
    }
    return {};
}

// ---- Pictures that do not fit at the foot of a page ----

// One element at the top level of the text: a paragraph, a list, a table or a heading, from its opening tag to
// the end of its closing one.
struct Element {
    qsizetype start = -1, end = -1;
    QString tag;
    bool isValid() const { return start >= 0; }
};

// The element that starts after `from` (white space skipped); an invalid one when something else comes first.
Element elementAt(const QString& html, qsizetype from) {
    static const QRegularExpression open(QStringLiteral("\\s*<(p|ol|ul|table|h1|h2|h3)\\b[^>]*>"));
    const auto m =
        open.match(html, from, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) return {};
    const QString tag = m.captured(1);
    const QRegularExpression mark(QStringLiteral("<(/?)") + tag + QStringLiteral("[\\s>]"));
    int depth = 1;
    for (auto it = mark.globalMatch(html, m.capturedEnd()); it.hasNext();) {
        const auto t = it.next();
        depth += t.captured(1).isEmpty() ? 1 : -1;
        if (depth == 0) return {m.capturedStart(1) - 1, html.indexOf(u'>', t.capturedStart()) + 1, tag};
    }
    return {};
}

// How many blocks of the laid-out document an element makes: one per list item, one for a paragraph.
int blocksOf(const QString& html, const Element& e) {
    if (e.tag == QStringLiteral("ol") || e.tag == QStringLiteral("ul"))
        return static_cast<int>(html.mid(e.start, e.end - e.start).count(QStringLiteral("<li")));
    return 1;
}

// The next unit of text after `from` that may come up before a picture: a paragraph or a whole list, and a
// paragraph that leads in with a colon together with what it leads in. Headings, tables and pictures end the
// search: a picture never leaves its section, nor passes another picture.
Element unitAfter(const QString& html, qsizetype from, int& blocks) {
    Element first = elementAt(html, from);
    blocks = 0;
    Element last = first;
    for (;;) {
        if (!last.isValid() ||
            !(last.tag == QStringLiteral("p") || last.tag == QStringLiteral("ol") || last.tag == QStringLiteral("ul")))
            return {};
        const QString text = html.mid(last.start, last.end - last.start);
        if (text.startsWith(QStringLiteral("<p class=\"figure\""))) return {};
        blocks += blocksOf(html, last);
        if (last.tag != QStringLiteral("p") || !plain(text).endsWith(u':')) break;
        last = elementAt(html, last.end);
    }
    return {first.start, last.end, first.tag};
}

// The top of a block's last line, in the document's coordinates.
double lastLineTop(const Layout& l, const QTextBlock& b) {
    const QList<double> tops = lineTops(l, b);
    return tops.isEmpty() ? l.doc->documentLayout()->blockBoundingRect(b).top() : tops.last();
}

// A picture with its caption that does not fit under the text before it goes to the top of the next page. So that
// the page it leaves is not left half empty, the text after the caption in the same section comes up before the
// picture, unit by unit, while each unit fits in the room left. The move is made in the text, which is then laid
// out anew; true when a picture moved.
bool floatOnePicture(const Layout& l, QString& html) {
    static const QString figureTag = QStringLiteral("<p class=\"figure\"");
    qsizetype at = -1;
    for (QTextBlock b = l.doc->begin(); b.isValid(); b = b.next()) {
        if (inTable(b) || !isFigure(b)) continue;
        at = html.indexOf(figureTag, at + 1);
        if (at < 0) fail(QStringLiteral("рисунки текста и разметки не совпали"));
        const QTextBlock caption = b.next(), before = b.previous();
        if (!caption.isValid() || !before.isValid() || inTable(before) || inTable(caption)) continue;
        const int page = pageAt(l, lastLineTop(l, before));
        if (pageAt(l, lastLineTop(l, caption)) == page) continue;  // it fits
        const double room = (page + 1) * l.page.height() - l.doc->documentLayout()->blockBoundingRect(before).bottom();
        const Element figure = elementAt(html, at);
        const Element captionElement = figure.isValid() ? elementAt(html, figure.end) : Element{};
        // Only a picture with its caption moves (the caption is the block after it in the layout too).
        if (!captionElement.isValid() || !html.mid(captionElement.start, captionElement.end - captionElement.start)
                                              .startsWith(QStringLiteral("<p class=\"caption\"")))
            continue;
        int blocks = 0;
        const Element unit = unitAfter(html, captionElement.end, blocks);
        if (!unit.isValid()) continue;
        // The unit's blocks in the layout: they follow the caption, and the first one must be the unit's text.
        double height = 0;
        QTextBlock x = caption.next();
        const QString firstText = x.isValid() ? x.text().simplified().left(24) : QString();
        if (firstText.isEmpty() || !plain(html.mid(unit.start, unit.end - unit.start)).startsWith(firstText)) continue;
        for (int i = 0; i < blocks && x.isValid() && !inTable(x); ++i, x = x.next())
            height += l.doc->documentLayout()->blockBoundingRect(x).height();
        if (height > room) continue;
        const QString moved = html.mid(at, captionElement.end - at);
        const QString text = html.mid(unit.start, unit.end - unit.start);
        html = html.left(at) + text + u'\n' + moved + html.mid(unit.end);
        return true;
    }
    return false;
}

// Lays the whole document out again from its start. A change of one block's format lays out only from that
// block on, and the places the painting looks blocks up by can stay those of before: whole pages were left blank.
void layOutAgain(Layout& l) {
    l.doc->markContentsDirty(0, l.doc->characterCount());
    l.doc->documentLayout()->documentSize();
}

// Moves every badly broken block to the top of the next page, one at a time from the start (each move only
// pushes the text after it further on).
void keepTogether(Layout& l) {
    for (int guard = 0; guard < 1000; ++guard) {
        const QTextBlock b = firstBadBreak(l);
        if (!b.isValid()) return;
        QTextBlockFormat f;
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(b).mergeBlockFormat(f);
        layOutAgain(l);
    }
    fail(QStringLiteral("страницы не удалось разбить"));
}

Layout layOut(const QString& html, const QString& folder, QPdfWriter& writer) {
    Layout l;
    l.doc = std::make_unique<QTextDocument>();
    QTextDocument& doc = *l.doc;
    doc.documentLayout()->setPaintDevice(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    // No ligatures: "ffi" in "LibreOffice" stays three letters, so the text is found and copied as written.
    font.setStyleStrategy(QFont::PreferNoShaping);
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
        const QList<double> tops = lineTops(l, b);
        const double top = tops.isEmpty() ? l.doc->documentLayout()->blockBoundingRect(b).top() : tops.first();
        const int pageIndex = pageAt(l, top);
        Heading& h = headings[next++];
        if (h.level != level) fail(QStringLiteral("заголовки не совпали: ") + h.title);
        h.page = pageIndex + 1;
        const double yPixels = paint.top() + (top - pageIndex * l.page.height());
        h.yPt = (full.height() - yPixels) * 72.0 / kDpi;
    }
    if (next != headings.size()) fail(QStringLiteral("не все заголовки найдены в разметке"));
}

// Writes the page numbers into the contents table in place of its placeholders (same width, so nothing moves).
void fillContents(Layout& l, const QList<Heading>& headings) {
    QTextTable* table = nullptr;
    for (QTextFrame* f : l.doc->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(f))) break;
    if (!table || table->rows() != headings.size()) fail(QStringLiteral("нет таблицы содержания"));
    for (int row = 0; row < table->rows(); ++row) {
        const QTextTableCell cell = table->cellAt(row, 1);
        QTextCursor c = cell.firstCursorPosition();
        c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        const QTextCharFormat format = c.charFormat();
        c.insertText(QString::number(headings[row].page).rightJustified(3, QChar(0x2007)), format);
    }
    layOutAgain(l);
}

// Each page is painted from the lines that start on it: the view stops a pixel short of the page's edges, so a
// line that begins exactly at the next page's top (one the layout moved there) is not drawn here as well.
int paint(const Layout& l, QPdfWriter& writer) {
    const QRect paintRect = writer.pageLayout().paintRectPixels(kDpi);
    const int pages = l.doc->pageCount();
    QPainter painter(&writer);
    QFont foot(QStringLiteral("DejaVu Sans"));
    foot.setPointSizeF(8);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        painter.save();
        const QRectF page(0, i * l.page.height(), l.page.width(), l.page.height());
        painter.translate(0, -page.top());
        painter.setClipRect(page);
        l.doc->drawContents(&painter, page.adjusted(0, 1, 0, -1));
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

    // Where a heading is: its page, a little above its top.
    const auto dest = [&](const Heading& h) {
        return "[" + QByteArray::number(pages.value(h.page - 1, pages.last())) + " 0 R /XYZ 0 " +
               QByteArray::number(qRound(h.yPt + 4)) + " 0]";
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
        QByteArray body = "/Title " + pdfText(h.number + u' ' + h.title) + " /Parent " + QByteArray::number(parent[i]) +
                          " 0 R /Dest " + dest(h);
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
    // The contents entries: Qt writes each as a link to an address; each becomes a jump to its heading.
    static const QRegularExpression linkRe(
        QStringLiteral("(?:^|[\\r\\n])(\\d+) 0 obj\\s*<<\\s*/Type /Annot\\s*/Subtype /Link\\s*/Rect \\[([^\\]]*)\\]"
                       "[^>]*?/URI \\(") +
        QRegularExpression::escape(kLinkScheme) + QStringLiteral("(\\d+)\\)"));
    int links = 0;
    for (auto it = linkRe.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        const qsizetype index = m.captured(3).toInt();
        if (index < 0 || index >= headings.size()) return false;
        object(m.captured(1).toInt(), "/Type /Annot /Subtype /Link /Rect [" + m.captured(2).toLatin1() +
                                          "] /Border [0 0 0] /Dest " + dest(headings[index]));
        ++links;
    }
    if (links < headings.size()) return false;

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
    update += " /Prev " + QByteArray::number(prevXref) + " >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";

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
        // The contents first takes placeholders of the numbers' width; the pages are broken, the headings found,
        // and the numbers written in.
        QString text = html;
        text.replace(kContentsMarker, contents(headings, false));
        Layout l = layOut(text, folder, writer);
        for (int guard = 0; floatOnePicture(l, text); ++guard) {
            if (guard == 200) fail(QStringLiteral("рисунки не удалось расставить"));
            l = layOut(text, folder, writer);
        }
        keepTogether(l);
        findPages(l, headings, writer);
        fillContents(l, headings);
        QList<Heading> check = headings;
        findPages(l, check, writer);
        for (qsizetype i = 0; i < headings.size(); ++i)
            if (check[i].page != headings[i].page) fail(QStringLiteral("номера страниц сдвинули текст"));
        pages = paint(l, writer);
    }
    if (!addBookmarks(temp, headings)) fail(QStringLiteral("не удалось записать закладки"));
    QFile::remove(target);
    if (!QFile::rename(temp, target)) fail(QStringLiteral("не удалось записать ") + target);
    std::printf("gen_manual: %d pages, %d chapters\n", pages,
                static_cast<int>(
                    std::count_if(headings.begin(), headings.end(), [](const Heading& h) { return h.level == 1; })));
    return 0;
}
