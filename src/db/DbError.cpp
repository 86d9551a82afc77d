#include "db/DbError.h"

namespace db {

DbError::DbError(const QString& text, int number)
    : std::runtime_error(text.toStdString()), m_text(text), m_number(number) {}

DbError DbError::fromSql(const QSqlError& error, const QString& statement) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Ошибка базы данных");
    bool ok = false;
    const int number = error.nativeErrorCode().toInt(&ok);
    Q_UNUSED(statement);
    return DbError(text, ok ? number : 0);
}

} // namespace db
