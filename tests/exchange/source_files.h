/*
 * Builds import sources in memory as bytes, so a test decides every part and can break it on
 * purpose. For workbooks and documents, cell and row helpers give XML fragments, xlsxParts or
 * docxParts wrap them into named parts, and writeZip packs the parts into a file. The fragments go
 * in unchecked, which is what lets malformed content through. The dBase writer stands apart: it
 * returns the whole table as one byte array, which the caller saves.
 */
#pragma once
// Writers of the source files the import reads: zip packages part by part (workbooks and documents with any
// content, well formed or not), workbooks through the program's own workbook model, and dBase tables.
#include <zip.h>

#include <QDate>
#include <QFile>
#include <QStringEncoder>
#include <QtEndian>
#include <cstdlib>
#include <cstring>

#include "platform/xl/workbook.h"

namespace srcfiles {

using Parts = QList<QPair<QString, QByteArray>>;

inline bool writeZip(const QString& path, const Parts& parts) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& [name, data] : parts) {
        // libzip reads the buffer only at zip_close, so it needs a copy that lives until then. The
        // last argument of zip_source_buffer hands that copy over to be released with free(),
        // hence malloc. At least one byte is asked for because malloc(0) may return null.
        void* copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
        std::memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
        // A part name given twice replaces the earlier entry, so a caller can append its own
        // version of a generated part.
        if (!s || zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns the source only after a successful add; until then it is freed
            // here.
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// A workbook package with the given sheets (their sheetData inner XML); activeTab picks the active one.
inline Parts xlsxParts(const QList<QByteArray>& sheetData, int activeTab = 0,
                       const QByteArray& firstTarget = "worksheets/sheet1.xml") {
    QByteArray sheets, rels;
    Parts parts;
    for (int i = 0; i < sheetData.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        sheets += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        // firstTarget changes only the link, while the first sheet's part stays at
        // xl/worksheets/sheet1.xml. That allows another spelling of the path or a link that leads
        // nowhere.
        const QByteArray target = i == 0 ? firstTarget : "worksheets/sheet" + n + ".xml";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"" +
                target + "\"/>";
        parts << qMakePair(
            QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                sheetData[i] + "</sheetData></worksheet>");
    }
    parts << qMakePair(QStringLiteral("xl/workbook.xml"),
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><bookViews>"
                       "<workbookView activeTab=\"" +
                           QByteArray::number(activeTab) + "\"/></bookViews><sheets>" + sheets +
                           "</sheets></workbook>");
    parts << qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"),
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels +
                           "</Relationships>");
    return parts;
}

// An inline text cell.
inline QByteArray textCell(const char* ref, const QString& text) {
    // The text is stored in the cell itself, so the package needs no shared strings part. Only the
    // text is escaped, not the reference.
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8() + "</t></is></c>";
}

// A document package whose body is the given inner XML.
inline Parts docxParts(const QByteArray& body) {
    return {
        qMakePair(QStringLiteral("_rels/.rels"),
                  QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                             "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>")),
        qMakePair(QStringLiteral("word/document.xml"),
                  "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                      body + "</w:body></w:document>")};
}

// A table row of cells, each cell a list of paragraphs; a cell given as "@N:text" spans N grid columns.
inline QByteArray wordRow(const QList<QStringList>& cells) {
    QByteArray row = "<w:tr>";
    for (const QStringList& paragraphs : cells) {
        row += "<w:tc>";
        QStringList ps = paragraphs;
        if (!ps.isEmpty() && ps[0].startsWith(u'@')) {
            // "@3:Sum" gives a span of 3 and the text "Sum". Only the first paragraph is looked at
            // and only its first colon counts, so a text that itself begins with @ can be passed
            // as "@1:@x".
            row += "<w:tcPr><w:gridSpan w:val=\"" + ps[0].mid(1, ps[0].indexOf(u':') - 1).toUtf8() + "\"/></w:tcPr>";
            ps[0] = ps[0].mid(ps[0].indexOf(u':') + 1);
        }
        for (const QString& p : ps)
            row += "<w:p><w:r><w:t xml:space=\"preserve\">" + p.toHtmlEscaped().toUtf8() + "</w:t></w:r></w:p>";
        row += "</w:tc>";
    }
    return row + "</w:tr>";
}

inline QByteArray wordTable(int gridColumns, const QByteArray& rows) {
    QByteArray grid = "<w:tblGrid>";
    for (int i = 0; i < gridColumns; ++i) grid += "<w:gridCol w:w=\"1000\"/>";
    return "<w:tbl>" + grid + "</w:tblGrid>" + rows + "</w:tbl>";
}

// A dBase table. Texts are written in the code page the language byte names (0x65: 866, 0xC9: 1251), or in
// `writtenIn` when it is given.
struct DbfField {
    const char* name;
    char type;
    int length;
    int decimals = 0;
};

// Lays out a 32-byte header, a 32-byte descriptor per field, an end mark and then fixed-length
// records. `deleted` holds zero-based row indexes.
inline QByteArray dbf(const QList<DbfField>& fields, const QList<QStringList>& rows, quint8 language = 0x65,
                      const QList<int>& deleted = {}, const char* writtenIn = nullptr) {
    QStringEncoder enc(writtenIn ? writtenIn : language == 0xC9 ? "windows-1251" : "IBM866");
    // Starts at 1 for the deletion flag before each record: fields of 5 and 8 bytes give 14.
    int recordLength = 1;
    for (const DbfField& f : fields) recordLength += f.length;
    QByteArray out(32, '\0');
    out[0] = 0x03;
    out[1] = char(126), out[2] = 12, out[3] = 12;
    qToLittleEndian<quint32>(quint32(rows.size()), reinterpret_cast<uchar*>(out.data()) + 4);
    // Header length, which is also the offset of the first record: two fields give 32 + 64 + 1 =
    // 97.
    qToLittleEndian<quint16>(quint16(32 + 32 * fields.size() + 1), reinterpret_cast<uchar*>(out.data()) + 8);
    qToLittleEndian<quint16>(quint16(recordLength), reinterpret_cast<uchar*>(out.data()) + 10);
    out[29] = char(language);
    for (const DbfField& f : fields) {
        QByteArray d(32, '\0');
        // At most 10 bytes of the name are copied, so the eleventh stays zero and ends it.
        std::memcpy(d.data(), f.name, std::min<size_t>(10, std::strlen(f.name)));
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        out += d;
    }
    out += '\x0D';
    for (int r = 0; r < rows.size(); ++r) {
        // A deleted row is still written and counted in the header; only its flag differs.
        out += deleted.contains(r) ? '*' : ' ';
        for (int i = 0; i < fields.size(); ++i) {
            const DbfField& f = fields[i];
            // A row shorter than the field list yields empty values here, which become blanks.
            const QString v = rows[r].value(i);
            QByteArray cell = f.type == 'C' ? QByteArray(enc.encode(v)) : v.toLatin1();
            // Cuts after encoding, so the length counts bytes, and the padding below can't go
            // negative.
            cell = cell.left(f.length);
            // Numbers are right-aligned, the rest left-aligned: "42" in a numeric field of 5 gets
            // three leading spaces.
            if (f.type == 'N')
                cell = QByteArray(f.length - cell.size(), ' ') + cell;
            else
                cell += QByteArray(f.length - cell.size(), ' ');
            out += cell;
        }
    }
    out += '\x1A';
    return out;
}

}  // namespace srcfiles
