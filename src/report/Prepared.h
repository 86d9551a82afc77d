// A report laid out into pages: each page a list of placed objects with their final texts, ready
// to be painted on any device or exported as rows of cells.
#pragma once

#include "report/Form.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

// What a chart object shows: one value per category, in the order the categories came.
struct ChartSeries {
    QString style; // "bar" or "line"
    QStringList labels;
    QList<double> values;
};

struct PlacedItem {
    const ReportObject* object = nullptr; // its look, in the prepared report's copy of the form
    QRectF rect;                          // mm on the sheet, margins included
    QString text;
    QVariant value; // the value of a text that is one expression alone, for spreadsheets
    int band = 0;   // the band instance it belongs to, counted through the report
    BandType bandType = BandType::MasterData;
    std::shared_ptr<const ChartSeries> chart;
    // Cross-tab cells are made by the layout: their look is the cross-tab object's, with a frame.
    bool cell = false;
    bool headerCell = false;
};

struct PreparedPage {
    std::vector<PlacedItem> items;
};

struct PreparedReport {
    // The form the items point into: a copy kept with the pages, so that they outlive the form
    // they were built from.
    std::shared_ptr<const Form> form;
    double pageWidth = 210;
    double pageHeight = 297;
    bool landscape = false;
    std::vector<PreparedPage> pages;
    // False for the first pages alone of a report that has more (buildFirstPages).
    bool complete = true;
    int pageCount() const { return int(pages.size()); }
    // The texts of every page, in the order they were placed.
    QStringList texts() const;
};

} // namespace report
