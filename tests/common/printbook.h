#pragma once
// What the print tests share: the column chooser closed as the user would, and a saved workbook read back with
// the program's own reader. Only test programs that link the settings dialogs and the workbook layer include
// this.
#include <QString>
#include <QVariant>
#include <algorithm>
#include <memory>

#include "data/globals.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "settings/frmUrDial.h"

namespace printbook {

// The chooser closed with OK, as the user leaves it.
inline ui::Answer chooserOk() {
    return ui::dialog([](QDialog* d) {
        static_cast<frmUrDial*>(d)->OKButton_Click();
        return 1;
    });
}
// The chooser closed with OK after the stored choice under its own key became `flags`.
inline ui::Answer chooserStores(const QString& flags) {
    return ui::dialog([flags](QDialog* d) {
        settings::SaveSetting("User", static_cast<frmUrDial*>(d)->key(), flags);
        DialOK = true;
        return 1;
    });
}
inline ui::Answer chooserCancel() {
    return ui::dialog([](QDialog* d) {
        static_cast<frmUrDial*>(d)->CancelButton_Click();
        return 0;
    });
}

// A saved workbook's active sheet.
struct Book {
    std::unique_ptr<xl::Application> app = std::make_unique<xl::Application>();
    xl::Worksheet* ws = nullptr;
    explicit Book(const QString& path) { ws = app->Workbooks().Open(path)->ActiveSheet(); }
    QVariant at(int r, int c) const {
        const xl::CellValue v = ws->valueAt(r, c);
        if (auto d = std::get_if<double>(&v)) return *d;
        if (auto s = std::get_if<QString>(&v)) return *s;
        return {};
    }
    QString text(int r, int c) const { return at(r, c).toString(); }
    bool merged(const xl::Rect& r) const {
        const auto& m = ws->merges();
        return std::find(m.begin(), m.end(), r) != m.end();
    }
    // Lines on the cell's left and right.
    bool framed(int r, int c) const {
        const xl::Style& st = ws->styleOf(r, c);
        return st.left.kind != 0 && st.right.kind != 0;
    }
};

}  // namespace printbook
