#pragma once
// Reads a saved workbook's cells back from the PDF that LibreOffice makes of it. LibreOffice writes only the
// glyphs a cell shows, so a text cut at its cell's edge loses its tail in the PDF ("Общего пользова"), and a
// text that runs into the next cell joins the neighbour's word ("поЗемлеустр"). Each shown cell's words must
// stand in the PDF whole, in their order, next to each other (on one line or on the lines below, or upwards
// for a turned label), and every cell takes a place of its own: a word cut in its cell but whole in a header
// elsewhere does not pass. Only test programs that link the workbook layer include this.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/xl/workbook.h"

namespace pdfcells {

struct Word {
    int page = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;
    bool used = false;
};

struct Pdf {
    QString why;  // why there is no PDF: LibreOffice or poppler missing, or the conversion failed
    std::vector<Word> words;
    int pages = 0;
    QString text;  // pdftotext's plain text, page by page
    QHash<QChar, std::vector<size_t>> byFirstLetter;  // the words' places by their first letter, made when needed
};

inline QStringList splitWords(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The words, with their boxes, and the text of a PDF file.
inline Pdf readPdf(const QString& file) {
    Pdf pdf;
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty() || !QFile::exists(file)) {
        pdf.why = QStringLiteral("no PDF ") + file;
        return pdf;
    }
    const QByteArray keep = qgetenv("RASP_KEEP_PRINTS");
    if (!keep.isEmpty()) {
        const QString kept = QString::fromLocal8Bit(keep) + u'/' + QFileInfo(file).fileName();
        QFile::remove(kept);
        QFile::copy(file, kept);
    }
    QProcess boxes;
    // In the order the PDF draws the words: a cell's words one after another. A reader that hangs fails the test by
    // name within its own limit.
    boxes.start(pdftotext, {QStringLiteral("-raw"), QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!boxes.waitForFinished(120000)) {
        boxes.kill();
        pdf.why = QStringLiteral("pdftotext did not finish within two minutes on ") + file;
        ADD_FAILURE() << pdf.why.toStdString();
        return pdf;
    }
    QXmlStreamReader xml(boxes.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QStringLiteral("page")) ++pdf.pages;
        if (xml.name() != QStringLiteral("word")) continue;
        const auto at = [&](const char* name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
        Word w{pdf.pages, at("xMin"), at("yMin"), at("xMax"), at("yMax"), {}, false};
        w.text = xml.readElementText();
        pdf.words.push_back(w);
    }
    QProcess plain;
    plain.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!plain.waitForFinished(120000)) {
        plain.kill();
        pdf.why = QStringLiteral("pdftotext did not finish within two minutes on ") + file;
        ADD_FAILURE() << pdf.why.toStdString();
        return pdf;
    }
    pdf.text = QString::fromUtf8(plain.readAllStandardOutput());
    if (pdf.words.empty()) pdf.why = QStringLiteral("no PDF text from ") + file;
    return pdf;
}

// The PDFs LibreOffice makes of workbooks, in one run of LibreOffice (its start takes the most time). With
// RASP_KEEP_PRINTS set to a folder, the PDFs are kept there to be looked at.
inline std::vector<Pdf> readAll(const QStringList& workbooks) {
    std::vector<Pdf> out(size_t(workbooks.size()));
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        for (Pdf& p : out) p.why = QStringLiteral("LibreOffice (soffice) or pdftotext is not installed");
        return out;
    }
    QTemporaryDir dir;
    // A profile of its own, so that another LibreOffice running on the machine neither takes the job nor is
    // disturbed.
    QStringList args{QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/profile"),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                     QStringLiteral("--outdir"), dir.path()};
    QProcess convert;
    convert.start(soffice, args + workbooks);
    if (!convert.waitForFinished(600000)) {
        convert.kill();
        // A hang is a failure of the test, not a missing tool: said by the test's name.
        ADD_FAILURE() << "LibreOffice did not finish the PDFs within ten minutes";
        for (Pdf& p : out) p.why = QStringLiteral("LibreOffice did not finish");
        return out;
    }
    for (qsizetype i = 0; i < workbooks.size(); ++i)
        out[size_t(i)] = readPdf(dir.filePath(QFileInfo(workbooks[i]).completeBaseName() + QStringLiteral(".pdf")));
    return out;
}

inline Pdf read(const QString& workbook) { return std::move(readAll({workbook})[0]); }

struct Box {
    int page = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    void add(const Word& w) {
        x1 = std::min(x1, w.x1), y1 = std::min(y1, w.y1), x2 = std::max(x2, w.x2), y2 = std::max(y2, w.y2);
    }
};

// Whether a word stands next to the words of a cell found so far: on the same page, apart from them by less
// than about two letters' heights across and a line's spacing down (a turned label's words are tall and
// narrow, so the measure is the word's thinner side).
inline double gapX(const Box& b, const Word& w) { return std::max(0.0, std::max(b.x1, w.x1) - std::min(b.x2, w.x2)); }
inline double gapY(const Box& b, const Word& w) { return std::max(0.0, std::max(b.y1, w.y1) - std::min(b.y2, w.y2)); }
inline bool nextTo(const Box& b, const Word& w, double size) {
    return w.page == b.page && gapX(b, w) <= 1.5 * size && gapY(b, w) <= 0.8 * size;
}

// Finds the text of a cell in the PDF: a run of unused words, in the order the PDF draws them (the spreadsheet
// program draws a cell's text at once), each next to the ones before, whose letters in order are the text's
// letters (the program may break a line after a full stop or before a bracket, which splits a word of the text
// in two); marks them used. A text cut at its cell's edge, or run into its neighbour's word, has no such run.
inline bool take(Pdf& pdf, const QString& text) {
    QString want = text;
    want.remove(QRegularExpression(QStringLiteral("\\s+")));
    if (want.isEmpty()) return true;
    if (pdf.byFirstLetter.isEmpty())
        for (size_t i = 0; i < pdf.words.size(); ++i)
            if (!pdf.words[i].text.isEmpty()) pdf.byFirstLetter[pdf.words[i].text[0]].push_back(i);
    const auto found = pdf.byFirstLetter.constFind(want[0]);
    if (found == pdf.byFirstLetter.constEnd()) return false;
    for (size_t i : *found) {
        const Word& first = pdf.words[i];
        if (first.used || !want.startsWith(first.text)) continue;
        Box box{first.page, first.x1, first.y1, first.x2, first.y2};
        // The letters' height: a turned word is taller than wide, a short word may be either.
        const double wide = first.x2 - first.x1, high = first.y2 - first.y1;
        const double size = std::max(4.0, wide >= high || first.text.size() <= 2 ? high : wide);
        qsizetype at = first.text.size();
        size_t j = i + 1;
        for (; at < want.size() && j < pdf.words.size(); ++j) {
            const Word& w = pdf.words[j];
            if (w.used || w.text.isEmpty() || !QStringView(want).mid(at).startsWith(w.text) || !nextTo(box, w, size))
                break;
            box.add(w);
            at += w.text.size();
        }
        if (at != want.size()) continue;
        for (size_t k = i; k < j; ++k) pdf.words[k].used = true;
        return true;
    }
    return false;
}

// A shown cell of a sheet: a text in a row and column that are not hidden, the first cell of its merge.
struct Cell {
    int r = 0, c = 0;
    QString text;
};

inline QString cellText(const xl::Worksheet* ws, int r, int c) {
    const xl::CellValue v = ws->valueAt(r, c);
    if (auto d = std::get_if<double>(&v)) return QString::number(*d);
    if (auto s = std::get_if<QString>(&v)) return *s;
    return {};
}

inline std::vector<Cell> shownCells(xl::Worksheet* ws) {
    std::vector<Cell> cells;
    const xl::Range used = ws->UsedRange();
    const int rows = used.Row() + used.RowsCount() - 1, cols = used.Column() + used.ColumnsCount() - 1;
    for (int r = 1; r <= rows; ++r) {
        if (ws->rowHeight(r) <= 0) continue;
        for (int c = 1; c <= cols; ++c) {
            const QString text = cellText(ws, r, c);
            if (text.trimmed().isEmpty()) continue;
            const xl::Rect area = ws->Cells(r, c).MergeArea().rect();
            if (area.r1 != r || area.c1 != c) continue;
            double width = 0;
            for (int k = area.c1; k <= area.c2; ++k) width += ws->columnWidth(k);
            if (width <= 0) continue;
            cells.push_back({r, c, text});
        }
    }
    return cells;
}

// The shown cells of the workbook's active sheet whose text the PDF does not hold whole at a place of its own,
// as "R5C2 «text»" lines.
inline QStringList missing(const QString& workbook, Pdf& pdf) {
    QStringList out;
    xl::Application app;
    xl::Worksheet* ws = app.Workbooks().Open(workbook)->ActiveSheet();
    if (!ws) return {QStringLiteral("the workbook does not open")};
    // Longer texts first, so that a short one ("1") does not take a word that a longer one ("п/г 1") needs.
    std::vector<Cell> cells = shownCells(ws);
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.text.size() > b.text.size(); });
    for (const Cell& cell : cells)
        if (!take(pdf, cell.text))
            out << QStringLiteral("R%1C%2 «%3»").arg(cell.r).arg(cell.c).arg(cell.text);
    return out;
}

}  // namespace pdfcells
