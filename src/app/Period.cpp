/*
 * Sets the reporting period kept in the run values. Two date pickers are filled from the run's
 * PeriodBegin and PeriodEnd. done() checks both on OK and writes them back only when both are
 * valid, while Cancel closes without touching the run values.
 */
#include "app/Period.h"

#include "app/DatePicker.h"
#include "data/RunValues.h"
#include "forms/Ui.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

namespace {
// Makes a bold caption whose mnemonic (the & in its text) moves the focus to `buddy`.
QLabel* boldLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setBuddy(buddy);
    return l;
}
} // namespace

TfmPeriod::TfmPeriod(forms::Ui& ui, data::RunValues& run, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_run(run), m_begin(new DatePicker(this)), m_end(new DatePicker(this)) {
    setObjectName(QStringLiteral("TfmPeriod"));
    setWindowTitle(u"Установка отчетного периода"_s);
    m_begin->setObjectName(QStringLiteral("BeginDate"));
    m_end->setObjectName(QStringLiteral("EndDate"));
    m_begin->lineEdit()->setObjectName(QStringLiteral("BeginDateEdit"));
    m_end->lineEdit()->setObjectName(QStringLiteral("EndDateEdit"));

    auto* grid = new QGridLayout;
    // The buddies are the pickers' line edits, not the pickers, so Alt+1 and Alt+2 land where the
    // date is typed.
    grid->addWidget(boldLabel(u"&1 - Начало периода:"_s, m_begin->lineEdit(), this), 0, 0);
    grid->addWidget(m_begin, 0, 1);
    grid->addWidget(boldLabel(u"&2 - Конец периода"_s, m_end->lineEdit(), this), 1, 0);
    grid->addWidget(m_end, 1, 1);
    m_begin->lineEdit()->setAccessibleName(u"Начало периода"_s);
    m_end->lineEdit()->setAccessibleName(u"Конец периода"_s);
    m_begin->setAccessibleName(u"Начало периода"_s);
    m_end->setAccessibleName(u"Конец периода"_s);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(u"Отмена"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfmPeriod::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfmPeriod::reject);

    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(buttons);
    // The dialog takes the size of its contents and cannot be resized.
    all->setSizeConstraint(QLayout::SetFixedSize);

    m_begin->setDate(m_run.PeriodBegin);
    m_end->setDate(m_run.PeriodEnd);
    m_begin->setFocus();
}

void TfmPeriod::done(int result) {
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    const QDate begin = m_begin->date();
    const QDate end = m_end->date();
    // The beginning is checked first: when both dates are invalid, the message and the focus go to
    // the beginning picker.
    DatePicker* wrong = !begin.isValid() ? m_begin : !end.isValid() ? m_end : nullptr;
    if (wrong) {
        m_ui.error(u"Введите дату в виде ДД.ММ.ГГГГ (например, 15.09.2006)."_s);
        wrong->setFocus();
        // Returning without QDialog::done keeps the dialog open, with the wrong text selected so
        // that typing replaces it.
        wrong->lineEdit()->selectAll();
        return;
    }
    m_run.PeriodBegin = begin;
    m_run.PeriodEnd = end;
    QDialog::done(result);
}

} // namespace app
