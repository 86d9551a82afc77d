// An Excel 4.0 worksheet (BIFF4, code page 1251), the format the patient list exports to: one
// sheet of text and number cells that every spreadsheet program opens.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace formats {

class Xls4Writer {
public:
    // Widths in characters; columns not set keep the sheet's default width.
    void setColumnWidth(int column, int characters);
    // Cells are added row by row (rows never go back); within a row, in any column order.
    // Text longer than a cell holds (255 characters) is cut; characters outside code page 1251
    // become '?'.
    void addText(int row, int column, const QString& text);
    void addNumber(int row, int column, double value);

    QByteArray bytes() const;
    // Writes the file; on failure returns false and sets the reason in Russian.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    void touch(int row, int column);
    QVector<int> m_widths;
    QByteArray m_cells;
    int m_lastRow = -1;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace formats
