#pragma once
// The reference book window over the test database: a clock the test moves, the terminology letters, and
// hooks that count what the window hands to the commands of later parts.
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"
#include "refbooks_fixture.h"

class Window : public RefDb {
    // What SetUp and the test set of these, and the windows hand over, is put back as the test found it.
    testutil::Override<QString[3]> termLetterKept_{TermLetter};
    testutil::Override<QString[3]> termNameKept_{TermName};
    testutil::Override<int> msgDefBtnKept_{MsgDefBtn}, sprVerKept_{SprVer};
    testutil::Override<qint16> tipSprKept_{TipSpr};
    testutil::Override<bool> dialOkKept_{DialOK}, sprCopyKept_{SprCopy};
    testutil::Override<qint32> sprIdKept_{SprID}, sprFiltrIdKept_{SprFiltrID};
    testutil::Override<QString> jurSqlKept_{JurSQL};

protected:
    void SetUp() override {
        RefDb::SetUp();
        now = QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0));
        frmSPRAV::setClock([this] { return now; });
        const char* letters[3] = {"П", "Г", "А"};
        for (int k = 0; k < 3; ++k) TermLetter[k] = QString::fromUtf8(letters[k]);
        MsgDefBtn = 256;
        SprID = 0;
        SprCopy = false;
        JurSQL.clear();
        editorCalls = 0;
        frmSPRAV::hooks() = {};
        frmSPRAV::hooks().editor = [this] {
            ++editorCalls;
            editorSaw = {TipSpr, SprID, SprCopy, SprFiltrID};
            if (onEditor) onEditor();
        };
        idd = subject("Математика");
        idt = roomType("Лекционная");
    }
    void TearDown() override {
        frmSPRAV::hooks() = {};
        frmSPRAV::setClock(nullptr);
        RefDb::TearDown();
    }

    std::unique_ptr<frmSPRAV> open(int kind) {
        TipSpr = static_cast<qint16>(kind);
        auto w = std::make_unique<frmSPRAV>();
        return w;
    }
    static QStringList column(QTreeWidget* lv, int j) {
        QStringList out;
        for (int r = 0; r < lv->topLevelItemCount(); ++r) out << lv->topLevelItem(r)->text(j);
        return out;
    }
    static QString user(const QString& key) { return settings::GetSetting("User", key, "<none>"); }

    struct EditorCall {
        int kind;
        qint32 id;
        bool copy;
        qint32 filter;
    };
    QDateTime now;
    int editorCalls = 0;
    EditorCall editorSaw{};
    std::function<void()> onEditor;
    int idd = 0, idt = 0;
};
