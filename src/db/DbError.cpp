/*
 * Turns Qt SQL errors into DbError values and operating-system error numbers into short Russian
 * reasons. fromSql picks the most telling text from the QSqlError, looks it up in knownFailures
 * through known, and keeps the native error code as the number when it is numeric. The table is
 * searched in order and the first match wins, either by the server's SQLSTATE or by a lower-case
 * fragment of the engine's message. A known failure's Russian explanation is put in front of the
 * engine's own text; an unknown text is kept as it is.
 */
#include "db/DbError.h"

#include <cerrno>

namespace db {

namespace {

// The engine's failures a user meets, each with what happened and what to do. The engine's own
// text follows for the administrator. A text the engines do not name here (the registry's own
// refusals, raised in Russian) goes on as it is.
struct KnownFailure {
    // Matched exactly against the native error code.
    const char* sqlState; // the server's code, or null
    // Searched for as a substring of the lower-cased message.
    const char* text;     // a piece of the engine's text, lower case, or null
    // The user's explanation, UTF-8, put before the engine's text.
    const char* sentence;
};

// Order matters: known returns the first entry whose code or text matches, and an entry with both
// can match either engine.
constexpr KnownFailure knownFailures[] = {
    {nullptr, "unable to open database file",
     "Не удалось открыть файл базы данных: проверьте, что файл и его папка есть и доступны вашей учётной "
     "записи"},
    {nullptr, "file is not a database",
     "Файл не является базой данных регистра или повреждён: укажите файл регистра или восстановите его из "
     "резервной копии"},
    {"55P03", "database is locked",
     "База данных занята другим рабочим местом или программой: повторите действие через некоторое время"},
    {nullptr, "database table is locked",
     "База данных занята другим рабочим местом или программой: повторите действие через некоторое время"},
    {"40P01", nullptr, "Рабочие места помешали друг другу: действие не выполнено, повторите его"},
    {"42P01", "no such table",
     "В базе данных нет нужной таблицы: это не регистр этой версии программы или запрос назван неверно"},
    {"42703", "no such column", "В запросе указано поле, которого нет в базе данных"},
    {"42601", "syntax error", "Ошибка в тексте запроса"},
    {"25006", "attempt to write a readonly database",
     "База данных открыта только для чтения (нет права записи в файл или его папку): изменения не сохранены"},
    {"53100", "database or disk is full",
     "Нет места на диске: изменения не сохранены; освободите место и повторите"},
    {nullptr, "disk i/o error", "Ошибка чтения или записи диска: изменения не сохранены; проверьте диск"},
    {"XX001", "database disk image is malformed",
     "Файл базы данных повреждён: восстановите регистр из резервной копии"},
    {"23505", "unique constraint failed", "Такая запись уже есть: значение должно быть единственным"},
    {"23503", "foreign key constraint failed",
     "Запись связана с другими записями регистра: сначала измените или удалите их"},
    {"23502", "not null constraint failed", "Не заполнено обязательное поле"},
    {"22001", nullptr, "Текст длиннее, чем допускает поле базы данных"},
    {nullptr, "unable to execute multiple statements at a time",
     "Выполняется только один запрос за раз: передайте запросы по одному"},
    {"57P01", nullptr, "Сервер базы данных остановлен: войдите снова, когда он будет запущен"},
    {"57P03", nullptr, "Сервер базы данных ещё запускается: повторите вход через некоторое время"},
    {"08006", nullptr, "Связь с сервером базы данных прервана: войдите снова"},
};

const KnownFailure* known(const QString& sqlState, const QString& text) {
    // The message is lowered once so that the lower-case fragments match in any letter case; a
    // null code or text field is never tried.
    const QString lower = text.toLower();
    for (const KnownFailure& f : knownFailures) {
        if (f.sqlState && sqlState == QLatin1String(f.sqlState))
            return &f;
        if (f.text && lower.contains(QLatin1String(f.text)))
            return &f;
    }
    return nullptr;
}

} // namespace

DbError::DbError(const QString& text, int number)
    : std::runtime_error(text.toStdString()), m_text(text), m_number(number) {}

DbError DbError::fromSql(const QSqlError& error, const QString& statement) {
    // The engine's own message is preferred to the driver's.
    QString text = error.databaseText().trimmed();
    // The embedded driver's own refusals (two statements at once) come with the engine's "not an
    // error"; the driver's text says what happened.
    if (text.isEmpty() || text.compare(QLatin1String("not an error"), Qt::CaseInsensitive) == 0)
        text = error.driverText().trimmed();
    // Fallbacks run from the driver's text to the combined text and then to a generic message, so
    // the text is never empty.
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Ошибка базы данных");
    const QString code = error.nativeErrorCode();
    bool ok = false;
    // The code becomes the number only when it parses as an integer; a SQLSTATE such as 42P01 does
    // not, so such an error carries 0.
    const int number = code.toInt(&ok);
    Q_UNUSED(statement);
    if (const KnownFailure* f = known(code, text))
        text = QStringLiteral("%1.\nСообщение базы данных: %2").arg(QString::fromUtf8(f->sentence), text);
    return DbError(text, ok ? number : 0);
}

QString systemReason(int errorNumber) {
    // Several errno values share one reason; any other value appears as its number in the text.
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("нет такой папки");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("нет места на диске");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EEXIST:
        return QStringLiteral("файл уже есть");
    default:
        return QStringLiteral("системная ошибка %1").arg(errorNumber);
    }
}

} // namespace db
