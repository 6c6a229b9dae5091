// The text window: one instance, its edit and viewer modes, and the question about an edited text on closing.
// The protocol it shows is written by the builders (src/planner).
#include "frmEditTech.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/globals.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "shellhooks.h"

namespace {
QPointer<frmEditTech> g_instance;
}  // namespace

frmEditTech* frmEditTech::openInstance() { return g_instance.data(); }

frmEditTech* frmEditTech::Open(QWidget* parent, int mode) {
    if (!g_instance) {
        g_instance = new frmEditTech(parent);
        g_instance->setAttribute(Qt::WA_DeleteOnClose);
        g_instance->mode = mode;
        g_instance->Form_Load();
    }
    g_instance->show();
    g_instance->raise();
    g_instance->activateWindow();
    return g_instance;
}

frmEditTech::frmEditTech(QWidget* parent) : QWidget(parent, ui::OwnedWindowFlags()) {
    setWindowTitle(QString());
    setObjectName(QStringLiteral("frmEditTech"));
    Text2 = new QPlainTextEdit(this);
    // The protocol's lines are sentences: they wrap at the window's width rather than run off its edge.
    Text2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Ok = new QPushButton(QStringLiteral("OK"), this);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    buttons->addWidget(CloseButton);
    buttons->addWidget(Комманда2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text2, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(Ok, &QPushButton::clicked, this, &frmEditTech::Ok_Click);
    connect(Cancel, &QPushButton::clicked, this, &frmEditTech::Cancel_Click);
    // Closing by the button asks about an edited text, as every other way of closing does.
    connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
    connect(Комманда2, &QPushButton::clicked, this, [] { shellhooks::OpenManual(); });
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] { changed = true; });
}

void frmEditTech::Form_Load() {
    if (mode == kTextViewer) {
        Ok->hide();
        Cancel->hide();
        // A close button, and Esc wherever the focus is, take the viewer away; an edited text is asked about first.
        CloseButton->show();
        CloseButton->setDefault(false);
    }
    Text2->setPlainText(EditText);
    changed = false;
}

void frmEditTech::Ok_Click() { close(); }

// "Отмена" is no acceptance: the window's caller must not read it as one.
void frmEditTech::Cancel_Click() {
    DialOK = false;
    close();
}

void frmEditTech::closeEvent(QCloseEvent* event) {
    if (changed) {
        // The window keeps nothing either way: Yes and No both just close it.
        const int answer = ui::MsgBox(QStringLiteral("Сохранить изменения?"), ui::vbYesNoCancel + ui::vbExclamation);
        if (answer == ui::vbCancel) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void frmEditTech::keyPressEvent(QKeyEvent* event) {
    if (mode == kTextViewer && event->key() == Qt::Key_Escape && !(event->modifiers() & Qt::ShiftModifier)) {
        close();
        return;
    }
    // Only keys meant for the window itself; what the text box leaves over is not one of them.
    if (QWidget* fw = focusWidget(); fw && fw != this) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (mode == kTextViewer) {
        changed = false;
        close();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        Ok_Click();
        return;
    }
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & Qt::ShiftModifier)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
