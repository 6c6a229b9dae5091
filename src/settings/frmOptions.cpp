// The settings dialog's five pages and their load from the settings row and the per-user store; the OK pass is in
// frmOptions_ok.cpp.
#include "settings/frmOptions.h"
#include "settings/frmOptions_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "current/calc.h"
#include "data/diskfull.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/settingvalues.h"
#include "data/textlimit.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/crypt/crypt.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "shell/frmMain.h"
#include "shell/supportcontact.h"

// Shows and loads a five-page settings dialog built from plain child widgets under a tab bar.
// ShowOptions picks the page through the static vkl, constructs the dialog, lets Form_Load fill
// the controls and then shows it modally; the final sizes are worked out in showEvent, when the
// texts are known. The constructor wires the buttons, tab changes and the linked spin boxes, while
// loading_ keeps the spin box handlers quiet during Form_Load. Key presses of all the controls
// pass through eventFilter first. vkl is 1-based and outlives each dialog; a value outside 1 to 5
// becomes 1 on loading.
int frmOptions::vkl = 0;

using namespace options_detail;

namespace {
QSpinBox* numberField(QWidget* parent, int min, int max, int start) {
    auto* s = new QSpinBox(parent);
    // The range comes before the value because setValue clips to the range in force. A new
    // QSpinBox runs from 0 to 99, so a start of 150, as the timeout box has, would end as 99 the
    // other way round.
    s->setRange(min, max);
    s->setValue(start);
    // The number is typed or stepped by the arrows alike; the box takes no keystroke that cannot make a number
    // within its range, and one left below its minimum goes back to the number it showed when the box is left.
    return s;
}
QDateEdit* datePicker(QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Today stays in the box when the settings row gives no valid date, since Form_Load sets a
    // date only after isValid().
    d->setDate(QDate::currentDate());
    return d;
}
QGroupBox* frame(const QString& caption, QWidget* parent, QLayout* into) {
    auto* g = new QGroupBox(caption, parent);
    into->addWidget(g);
    return g;
}
}  // namespace

// The count comes back under the alias ID, so the result is read from that field. For weeks = 2
// the day passed to SqlDate is 36409 + 14 - 1 = 36422, the last day of two weeks that begin on
// 36409. The comparison is strict: a lesson on day 36422 is left out and one on 36423 counts. Rows
// with ZP set are left out too.
QString HiddenLessonsSql(int veros, int weeks) {
    const QString d = SqlDate(36409.0 + 7.0 * weeks - 1.0);
    return QStringLiteral("SELECT Count(UROKI.ID) AS [ID] From UROKI WHERE (((UROKI.IDR)=") + QString::number(veros) +
           QStringLiteral(") AND ((UROKI.ZP)=False) AND ((UROKI.DAT)>#") + d + QStringLiteral("#));");
}

// ---- Construction ----

frmOptions::frmOptions(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Параметры"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    constexpr int pageW = 600, pageH = 440;
    // The page starts 16 pixels from the left and 32 from the top, and the 48 below it hold the
    // buttons: 16 + 600 + 16 = 632 wide, 32 + 440 + 48 = 520 high. fitPages repeats this sum with
    // the fitted page size, so both must change together.
    setFixedSize(240 / 15 + pageW + 16, 480 / 15 + pageH + 48);

    tbsOptions = new QTabBar(this);
    const char* captions[5] = {"&Общие", "&Расписание", "&Интерфейс", "&Учебное заведение", "&Сеть"};
    const char* tips[5] = {"Общие параметры", "Параметры расписания", "Параметры интерфейса",
                           "Реквизиты учебного заведения", "Параметры сетевой версии"};
    for (int i = 0; i < 5; ++i) {
        tbsOptions->addTab(QString::fromUtf8(captions[i]));
        tbsOptions->setTabToolTip(i, QString::fromUtf8(tips[i]));
        tbsOptions->setTabData(i, QStringLiteral("tbs%1").arg(i + 1));
        // Page i belongs to tab i by index alone. The pages are children of the dialog and not of
        // the tab bar, which knows nothing of them; tbsOptions_Click puts the right one in view.
        picOptions[i] = new QWidget(this);
        picOptions[i]->resize(pageW, pageH);
    }
    tbsOptions->move(8, 4);

    // The builders fill the member pointers that the name table and the connections below
    // dereference, so they have to run first.
    buildGeneralPage();
    buildTimetablePage();
    buildInterfacePage();
    buildInstitutionPage();
    buildNetworkPage();
    // The number and date boxes carry their members' names, so that they can be told apart from outside the window.
    const std::pair<QWidget*, const char*> named[] = {{DT0, "DT0"},       {DT1[0], "DT1_0"},      {DT1[1], "DT1_1"},
                                                      {Text12, "Text12"}, {Text1, "Text1"},       {Text11, "Text11"},
                                                      {Text2, "Text2"},   {Text3, "Text3"},       {Text4, "Text4"},
                                                      {Text7, "Text7"},   {mailPort, "mailPort"}, {timeout, "timeout"}};
    for (const auto& [w, name] : named) w->setObjectName(QLatin1String(name));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    // Despite its name this button is the help button: it opens the manual and applies nothing.
    cmdApply = new QPushButton(QStringLiteral("Помощь"), this);
    const int by = height() - 36;
    cmdApply->setGeometry(width() - 8 - 90, by, 90, 26);
    cmdCancel->setGeometry(width() - 8 - 2 * 90 - 6, by, 90, 26);
    cmdOK->setGeometry(width() - 8 - 3 * 90 - 12, by, 90, 26);
    // Enter has no button of its own here.
    for (auto* b : {cmdOK, cmdCancel, cmdApply}) {
        // A push button in a QDialog is auto-default from the start, so without this Enter typed
        // in a field would press one of the three.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [] { ShowManual(); });
    connect(tbsOptions, &QTabBar::currentChanged, this, [this] { tbsOptions_Click(); });
    connect(Text1, &QSpinBox::valueChanged, this, [this] { UpDown1_Change(); });
    connect(Text2, &QSpinBox::valueChanged, this, [this] { UpDown2_Change(); });
    // Connected to clicked, which setChecked does not emit, so Form_Load sets this minimum itself.
    // Clearing the box while Text2 stands at 0 moves it to 1, and UpDown2_Change then carries the
    // new start over to Text3's minimum.
    connect(Check1, &QCheckBox::clicked, this, [this] { Text2->setMinimum(Check1->isChecked() ? 0 : 1); });

    // The dialog sees every key before its controls do.
    installEventFilter(this);
    // findChildren sees only widgets that exist now. A control created after this loop would
    // handle its keys itself, and F1, Escape or Ctrl+Tab would reach the dialog only if that
    // control let them through.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // The tabs were added before currentChanged was connected, so no signal has placed the pages
    // yet.
    tbsOptions_Click();
}

// The general page: the working date, the study period, the lesson length and lessons a day, and the interface
// choices of the board and the main timetable's lock.
void frmOptions::buildGeneralPage() {
    auto* lay = new QVBoxLayout(picOptions[0]);
    auto* fDate = frame(QStringLiteral("Рабочая дата"), picOptions[0], lay);
    auto* l = new QVBoxLayout(fDate);
    DT0 = datePicker(fDate);
    l->addWidget(DT0);
    const char* opts[3] = {"Следующий рабочий день", "Текущая дата", "Устанавливать вручную"};
    // The index is the number stored as RD_Tip, which Form_Load uses directly to pick the button,
    // so the order of the captions is part of the stored format. Sharing the parent fDate makes
    // the three buttons exclude each other.
    for (int i = 0; i < 3; ++i) l->addWidget(Op1[i] = new QRadioButton(QString::fromUtf8(opts[i]), fDate));
    Ch1[2] = new QCheckBox(QStringLiteral("Запрашивать рабочую дату при загрузке"), fDate);
    l->addWidget(Ch1[2]);

    auto* row1 = new QHBoxLayout;
    lay->addLayout(row1);
    auto* fPeriod = new QGroupBox(QStringLiteral("Учебный период"), picOptions[0]);
    row1->addWidget(fPeriod);
    auto* lp = new QHBoxLayout(fPeriod);
    lp->addWidget(new QLabel(QStringLiteral("с:"), fPeriod));
    lp->addWidget(DT1[0] = datePicker(fPeriod));
    lp->addWidget(new QLabel(QStringLiteral("по:"), fPeriod));
    lp->addWidget(DT1[1] = datePicker(fPeriod));
    auto* fLen = new QGroupBox(QStringLiteral("Занятие, час."), picOptions[0]);
    row1->addWidget(fLen);
    (new QHBoxLayout(fLen))->addWidget(Text12 = numberField(fLen, 1, 2, 2));
    auto* fMax = new QGroupBox(QStringLiteral("Максимум"), picOptions[0]);
    row1->addWidget(fMax);
    auto* lm = new QHBoxLayout(fMax);
    // The same limits, 4 and 20, are used by Form_Load to clamp KolUr before it fills this box.
    lm->addWidget(Text1 = numberField(fMax, 4, 20, 4));
    lm->addWidget(new QLabel(QStringLiteral("уроков/день"), fMax));

    auto* fUi = frame(QStringLiteral("Интерфейс"), picOptions[0], lay);
    auto* lu = new QVBoxLayout(fUi);
    // The Ch1 boxes stand on the page in another order than their indexes. Form_Load ties each
    // index to its setting (0 LockOR, 1 SelKab, 2 RD_Dial, 3 tipZ), so a box may move on the page
    // but must keep its index.
    lu->addWidget(Ch1[3] = new QCheckBox(QStringLiteral("Выводить тип занятия"), fUi));
    lu->addWidget(Ch1[1] = new QCheckBox(QStringLiteral("Всегда предлагать выбор аудиторий"), fUi));
    lu->addWidget(Ch1[0] = new QCheckBox(QStringLiteral("Запретить изменения в основном расписании"), fUi));
    lay->addStretch();
}

// The timetable page: the main timetable's period of weeks and days, automatic placement, subgroups, lesson 0,
// one subject a day, the rooms' priority, the builder and the print's cell size.
void frmOptions::buildTimetablePage() {
    auto* lay = new QVBoxLayout(picOptions[1]);
    auto* row1 = new QHBoxLayout;
    lay->addLayout(row1);
    auto* fWeeks = new QGroupBox(QStringLiteral("Период основного расписания"), picOptions[1]);
    row1->addWidget(fWeeks);
    auto* lw = new QHBoxLayout(fWeeks);
    lw->addWidget(new QLabel(QStringLiteral("количество недель:"), fWeeks));
    lw->addWidget(Text11 = numberField(fWeeks, 1, 4, 2));
    auto* fDays = new QGroupBox(QStringLiteral("Неделя"), picOptions[1]);
    row1->addWidget(fDays);
    auto* ld = new QHBoxLayout(fDays);
    const char* days[3] = {"5 дней", "6 дней", "7 дней"};
    for (int i = 0; i < 3; ++i) ld->addWidget(Option3[i] = new QRadioButton(QString::fromUtf8(days[i]), fDays));

    auto* row2 = new QHBoxLayout;
    lay->addLayout(row2);
    auto* fAuto = new QGroupBox(QStringLiteral("Автоматически назначать занятия на пары"), picOptions[1]);
    row2->addWidget(fAuto);
    auto* la = new QHBoxLayout(fAuto);
    la->addWidget(new QLabel(QStringLiteral("с:"), fAuto));
    // The wide range 0 to 255 of this box and the next only serves until loading: Form_Load puts
    // the stored numbers in first and then narrows both boxes to the lessons of a day.
    la->addWidget(Text2 = numberField(fAuto, 0, 255, 1));
    la->addWidget(new QLabel(QStringLiteral("по:"), fAuto));
    la->addWidget(Text3 = numberField(fAuto, 0, 255, 4));
    auto* fSub = new QGroupBox(QStringLiteral("Подгрупп"), picOptions[1]);
    row2->addWidget(fSub);
    (new QHBoxLayout(fSub))->addWidget(Text4 = numberField(fSub, 2, 10, 2));

    lay->addWidget(Check1 = new QCheckBox(QStringLiteral("Разрешить использование нулевых пар"), picOptions[1]));
    auto* fSubj = frame(QStringLiteral("Занятий в день одного предмета"), picOptions[1], lay);
    Combo1 = new QComboBox(fSubj);
    Combo1->addItems({QStringLiteral("По расчету"), QStringLiteral("По расчету и +1"),
                      QStringLiteral("По расчету и +2"), QStringLiteral("По расчету и +3"),
                      QStringLiteral("Без ограничений!")});
    // Adding items to an empty combo box selects the first one, so the selection is cleared. The
    // entry's index is the stored URPR_DAY; a stored number above 4, say 7, has no entry and
    // leaves the box blank instead of showing the first choice.
    Combo1->setCurrentIndex(-1);
    (new QHBoxLayout(fSubj))->addWidget(Combo1);
    auto* fPrio = frame(QStringLiteral("Приоритет аудиторий"), picOptions[1], lay);
    auto* lpr = new QHBoxLayout(fPrio);
    lpr->addWidget(Option1[0] = new QRadioButton(QStringLiteral("преподавателей"), fPrio));
    lpr->addWidget(Option1[1] = new QRadioButton(QStringLiteral("групп"), fPrio));
    lay->addWidget(Check14 = new QCheckBox(QStringLiteral("Составлять расписание по нескольким подгруппам (>2)"),
                                           picOptions[1]));
    lay->addWidget(
        Check13 = new QCheckBox(QStringLiteral("При печати Расписания увеличить размер ячеек"), picOptions[1]));
    lay->addStretch();
}

// The interface page: the questions asked and their default answer, and the lists' display choices.
void frmOptions::buildInterfacePage() {
    auto* lay = new QVBoxLayout(picOptions[2]);
    auto* fConfirm = frame(QStringLiteral("Подтверждение при"), picOptions[2], lay);
    auto* lc = new QVBoxLayout(fConfirm);
    const char* what[7] = {"назначении",     "замене", "перемещении", "копировании",
                           "восстановлении", "отмене", "запрете"};
    // Check2[i] stands for the character at position i of the ReQ string, so a change in the order
    // of these captions would give stored answers to other questions.
    for (int i = 0; i < 7; ++i) lc->addWidget(Check2[i] = new QCheckBox(QString::fromUtf8(what[i]), fConfirm));
    auto* fDef = frame(QStringLiteral("По умолчанию предлагать"), picOptions[2], lay);
    auto* ldf = new QHBoxLayout(fDef);
    ldf->addWidget(Option4[0] = new QRadioButton(QStringLiteral("Да"), fDef));
    ldf->addWidget(Option4[1] = new QRadioButton(QStringLiteral("Нет"), fDef));
    lay->addWidget(Check3 =
                       new QCheckBox(QStringLiteral("Показывать занятость при выборе нагрузок"), picOptions[2]));
    lay->addWidget(Check8 =
                       new QCheckBox(QStringLiteral("Подчеркивать занятия при выделении ячейки"), picOptions[2]));
    lay->addWidget(Check7 = new QCheckBox(QStringLiteral("Быстрый поиск в открывающихся списках"), picOptions[2]));
    lay->addWidget(
        Check4 = new QCheckBox(QStringLiteral("Запрашивать причины запретов для ведения табеля"), picOptions[2]));
    lay->addWidget(
        Check9 = new QCheckBox(QStringLiteral("Вводить количество часов в основном расписании"), picOptions[2]));
    // Made without a caption because its text names the number of weeks, which is known only once
    // Form_Load has settled KolNed.
    lay->addWidget(Check12 = new QCheckBox(picOptions[2]));
    lay->addStretch();
}

// The institution page: its name and address, the prints' signatures, lesson times and empty rows, and the day
// print's sections.
void frmOptions::buildInstitutionPage() {
    auto* lay = new QVBoxLayout(picOptions[3]);
    lay->addWidget(new QLabel(QStringLiteral("Наименование учебного заведения:"), picOptions[3]));
    lay->addWidget(Text6 = new QLineEdit(picOptions[3]));
    LimitToColumn(Text6, QStringLiteral("RASP"), QStringLiteral("NAIM"));
    lay->addWidget(new QLabel(QStringLiteral("Адрес:"), picOptions[3]));
    lay->addWidget(Text10 = new QLineEdit(picOptions[3]));
    LimitToColumn(Text10, QStringLiteral("RASP"), QStringLiteral("ADR"));
    const char* heads[2] = {"Руководитель", "Ответственное лицо"};
    const char* signs[2] = {"Печатать УТВЕРЖДАЮ", "Печать подписи отв. лица"};
    for (int k = 0; k < 2; ++k) {
        auto* f = frame(QString::fromUtf8(heads[k]), picOptions[3], lay);
        auto* lf = new QHBoxLayout(f);
        lf->addWidget(new QLabel(QStringLiteral("Должность:"), f));
        // Text5 holds pairs: 2k is the post and 2k + 1 the name, so k = 1 fills 2 and 3.
        // Form_Load's list of columns (DIR_D, DIR_FIO, OTV_D, OTV_FIO) relies on this order.
        lf->addWidget(Text5[2 * k] = new QLineEdit(f));
        lf->addWidget(new QLabel(QStringLiteral("И.О. Фамилия:"), f));
        lf->addWidget(Text5[2 * k + 1] = new QLineEdit(f));
        lf->addWidget(Check5[k] = new QCheckBox(QString::fromUtf8(signs[k]), f));
        LimitToColumn(Text5[2 * k], QStringLiteral("RASP"), QString::fromLatin1(k ? "OTV_D" : "DIR_D"));
        LimitToColumn(Text5[2 * k + 1], QStringLiteral("RASP"), QString::fromLatin1(k ? "OTV_FIO" : "DIR_FIO"));
    }
    lay->addWidget(Check6[0] = new QCheckBox(QStringLiteral("Печатать время занятий"), picOptions[3]));
    lay->addWidget(Check6[1] = new QCheckBox(QStringLiteral("Удалять пустые строки"), picOptions[3]));
    auto* ls = new QHBoxLayout;
    lay->addLayout(ls);
    ls->addWidget(new QLabel(QStringLiteral("Секций по горизонтали в расписании на день:"), picOptions[3]));
    ls->addWidget(Text7 = numberField(picOptions[3], 1, 12, 4));
    lay->addStretch();
}

// The network page: the update service's account, the support letter's mail and the remote-access instructions.
void frmOptions::buildNetworkPage() {
    auto* lay = new QVBoxLayout(picOptions[4]);
    auto* f = frame(QStringLiteral("Обновление программы"), picOptions[4], lay);
    auto* lf = new QFormLayout(f);
    auto* intro = new QLabel(QStringLiteral("Войдите под своей учетной записью службы обновления программы."), f);
    intro->setWordWrap(true);
    lf->addRow(intro);
    lf->addRow(QStringLiteral("Адрес службы"), puttserv = new QLineEdit(f));
    // The address is only displayed here; Form_Load takes it from UpdateNewsUrl().
    puttserv->setReadOnly(true);
    lf->addRow(QStringLiteral("Логин"), login = new QLineEdit(f));
    lf->addRow(QStringLiteral("Пароль"), pass = new QLineEdit(f));
    pass->setEchoMode(QLineEdit::Password);
    lf->addRow(QStringLiteral("Время ожидания, сек."), timeout = numberField(f, 1, 3600, 150));
    timeout->setToolTip(QStringLiteral("Время ожидания ответа службы обновления, сек."));

    auto* fm = frame(QStringLiteral("Письмо в техническую поддержку"), picOptions[4], lay);
    auto* lm = new QFormLayout(fm);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(mailServer = new QLineEdit(fm), 1);
    serverRow->addWidget(new QLabel(QStringLiteral("Порт:"), fm));
    serverRow->addWidget(mailPort = new QSpinBox(fm));
    mailPort->setRange(1, 65535);
    mailPort->setValue(465);
    mailPort->setToolTip(QStringLiteral("465: защищенное соединение с первого байта; другой порт: STARTTLS"));
    lm->addRow(QStringLiteral("Сервер исходящей почты:"), serverRow);
    lm->addRow(QStringLiteral("Почтовый ящик отправителя:"), mailSender = new QLineEdit(fm));
    lm->addRow(QStringLiteral("Пароль почтового ящика:"), mailPassword = new QLineEdit(fm));
    mailPassword->setEchoMode(QLineEdit::Password);
    lm->addRow(QStringLiteral("Адрес технической поддержки:"), supportAddress = new QLineEdit(fm));

    auto* fr = frame(QStringLiteral("Удаленный доступ"), picOptions[4], lay);
    auto* lr = new QFormLayout(fr);
    lr->addRow(QStringLiteral("Страница инструкции:"), helpPage = new QLineEdit(fr));
    helpPage->setToolTip(QStringLiteral("Адрес страницы, которую открывает команда \"Открыть инструкцию\""));
    // The default growth policy depends on the platform's style, and some styles keep fields at
    // their size hint; this makes the line edits fill the width everywhere.
    for (QFormLayout* form : {lf, lm, lr}) form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    lay->addStretch();
}

void frmOptions::showEvent(QShowEvent* event) {
    // Fitting waits until the dialog is shown because Form_Load has changed texts by then, among
    // them the caption of Check12, and the pages must be measured with them.
    fitPages();
    QDialog::showEvent(event);
}

// Gives all pages one common size, the greatest width and the greatest height taken separately.
// Pages of 640 x 440 and 600 x 470 both become 640 x 470, and the dialog 672 x 550. Page 0's size
// before fitting is the lower bound, so the result is not smaller than that.
void frmOptions::fitPages() {
    QSize page = picOptions[0]->size();
    for (QWidget* p : picOptions) {
        ui::FitToTexts(p);
        page = page.expandedTo(p->size());
    }
    for (QWidget* p : picOptions) p->resize(page);
    setFixedSize(240 / 15 + page.width() + 16, 480 / 15 + page.height() + 48);
    const int by = height() - 36;
    // The buttons are placed from right to left, each taking its position from the one before, so
    // this order has to stay. Their own widths are used here, not the 90 of the constructor.
    cmdApply->move(width() - 8 - cmdApply->width(), by);
    cmdCancel->move(cmdApply->x() - 6 - cmdCancel->width(), by);
    cmdOK->move(cmdCancel->x() - 6 - cmdOK->width(), by);
}

// The automatic-placement window follows the lessons per day.
void frmOptions::UpDown1_Change() {
    // Without this guard the load would spoil its own values. Text1 is filled first and would cap
    // Text2 at Text3's starting 4, so a stored start of 5 would show as 4.
    if (loading_) return;
    // Text3 goes first because lowering its maximum may pull its value down, and Text2 is then
    // capped by that new value. With Text3 at 6 and Text1 lowered to 5, Text3 becomes 5 and Text2
    // may go no higher than 5.
    Text3->setMaximum(Text1->value());
    Text2->setMaximum(Text3->value());
}

void frmOptions::UpDown2_Change() {
    if (loading_) return;
    // Raising the start past the end pushes the end along: with Text3 at 4, setting Text2 to 5
    // makes Text3 5 as well, so the span does not run backwards.
    Text3->setMinimum(Text2->value());
}

void frmOptions::tbsOptions_Click() {
    const int selected = tbsOptions->currentIndex();
    for (int i = 0; i < 5; ++i) {
        if (i == selected) {
            picOptions[i]->move(240 / 15, 480 / 15);
            picOptions[i]->setEnabled(true);
        } else {
            // The other pages are moved out of sight to x = -1333 instead of being hidden.
            // Disabling them matters as much as the move: a disabled page's controls take no
            // focus, so Tab cannot wander into fields the user does not see.
            picOptions[i]->move(-20000 / 15, 480 / 15);
            picOptions[i]->setEnabled(false);
        }
    }
}

// Returns true when the key has been used up; eventFilter then stops the event, so the focused
// control does not see it.
bool frmOptions::handleKey(QKeyEvent* e) {
    const auto mods = e->modifiers();
    if (e->key() == Qt::Key_F1) {
        ShowManual();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return true;
    }
    const bool ctrl = mods & Qt::ControlModifier;
    if (ctrl && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)) {
        // Qt usually reports Shift+Tab as Key_Backtab, so both forms count as going back.
        const bool back = (mods & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
        const int n = tbsOptions->count();
        // Stepping back adds n - 1 instead of subtracting 1, because the remainder of a negative
        // number is negative in C++. With five tabs, back from 0 gives 4 % 5 = 4 and forward from
        // 4 gives 5 % 5 = 0. The index change then brings up the page through currentChanged.
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + (back ? n - 1 : 1)) % n);
        return true;
    }
    return false;
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    // The type test has to stand first: the cast to QKeyEvent is valid only for a key event.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

// The call is qualified on purpose. reject() is overridden to come here, so a plain reject() would
// call itself without end. Closing the window by its title bar also arrives here, through
// QDialog's call of reject().
void frmOptions::cmdCancel_Click() { QDialog::reject(); }
void frmOptions::reject() { cmdCancel_Click(); }

// ---- Loading ----

void frmOptions::Form_Load() {
    // Stays set until the last line of the load, so that filling Text1 and Text2 does not move the
    // limits of their neighbours. The reads below run in separate SkipOnError steps: one that
    // throws gives up only its own step, and its control keeps what it was built with.
    loading_ = true;
    SkipOnError([&] {
        // A null DB is turned into an error that the step can skip; calling OpenRecordset through
        // it would be undefined behaviour.
        if (!DB) throw vb::RuntimeError(91, QStringLiteral("Переменная объекта не задана"));
        CloseRs(rsRasp);
        rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
    });
    SkipOnError([&] { SetBoxValue(Check13, BoxSetting(kUser, QStringLiteral("Uvelpech"), 0)); });
    SkipOnError([&] { Check14->setChecked(SettingsRowFlag("NewRaspMetod", false)); });
    SkipOnError([&] { Text12->setValue(ChasUr); });
    SkipOnError([&] {
        const QDate d = vb::DayDate(row().value(QStringLiteral("DATNT")));
        if (d.isValid()) DT1[0]->setDate(d);
    });
    SkipOnError([&] {
        const QDate d = vb::DayDate(row().value(QStringLiteral("DATKT")));
        if (d.isValid()) DT1[1]->setDate(d);
    });
    SkipOnError([&] { Ch1[0]->setChecked(SettingsRowFlag("LockOR", false)); });
    SkipOnError([&] { Ch1[1]->setChecked(SettingsRowFlag("SelKab", false)); });
    SkipOnError([&] {
        const QDate d = vb::DayDate(row().value(QStringLiteral("DATR")));
        if (d.isValid()) DT0->setDate(d);
    });
    SkipOnError([&] { SetBoxValue(Ch1[2], BoxSetting(kUser, QStringLiteral("RD_Dial"), 0)); });
    SkipOnError([&] { SetBoxValue(Ch1[3], BoxSetting(kUser, QStringLiteral("tipZ"), 0)); });
    // The bounds 0 and 2 match the three entries of Op1, because the number read is used as an
    // array index.
    SkipOnError([&] { Op1[IntSetting(kUser, QStringLiteral("RD_Tip"), 0, 0, 2)]->setChecked(true); });
    // The row's limits as the working state reads them, damaged values told in the usage log there.
    SkipOnError([&] {
        const SettingsRowLimits l = ReadSettingsRowLimits();
        // The row goes into the shared working variables first, is corrected there, and the boxes
        // are then filled from them. If the read throws before the assignments, the variables keep
        // their present values and the dialog shows those. Opening the dialog therefore already
        // touches these variables, before OK.
        KolUr = l.lessons;
        KolNed = l.weeks;
        KolDn = l.days;
        AvtoUrPo = l.autoTo;
        AvtoUrS = l.autoFrom;
        NulUr = l.lessonZero;
        KolPgr = l.subgroups;
    });
    // A stored 3 becomes 4 and a stored 25 becomes 20; the next step can only raise the count, up
    // to what MaxUr() reports.
    KolUr = std::clamp(KolUr, 4, 20);
    SkipOnError([&] { KolUr = std::max(KolUr, MaxUr()); });
    Text1->setValue(KolUr);
    // 0 or more than 4 weeks falls back to 2, which keeps the number within the 1 to 4 that Text11
    // accepts.
    if (KolNed == 0 || KolNed > 4) KolNed = 2;
    Text11->setValue(KolNed);
    if (KolDn < 5 || KolDn > 7) KolDn = 6;
    SkipOnError([&] {
        // This only switches lesson 0 on, even where the row has it off; a zero count leaves the
        // stored choice alone. It must come before Check1 and Text2's minimum are set from NulUr.
        if (CountUr0()) NulUr = true;
    });
    Text3->setValue(AvtoUrPo);
    Text2->setValue(AvtoUrS);
    // KolDn has been forced into 5 to 7 above, so the last branch means 7 days.
    Option3[KolDn == 5 ? 0 : KolDn == 6 ? 1 : 2]->setChecked(true);
    Check1->setChecked(NulUr);
    // The limits are narrowed only after both values are in, and narrowing clips what does not
    // fit: with KolUr at 6 a stored end of 8 shows as 6. The handlers are silent during loading,
    // so all four limits have to be set here by hand.
    Text2->setMinimum(Check1->isChecked() ? 0 : 1);
    Text3->setMinimum(AvtoUrS);
    Text2->setMaximum(KolUr);
    Text3->setMaximum(KolUr);
    if (KolPgr < 2) KolPgr = 2;
    // A count above the spinner's range still shows as stored, so that OK does not lower it unasked.
    Text4->setMaximum(std::max(10, KolPgr));
    Text4->setValue(KolPgr);
    SkipOnError([&] {
        const int v = SettingsRowNumber("URPR_DAY", 0, 0, 255);
        if (v <= 4) Combo1->setCurrentIndex(v);
    });
    SkipOnError([&] {
        const bool g = SettingsRowFlag("aud_gr", false);
        Option1[0]->setChecked(!g);
        Option1[1]->setChecked(g);
    });
    // The stored choices show in the boxes only: the program goes on by its own until OK takes them.
    SkipOnError([&] {
        QString req = FlagSetting(kUser, QStringLiteral("ReQ"), QStringLiteral("0000000"));
        // A string too short for the seven boxes is dropped whole: a stored 101 is read as seven
        // zeros and not as three answers with four missing. Characters after the seventh are not
        // read.
        if (req.size() < 7) req = QStringLiteral("0000000");
        for (int i = 0; i < 7; ++i) SkipOnError([&] { SetBoxValue(Check2[i], req.mid(i, 1)); });
    });
    // Declared outside the step, so that one of the two buttons is selected even when the read
    // fails; it is then the second, Нет.
    bool yesFirst = false;
    SkipOnError([&] { yesFirst = BoolSetting(kUser, QStringLiteral("RDf"), false); });
    Option4[0]->setChecked(yesFirst);
    Option4[1]->setChecked(!yesFirst);
    SkipOnError([&] { Check3->setChecked(BoolSetting(kUser, QStringLiteral("ShZ"), kShowZanDefault)); });
    SkipOnError([&] { Check8->setChecked(BoolSetting(kUser, QStringLiteral("ShU"), kShowPodchDefault)); });
    SkipOnError([&] { Check7->setChecked(BoolSetting(kUser, QStringLiteral("ShC"), kQuickFindDefault)); });
    SkipOnError([&] { Check4->setChecked(SettingsRowFlag("PrZap", false)); });
    SkipOnError([&] { SetBoxValue(Check12, BoxSetting(kUser, QStringLiteral("FrmSprav_chk2"), 0)); });
    // Has to follow the correction of KolNed above, or the caption could name a number of weeks
    // that Text11 does not show.
    Check12->setText(QStringLiteral("Конвертировать план занятий в ") + QString::number(KolNed) +
                     QStringLiteral(" нед. при импорте"));
    SkipOnError([&] { Check9->setChecked(SettingsRowFlag("NO_CALC", false)); });
    SkipOnError([&] { Text6->setText(rowText(row(), "NAIM")); });
    SkipOnError([&] { Text10->setText(rowText(row(), "ADR")); });
    const char* people[4] = {"DIR_D", "DIR_FIO", "OTV_D", "OTV_FIO"};
    for (int i = 0; i < 4; ++i) SkipOnError([&] { Text5[i]->setText(rowText(row(), people[i])); });
    SkipOnError([&] { Check5[0]->setChecked(SettingsRowFlag("DIR_P", false)); });
    SkipOnError([&] { Check5[1]->setChecked(SettingsRowFlag("OTV_P", false)); });
    SkipOnError([&] { Check6[0]->setChecked(SettingsRowFlag("TIME_P", false)); });
    SkipOnError([&] { Check6[1]->setChecked(SettingsRowFlag("DEL_STR", false)); });
    // The default goes in first because the check below skips numbers the box cannot hold: a
    // stored 0 or 13 leaves 4 showing, a stored 12 is taken.
    Text7->setValue(4);
    SkipOnError([&] {
        const int v = SettingsRowNumber("RD_SC", 4, 0, 255);
        if (v > 0 && v < 13) Text7->setValue(v);
    });
    SkipOnError([&] { login->setText(settings::GetSetting(kSettings, QStringLiteral("МПЛогин"), QString())); });
    SkipOnError([&] {
        const QString stored = settings::GetSetting(kSettings, QStringLiteral("МППароль"), QString());
        // An empty setting means no password and is not given to DecryptStr. passShown_ is read
        // back from the box, so it holds exactly the text that was put on display; if decryption
        // throws, neither the box nor passShown_ is changed.
        pass->setText(stored.isEmpty() ? QString() : DecryptStr(stored));
        passShown_ = pass->text();
    });
    SkipOnError([&] { puttserv->setText(UpdateNewsUrl()); });
    // The default and the bounds repeat those of the timeout box, so the two places have to change
    // together.
    SkipOnError([&] { timeout->setValue(IntSetting(kSettings, QStringLiteral("МПТаймаутСайт"), 150, 1, 3600)); });
    SkipOnError([&] {
        const SupportMailSettings m = LoadSupportMailSettings();
        mailServer->setText(m.server);
        mailPort->setValue(m.port);
        mailSender->setText(m.sender);
        mailPassword->setText(m.password);
        mailPasswordShown_ = m.password;
        supportAddress->setText(m.supportAddress);
    });
    SkipOnError([&] { helpPage->setText(RemoteAccessHelpUrl()); });
    if (vkl < 1 || vkl > 5) vkl = 1;
    tbsOptions->setCurrentIndex(vkl - 1);
    // Called directly because setCurrentIndex emits nothing when the tab is already current, as it
    // is when the first page is asked for.
    tbsOptions_Click();
    loading_ = false;
}

// ---- Opening ----

void ShowOptions(const QString& caller, int tab) {
    OptCaller = caller;
    // A tab of 0 or less keeps the page number vkl already has; a number above 5 is accepted here
    // and turned into 1 by Form_Load.
    if (tab > 0) frmOptions::vkl = tab;
    frmOptions dlg;
    // Must come before the dialog is shown: showEvent sizes the pages by their texts, and the
    // controls hold only their built-in defaults until this has run.
    dlg.Form_Load();
    ui::ShowModal(&dlg);
}

void ShowOptionsAtStartup() { ShowOptions(); }
